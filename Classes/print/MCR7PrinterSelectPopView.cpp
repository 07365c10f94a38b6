/*
 * Wraps the terminal dialog in a pop-up and passes its button clicks on to the caller's handler.
 */
#include "Classes/print/MCR7PrinterSelectPopView.h"

#include "Classes/core/MCAccount.h"
#include "Classes/kits/KQWhileAlive.h"

std::shared_ptr<MCR7PrinterSelectPopView> MCR7PrinterSelectPopView::popViewWithBtnClickHandler(BtnClickHandler handler) {
    auto pop = std::make_shared<MCR7PrinterSelectPopView>();
    pop->initPopViewWithbtnClickHandler(std::move(handler));
    return pop;
}

void MCR7PrinterSelectPopView::initPopViewWithbtnClickHandler(BtnClickHandler handler) {
    auto alert = MCR7PrinterSettingAlert::alert();
    alert->setAutoresizingMask(UIViewAutoresizingNone);
    initWithContentView(alert);
    // Swaps the dialog argument for the pop-up, so the caller can close it; an empty handler is
    // skipped.
    alert->setClickHandler(KQWhileAlive(this, [handler](const auto& pop, MCR7PrinterSettingAlert&, UIButton& button, const std::string& name) {
            if (handler) handler(button, *pop, name);
        }));
}

void MCR7PrinterSelectPopView::showInView(UIView* target, bool needBobble) {
    // Ticks before showing, so a reused pop-up drops an earlier unconfirmed tick. No chosen
    // terminal gives an empty name.
    if (auto* a = alert()) a->setCheckR7DeviceName(MCAccount::currentAccount()->r7PrintName.value_or(""));
    KQPopupView::showInView(target, needBobble);
}
