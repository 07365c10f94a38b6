#pragma once
// The sign-in navigation: the root screen whenever nobody is signed in. Its
// first screen is the staff device's QR sign-in; the boss sign-in is pushed
// from there.

#include "Classes/kits/KQNavigationController.h"

#include <memory>

class MCSigninMainVC : public KQNavigationController {
public:
    using KQNavigationController::KQNavigationController;
    // A new navigation whose root is a new staff sign-in screen.
    static std::shared_ptr<MCSigninMainVC> signinMainVC();
    std::string className() const override { return "MCSigninMainVC"; }
};
