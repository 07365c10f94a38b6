#pragma once
// A bottom sheet holding one row picker: it slides up from the bottom edge
// when shown and back down when hidden, over black at 0.6 opacity. The
// picker's choice is passed on to the sheet's delegate.

#include "Classes/kits/KQPopupView.h"
#include "Classes/print/MCPrinterPrinterRowPicker.h"

#include <memory>

class MCPrinterPrinterPopView : public KQPopupView, public MCPrinterPrinterRowPickerDelegate {
public:
    static std::shared_ptr<MCPrinterPrinterPopView> popView();

    MCPrinterPrinterRowPickerDelegate* delegate() const { return delegate_; }
    void setDelegate(MCPrinterPrinterRowPickerDelegate* d);
    NSInteger selectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(NSInteger index);
    MCPrinterPrinterRowPicker* picker() const;

    void printerPrinterRowPicker(MCPrinterPrinterRowPicker& picker, const std::string& didCheck) override;
    // Keeps the sheet on the bottom edge, as wide as the pop-up.
    void setFrame(const CGRect& frame) override;
    std::string className() const override { return "MCPrinterPrinterPopView"; }

private:
    MCPrinterPrinterRowPickerDelegate* delegate_ = nullptr;
    NSInteger selectedIndex_ = 0;
};
