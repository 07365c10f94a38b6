/*
 * Declares the picker view and the interface through which it reports a choice. A caller gets a
 * built picker from printNumberPickView, sets the delegate and the rows, then the selected index;
 * confirm() later hands the chosen text to the delegate. The view answers the wheel's questions
 * about rows itself, from the same list that confirm() reads.
 */
#pragma once
// One wheel of texts with a confirm button: the confirm button reports the
// text of the selected row to the delegate and closes nothing. Three rows are
// in view; only the picker's own two lines mark the selected row.

#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UIPickerView.h"
#include "Platform/UIKit/UIView.h"

#include <memory>
#include <string>
#include <vector>

// Declared ahead because the delegate interface names the picker before its class is defined.
class MCPrinterPrinterRowPicker;

class MCPrinterPrinterRowPickerDelegate {
public:
    virtual ~MCPrinterPrinterRowPickerDelegate() = default;
    // Receives the text of the row, not its index, so two rows with equal texts cannot be told
    // apart here.
    virtual void printerPrinterRowPicker(MCPrinterPrinterRowPicker& picker, const std::string& didCheck) = 0;
};

class MCPrinterPrinterRowPicker : public UIView, public UIPickerViewDataSource, public UIPickerViewDelegate {
public:
    static std::shared_ptr<MCPrinterPrinterRowPicker> printNumberPickView();
    // Makes an empty view: the subviews come from build(), which printNumberPickView calls, and
    // until then the accessors below return null.
    explicit MCPrinterPrinterRowPicker(const CGRect& frame = CGRectZero);

    const std::vector<std::string>& dataSource() const { return dataSource_; }
    void setDataSource(const std::vector<std::string>& rows);
    NSInteger selecedIndex() const { return selecedIndex_; }
    // Moves the wheel (animated) when the index names a row; any index is kept.
    void setSelecedIndex(NSInteger index);
    MCPrinterPrinterRowPickerDelegate* delegate() const { return delegate_; }
    // The pointer is not owned. The delegate has to outlive the picker or be reset to null first.
    void setDelegate(MCPrinterPrinterRowPickerDelegate* d) { delegate_ = d; }

    // The confirm button's action.
    void confirm();

    UIPickerView* numberPicker() const { return numberPicker_.lock().get(); }
    UIView* topLabelWrapper() const { return topLabelWrapper_.lock().get(); }
    UILabel* topLabel() const { return topLabel_.lock().get(); }
    UILabel* leftLabel() const { return leftLabel_.lock().get(); }
    UILabel* rightLabel() const { return rightLabel_.lock().get(); }
    UIButton* confirmButton() const { return confirmBtn_.lock().get(); }
    UIImageView* topLine() const { return topLine_.lock().get(); }
    UIImageView* underLine() const { return underLine_.lock().get(); }

    int numberOfComponentsInPickerView(UIPickerView&) override { return 1; }
    int pickerViewNumberOfRowsInComponent(UIPickerView&, int) override { return static_cast<int>(dataSource_.size()); }
    double pickerViewRowHeightForComponent(UIPickerView& picker, int) override;
    std::shared_ptr<UIView> pickerViewViewForRow(UIPickerView& picker, int row, int component,
                                                 const std::shared_ptr<UIView>& reusing) override;
    // Keeps selecedIndex_ in step when the user turns the wheel. The delegate hears nothing until
    // the confirm button is tapped.
    void pickerViewDidSelectRow(UIPickerView&, int row, int) override { selecedIndex_ = row; }

    void layoutSubviews() override;
    std::string className() const override { return "MCPrinterPrinterRowPicker"; }

    // The layout in build() is computed from this height and not from the view's bounds, so a
    // frame of another height does not rearrange the parts.
    static constexpr double kHeight = 260;

private:
    void build();

    // Weak, since the view tree owns the subviews; each use has to lock the reference and allow
    // for null.
    std::weak_ptr<UIPickerView> numberPicker_;
    std::weak_ptr<UIView> topLabelWrapper_;
    std::weak_ptr<UILabel> topLabel_, leftLabel_, rightLabel_;
    std::weak_ptr<UIImageView> topLine_, underLine_;
    std::weak_ptr<UIButton> confirmBtn_;
    std::vector<std::string> dataSource_;
    NSInteger selecedIndex_ = 0;
    MCPrinterPrinterRowPickerDelegate* delegate_ = nullptr;
};
