/*
 * Builds a two-button confirm alert, wraps it in a dimmed pop-up and puts that pop-up over a
 * window. make gives neither button an action, so the caller attaches its own to the returned
 * alert before it calls one of the show methods. The two show methods differ just in where they
 * look for a view to cover.
 */
#include "Classes/menu/MCMenuConfirmPopup.h"

#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIWindow.h"

namespace {


} // namespace

MCMenuConfirmPopup MCMenuConfirmPopup::make(const std::string& title, const std::string& subTitle,
                                            const std::string& confirmTitle, const std::string& leftTitle) {
    auto alert = MCAlertView::alertView();
    alert->setFrame(CGRectMake(0, 0, MCAlertView::kWidth, 160));
    alert->titleLabel()->setText(title);
    alert->subTitle()->setText(subTitle);
    alert->leftBtn()->setTitle(leftTitle, UIControlStateNormal);
    alert->leftBtn()->setTitleColor(rgb(88, 88, 88), UIControlStateNormal);
    alert->leftBtn()->setBackgroundColor(UIColor::whiteColor());
    alert->leftBtn()->layer()->setBorderWidth(0.5);
    alert->leftBtn()->layer()->setBorderColor(rgb(214, 214, 214));
    alert->rightBtn()->setTitle(confirmTitle, UIControlStateNormal);
    alert->rightBtn()->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    alert->rightBtn()->setBackgroundColor(rgb(50, 177, 108));
    auto popup = KQPopupView::popupViewWithConentView(alert);
    popup->setBackgroundColor(UIColor::colorWithRed(0, 0, 0, 0.6));
    return {alert, popup};
}

void MCMenuConfirmPopup::showOver(UIViewController& screen) const {
    UIView* target = screen.view()->window();
    // A screen whose view is not in a window yet gives null here. The cast gives both arms of the
    // conditional the one type UIView*, since the key window and the view are different pointer
    // types.
    if (!target) {
        auto key = UIApplication::sharedApplication().keyWindow();
        target = key ? static_cast<UIView*>(key.get()) : screen.view().get();
    }
    popup->showInView(target, true);
}

void MCMenuConfirmPopup::showOverKeyWindow(UIView& view) const {
    auto key = UIApplication::sharedApplication().keyWindow();
    popup->showInView(key ? static_cast<UIView*>(key.get()) : &view, true);
}
