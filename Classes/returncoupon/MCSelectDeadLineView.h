#pragma once
// The validity picker of the activity settings: a panel of 244 points at the
// bottom of the key window with one wheel of day counts ("5" to "300" in
// steps of 5, rows 50 high) and "确定". It opens on the row of the current
// validity (the first row when the validity is empty or not one of the
// offered counts). Turning the wheel chooses; "确定" closes the panel and
// hands the chosen count to the delegate, the current one when the wheel was
// not turned (nothing happens while nothing is chosen, that is for an empty
// current validity). A tap above the panel closes it without a choice.

#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIPickerView.h"
#include "Platform/UIKit/UIView.h"

#include <memory>
#include <string>
#include <vector>

class MCSelectDeadLineView;

class MCSelectDeadLineViewDelegate {
public:
    virtual ~MCSelectDeadLineViewDelegate() = default;
    virtual void view(MCSelectDeadLineView& view, UIButton& sureBtn, const std::string& deadLine) = 0;
};

class MCSelectDeadLineView : public UIView, public UIPickerViewDataSource, public UIPickerViewDelegate {
public:
    static constexpr double kPanelHeight = 244;
    static constexpr double kRowHeight = 50;

    // A new picker for the current validity (deadLine and selectDeadLine),
    // with the transparent closing button over the part above the panel.
    static std::shared_ptr<MCSelectDeadLineView> initView(const std::string& deadLine);
    explicit MCSelectDeadLineView(const CGRect& frame = CGRectZero);

    // Sizes the view to the key window, fills the day counts, turns the wheel
    // to the current validity's row and adds the view to the key window.
    void show();
    bool isDialog() const override { return superview() != nullptr; }
    void close();
    void sureClick(UIButton& sender);

    std::vector<std::string> dataSource;
    std::string deadLine;
    std::string selectDeadLine;
    std::weak_ptr<MCSelectDeadLineViewDelegate> delegate;

    UIPickerView* pickView() const { return pickView_.get(); }
    UIButton* sureBtn() const { return sureBtn_.get(); }
    UIButton* closeBtn() const { return closeBtn_.get(); }

    // The wheel's data source and delegate.
    int numberOfComponentsInPickerView(UIPickerView&) override { return 1; }
    int pickerViewNumberOfRowsInComponent(UIPickerView&, int) override { return static_cast<int>(dataSource.size()); }
    double pickerViewRowHeightForComponent(UIPickerView&, int) override { return kRowHeight; }
    std::optional<std::string> pickerViewTitleForRow(UIPickerView&, int row, int) override;
    std::shared_ptr<UIView> pickerViewViewForRow(UIPickerView&, int row, int component,
                                                const std::shared_ptr<UIView>& reusing) override;
    void pickerViewDidSelectRow(UIPickerView&, int row, int) override;

    void layoutSubviews() override;
    std::string className() const override { return "MCSelectDeadLineView"; }

    // "5", "10", ..., "300".
    static std::vector<std::string> dayCounts();

private:
    void build();

    std::shared_ptr<UIView> panel_;
    std::shared_ptr<UIPickerView> pickView_;
    std::shared_ptr<UIButton> sureBtn_;
    std::shared_ptr<UIButton> closeBtn_;
};
