#pragma once
// The confirm pop-up of the menu screens: a title, a line of explanation, a
// white "取消" (or another title) on the left and a green confirm button on the
// right, on a dimmed pop-up that the screen shows over its window.

#include "Classes/core/MCAlertView.h"
#include "Classes/kits/KQPopupView.h"
#include "Platform/UIKit/UIViewController.h"

#include <memory>
#include <string>

struct MCMenuConfirmPopup {
    std::shared_ptr<MCAlertView> alert;
    std::shared_ptr<KQPopupView> popup;

    static MCMenuConfirmPopup make(const std::string& title, const std::string& subTitle, const std::string& confirmTitle,
                                   const std::string& leftTitle = "取消");
    // Shows the pop-up over the screen's window, else the key window, else the screen's view.
    void showOver(UIViewController& screen) const;
    // Shows the pop-up over the key window, else over the view.
    void showOverKeyWindow(UIView& view) const;
};
