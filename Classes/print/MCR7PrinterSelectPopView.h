#pragma once
// The pop-up of the cloud terminal dialog: showing it ticks the terminal the
// session has chosen. The handler hears the button, the pop-up and the
// ticked name.

#include "Classes/kits/KQPopupView.h"
#include "Classes/print/MCR7PrinterSettingAlert.h"

#include <functional>
#include <memory>
#include <string>

class MCR7PrinterSelectPopView : public KQPopupView {
public:
    using BtnClickHandler = std::function<void(UIButton& button, MCR7PrinterSelectPopView& pop, const std::string& name)>;

    static std::shared_ptr<MCR7PrinterSelectPopView> popViewWithBtnClickHandler(BtnClickHandler handler);
    void initPopViewWithbtnClickHandler(BtnClickHandler handler);

    MCR7PrinterSettingAlert* alert() const { return dynamic_cast<MCR7PrinterSettingAlert*>(contentView().get()); }
    using KQPopupView::showInView;
    void showInView(UIView* target, bool needBobble) override;
    std::string className() const override { return "MCR7PrinterSelectPopView"; }
};
