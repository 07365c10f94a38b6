#pragma once
// The window: the root of the visible view tree, with its root controller.
// Setting the root controller puts the controller's view in the window,
// filling it; a visible window runs the controller's appearance callbacks.
// Replacing a root takes the old one's whole session of screens with it:
// every controller it or its children presented is dismissed at once
// (deepest first, its view out of the window, the controller released), and
// every other view on the window (HUDs, dialogs, popups) is removed, so only
// the new root's view stays and nothing of the old screens takes a touch.

#include "Platform/UIKit/UIView.h"
#include "Platform/UIKit/UIViewController.h"

#include <functional>

class UIWindow : public UIView {
public:
    // Default frame: the main screen's bounds.
    UIWindow();
    explicit UIWindow(const CGRect& frame);
    ~UIWindow() override;

    UIViewController::Ptr rootViewController() const { return root_; }
    void setRootViewController(const UIViewController::Ptr& vc);
    // Makes this the application's key window and shows it.
    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;
    bool isVisible() const { return visible_; }
    double windowLevel = 0;

    // The controller on top: the root's presented chain, then the topmost
    // shown child of containers (navigation top, selected tab).
    UIViewController* topViewController() const;

    std::string className() const override { return "UIWindow"; }

    // The host's part of a new root: called when a root replaces another,
    // before the old one's screens leave, so that what the host opened for
    // them outside the view tree (a file chooser, any other window of its
    // own) goes with them. One handler (the Qt host's); nil removes it.
    using RootReplacedHandler = std::function<void(UIWindow&)>;
    static void setRootReplacedHandler(RootReplacedHandler handler);

private:
    UIViewController::Ptr root_;
    bool visible_ = false;
};
