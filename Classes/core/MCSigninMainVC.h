#pragma once
// The sign-in navigation: the root screen whenever nobody is signed in. Its
// first screen is the staff device's QR sign-in; the boss sign-in is pushed
// from there.

#include "Platform/UIKit/UINavigationController.h"

#include <memory>

class MCSigninMainVC : public UINavigationController {
public:
    using UINavigationController::UINavigationController;
    // A new navigation whose root is a new staff sign-in screen.
    static std::shared_ptr<MCSigninMainVC> signinMainVC();
    UIStatusBarStyle preferredStatusBarStyle() const override { return UIStatusBarStyle::LightContent; }
    std::string className() const override { return "MCSigninMainVC"; }
};
