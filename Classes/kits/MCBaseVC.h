#pragma once
// The base of the app's screens: a white background unless the screen chose
// its own, and the light status bar. It removes no observers for its
// subclasses: a screen that observes notifications removes itself in its own
// destructor.

#include "Platform/UIKit/UIViewController.h"

class MCBaseVC : public UIViewController {
public:
    MCBaseVC() = default;
    // Subclasses call this first from their own viewDidLoad.
    void viewDidLoad() override;
    UIStatusBarStyle preferredStatusBarStyle() const override { return UIStatusBarStyle::LightContent; }
    std::string className() const override { return "MCBaseVC"; }
};
