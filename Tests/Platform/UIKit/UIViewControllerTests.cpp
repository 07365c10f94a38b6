/*
 * Drives view controllers, windows, the application object and progress HUDs through whole
 * sequences, then checks the order of callbacks and the resulting view tree. Controllers and the
 * application delegate append to string lists, which makes the order across several objects
 * comparable in one step. Animations and delays run on the test clock: testenv::advance moves it,
 * and testenv::runUntilIdle lets queued completions run. Screen, application, notification centre
 * and HUD log are shared objects, so what one step sets there is visible to the next. Touches are
 * checked by the view that receives them, through hitTest or uitest::tap.
 */
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIViewController.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/support/Require.h"
#include "Tests/support/TestEnvironment.h"
#include "Tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Appends "name.event" to a list owned by the test. Several controllers can share one list, which
// is how the order between a presenter and its modal is checked. The list is held by raw pointer
// and must outlive the controller.
class LoggingVC : public UIViewController {
public:
    explicit LoggingVC(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
    void viewDidLoad() override { log_->push_back(name_ + ".didLoad"); }
    void viewWillAppear(bool) override { log_->push_back(name_ + ".willAppear"); }
    void viewDidAppear(bool) override { log_->push_back(name_ + ".didAppear"); }
    void viewWillDisappear(bool) override { log_->push_back(name_ + ".willDisappear"); }
    void viewDidDisappear(bool) override { log_->push_back(name_ + ".didDisappear"); }
    void viewDidLayoutSubviews() override { log_->push_back(name_ + ".didLayout"); }
    UIStatusBarStyle preferredStatusBarStyle() const override { return style; }
    // Public and read at each query, so a test can choose the style after construction but before
    // presenting.
    UIStatusBarStyle style = UIStatusBarStyle::Default;

private:
    std::string name_;
    std::vector<std::string>* log_;
};

TEST(UIViewControllerLife, LazyViewAppearanceAndLayoutInAWindow) {
    std::vector<std::string> log;
    auto vc = std::make_shared<LoggingVC>("root", &log);
    // Asking whether the view is loaded must not load it; calling view() at this point would
    // defeat the check.
    EXPECT_FALSE(vc->isViewLoaded());
    EXPECT_TRUE(log.empty());
    auto window = std::make_shared<UIWindow>();
    // Becoming the root loads the view and gives it the screen's bounds. The appearance callbacks
    // wait until the window is made visible.
    window->setRootViewController(vc);
    EXPECT_EQ(log, std::vector<std::string>{"root.didLoad"}) << "the window loads it but it is not visible yet";
    EXPECT_EQ(vc->view()->frame(), UIScreen::mainScreen().bounds());
    window->makeKeyAndVisible();
    EXPECT_EQ(UIApplication::sharedApplication().keyWindow(), window);
    EXPECT_EQ(log, (std::vector<std::string>{"root.didLoad", "root.willAppear", "root.didAppear", "root.didLayout"}));
    // The view hands events on to its controller, which puts the controller in the responder
    // chain.
    EXPECT_EQ(vc->view()->nextResponder(), vc.get());
}

// A new root takes with it what the old root left on the window (its
// presented screen, a HUD); what the new root puts there as it appears (an
// alert of its own) stays.
TEST(UIViewControllerLife, ANewRootTakesTheOldRootsLeftoversAndKeepsItsOwn) {
    class AlertingVC : public UIViewController {
    public:
        std::shared_ptr<UIView> alert = std::make_shared<UIView>(CGRectMake(40, 200, 240, 120));
        void viewDidAppear(bool) override {
            // The alert lands only if the view is already in a window when viewDidAppear runs, so
            // the test also depends on that order.
            if (UIWindow* w = view()->window()) w->addSubview(alert);
        }
    };
    auto window = std::make_shared<UIWindow>();
    auto old = std::make_shared<UIViewController>();
    window->setRootViewController(old);
    window->makeKeyAndVisible();
    auto modal = std::make_shared<UIViewController>();
    old->presentViewController(modal, false, nullptr);
    // Lets the presentation settle, so that the swap below meets a finished modal.
    testenv::runUntilIdle();
    auto hud = std::make_shared<UIView>(CGRectMake(0, 0, 100, 100));
    // The HUD hangs directly on the window and not in the old root's view, so removing that view
    // alone would leave it behind.
    window->addSubview(hud);
    ASSERT_EQ(modal->view()->window(), window.get());

    auto fresh = std::make_shared<AlertingVC>();
    // The window is visible, so viewDidAppear runs within this call and adds the alert. The
    // clean-up has to tell views that were there before from those added during the swap.
    window->setRootViewController(fresh);
    EXPECT_EQ(modal->view()->window(), nullptr) << "the old root's presented screen";
    EXPECT_EQ(hud->superview(), nullptr) << "the old root's HUD";
    EXPECT_EQ(old->presentedViewController(), nullptr);
    EXPECT_EQ(fresh->alert->superview(), window.get()) << "the new root's own alert";
    EXPECT_EQ(fresh->view()->superview(), window.get());
}

TEST(UIViewControllerModal, PresentAndDismissWithCompletionsAndAppearance) {
    std::vector<std::string> log;
    auto root = std::make_shared<LoggingVC>("root", &log);
    auto window = std::make_shared<UIWindow>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    // Drops the root's own appearance entries, leaving just what the presentation causes.
    log.clear();
    auto modal = std::make_shared<LoggingVC>("modal", &log);
    modal->style = UIStatusBarStyle::LightContent;
    bool presented = false;
    root->presentViewController(modal, true, [&] { presented = true; });
    // The links between the two controllers and the modal's place in the window are set at once,
    // before the animation has run.
    EXPECT_EQ(root->presentedViewController(), modal);
    EXPECT_EQ(modal->presentingViewController(), root.get());
    EXPECT_EQ(modal->view()->window(), window.get());
    // At half the duration the view is still below its final place and the completion is pending;
    // the second half finishes both.
    testenv::advance(UIViewController::kPresentationDuration / 2);
    EXPECT_FALSE(presented);
    EXPECT_GT(modal->view()->presentationFrame().origin.y, 0) << "still sliding up";
    testenv::advance(UIViewController::kPresentationDuration / 2);
    EXPECT_TRUE(presented);
    // The status bar follows the presented controller's style, and returns to the root's after the
    // dismissal.
    EXPECT_EQ(UIApplication::sharedApplication().statusBarStyle(), UIStatusBarStyle::LightContent);
    // The "will" callbacks come as the presentation starts and the "did" ones as it ends, the
    // incoming controller first in both pairs. The modal is loaded by being presented.
    EXPECT_EQ(log, (std::vector<std::string>{"modal.didLoad", "modal.willAppear", "root.willDisappear", "modal.didLayout",
                                             "modal.didAppear", "root.didDisappear"}));
    log.clear();
    bool dismissed = false;
    // Called on the modal itself, yet it clears the root's link too. Without animation the view
    // leaves within the call, while the completion waits for the next run of the loop.
    modal->dismissViewControllerAnimated(false, [&] { dismissed = true; });
    EXPECT_EQ(modal->view()->superview(), nullptr) << "leaves at once";
    EXPECT_FALSE(dismissed);
    testenv::runUntilIdle();
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(UIApplication::sharedApplication().statusBarStyle(), UIStatusBarStyle::Default);
    // Here the outgoing modal comes first in both pairs. The root's view stayed loaded, so there
    // is no second didLoad.
    EXPECT_EQ(log, (std::vector<std::string>{"modal.willDisappear", "root.willAppear", "modal.didDisappear", "root.didAppear"}));
}

// A new root takes what the old root's screens left on the window (a HUD, a
// dialog) away with the old root, but not what the new root puts there
// itself while it comes (a system alert raised as it appears).
TEST(UIWindowRoot, ANewRootTakesTheOldLeftoversButKeepsWhatItShowsAsItComes) {
    class AlertingVC : public UIViewController {
    public:
        void viewDidAppear(bool) override {
            if (window) window->addSubview(alert);
        }
        // A strong reference, set by the test before the swap, so the alert can be added without
        // asking the view for its window.
        std::shared_ptr<UIWindow> window;
        std::shared_ptr<UIView> alert = std::make_shared<UIView>(CGRectMake(0, 0, 100, 100));
    };
    auto window = std::make_shared<UIWindow>();
    // The window is visible before it has a root, so each root set below appears within the call
    // that sets it.
    window->makeKeyAndVisible();
    window->setRootViewController(std::make_shared<UIViewController>());
    auto leftover = std::make_shared<UIView>(CGRectMake(0, 0, 50, 50));
    window->addSubview(leftover);

    auto next = std::make_shared<AlertingVC>();
    next->window = window;
    window->setRootViewController(next);
    EXPECT_EQ(leftover->superview(), nullptr) << "the old root's HUD went with it";
    // Exactly two views may remain. Later subviews lie in front, so index 0 is the new root's view
    // and index 1 its alert.
    ASSERT_EQ(window->subviews().size(), 2u);
    EXPECT_EQ(window->subviews()[0], next->view());
    EXPECT_EQ(window->subviews()[1], next->alert) << "the new root's alert stays in front";
    // The controller owns the window through its field, so it is taken out as root to break the
    // loop between the two.
    window->setRootViewController(nullptr);
}

TEST(UIViewControllerItems, TitleGoesToNavigationAndTabItemsWhichAreObservable) {
    UIViewController vc;
    std::vector<std::string> keys;
    // The address of the list serves as the observer's identity; removeObserver has to be given
    // the same address.
    vc.tabBarItem()->addObserver(&keys, [&](const std::string& k) { keys.push_back(k); });
    // One call sets the title on both items: the navigation item is read directly, and the tab
    // item reports the "title" key.
    vc.setTitle(std::string("订单"));
    EXPECT_EQ(vc.navigationItem()->title(), std::optional<std::string>("订单"));
    vc.tabBarItem()->setBadgeValue(std::string(" "));
    EXPECT_EQ(keys, (std::vector<std::string>{"title", "badgeValue"}));
    vc.tabBarItem()->removeObserver(&keys);
    // A change after the removal must leave the count at 2.
    vc.tabBarItem()->setBadgeValue(std::string(""));
    EXPECT_EQ(keys.size(), 2u);
}

// Records the application callbacks by short names, in the order they arrive. Launching reports
// success by returning true.
class Delegate : public UIApplicationDelegate {
public:
    bool didFinishLaunchingWithOptions(UIApplication&, const Json&) override {
        calls.push_back("launch");
        return true;
    }
    void applicationDidBecomeActive(UIApplication&) override { calls.push_back("active"); }
    void applicationWillResignActive(UIApplication&) override { calls.push_back("resign"); }
    void applicationDidEnterBackground(UIApplication&) override { calls.push_back("background"); }
    void applicationWillEnterForeground(UIApplication&) override { calls.push_back("foreground"); }
    void applicationWillTerminate(UIApplication&) override { calls.push_back("terminate"); }
    std::vector<std::string> calls;
};

TEST(UIApplicationLife, CallbacksAndNotificationsInOrder) {
    auto d = std::make_shared<Delegate>();
    auto& app = UIApplication::sharedApplication();
    app.setDelegate(d);
    int activeNotes = 0;
    auto token = NSNotificationCenter::defaultCenter().addObserverForName(
        UIApplicationDidBecomeActiveNotification, nullptr, [&](const NSNotification&) { ++activeNotes; });
    // The test makes each transition itself. Launching does not activate the application: two
    // becomeActive calls give exactly two "active" entries and two notifications.
    app.launch();
    app.becomeActive();
    app.resignActive();
    app.enterBackground();
    app.enterForeground();
    app.becomeActive();
    app.terminate();
    EXPECT_EQ(d->calls, (std::vector<std::string>{"launch", "active", "resign", "background", "foreground", "active",
                                                  "terminate"}));
    EXPECT_EQ(activeNotes, 2);
    // Terminating leaves the state as the last becomeActive set it.
    EXPECT_EQ(app.applicationState(), UIApplicationState::Active);
    // The callback counts into a local variable, so it must not stay registered on the shared
    // centre after the test.
    NSNotificationCenter::defaultCenter().removeObserver(token);
}

TEST(UIApplicationURLs, TelShowsTheNumberInsteadOfDialling) {
    auto window = std::make_shared<UIWindow>();
    // The popup is attached to the key window, so one has to exist before the URL is opened.
    window->makeKeyAndVisible();
    auto& app = UIApplication::sharedApplication();
    EXPECT_TRUE(app.openURL("tel://400-123-4567"));
    EXPECT_EQ(app.openedURLs(), std::vector<std::string>{"tel://400-123-4567"});
    auto popup = app.phoneNumberPopup();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->superview(), window.get());
    // The popup shows the number without its scheme.
    EXPECT_TRUE(uitest::findViewWithText(*popup, "400-123-4567"));
    uitest::tap(*uitest::findButtonWithTitle(*popup, "知道了"));
    // The local pointer keeps the popup alive after it has left the window, so its superview can
    // still be read.
    EXPECT_EQ(popup->superview(), nullptr);
    EXPECT_FALSE(app.openURL("tel:"));  // nothing to show

    std::vector<std::string> opened;
    // Once set, the opener receives web URLs, and here it accepts them by returning true.
    app.setURLOpener([&](const std::string& u) {
        opened.push_back(u);
        return true;
    });
    EXPECT_TRUE(app.openURL("https://example.org/agreement"));
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/agreement"});
}

TEST(UIScreenSize, SettableForScreensThatVaryByHeight) {
    for (const CGSize s : {CGSizeMake(320, 480), CGSizeMake(320, 568), CGSizeMake(375, 667), CGSizeMake(414, 736)}) {
        // The size is set before the controller is made: its view is loaded by the view() call
        // below and takes the screen size of that moment.
        UIScreen::mainScreen().setSize(s);
        UIViewController vc;
        EXPECT_EQ(vc.view()->frame().size, s);
    }
}

TEST(ProgressHudShow, BusyThenErrorTextHiddenAfterDelayAndRemoved) {
    auto view = std::make_shared<UIView>(CGRectMake(0, 0, 320, 480));
    auto hud = ProgressHud::showHUDAddedTo(view, true);
    // Set so that hiding also takes the HUD out of its superview, which the last steps check.
    hud->removeFromSuperViewOnHide = true;
    hud->setLabelText("加载中...");
    EXPECT_EQ(ProgressHud::HUDForView(*view), hud);
    EXPECT_FALSE(hud->indicator()->isHidden());
    testenv::advance(2.0);
    hud->setMode(ProgressHudMode::Text);
    hud->setLabelText("网络错误");
    // Asked for at 2.0 s with a delay of 1.5 s, so hiding begins at 3.5 s. At 3.4 s the HUD is
    // still attached; it is gone after another 0.1 s plus the fade.
    hud->hide(true, 1.5);
    testenv::advance(1.4);
    EXPECT_EQ(hud->superview(), view.get());
    testenv::advance(0.1 + ProgressHud::kFadeDuration);
    EXPECT_EQ(hud->superview(), nullptr) << "removed once hidden";
    // One HUD makes one log entry, however often its mode or text changes: the texts are collected
    // in order, and the mode is the last one set.
    ASSERT_EQ(ProgressHud::log().size(), 1u);
    const auto& e = *ProgressHud::log().front();
    EXPECT_EQ(e.texts, (std::vector<std::string>{"", "加载中...", "网络错误"}));
    EXPECT_EQ(e.mode, ProgressHudMode::Text);
    EXPECT_EQ(e.hideDelay, std::optional<double>(1.5));
    ASSERT_TRUE(e.duration());
    // Measured from showing to the start of hiding, 2.0 + 1.5 = 3.5; the fade is not counted.
    EXPECT_NEAR(*e.duration(), 3.5, 1e-9);
    EXPECT_EQ(e.host, view.get());
}

TEST(ProgressHudShow, CoversTheViewAndTakesItsTouches) {
    auto view = std::make_shared<UIView>(CGRectMake(0, 0, 320, 480));
    auto under = std::make_shared<UIView>(CGRectMake(0, 0, 320, 480));
    view->addSubview(under);
    auto hud = ProgressHud::showHUDAddedTo(view, false);
    // The point is near a corner, away from the middle, so the HUD must take touches over its
    // whole area.
    EXPECT_EQ(view->hitTest({10, 10}, nullptr), hud.get());
    // The return value tells whether a HUD was found to hide. After this one has gone, the touch
    // reaches the view beneath and a second call returns false.
    EXPECT_TRUE(ProgressHud::hideHUDForView(*view, false));
    EXPECT_EQ(view->hitTest({10, 10}, nullptr), under.get());
    EXPECT_FALSE(ProgressHud::hideHUDForView(*view, false));
}

// The second tap of a double click comes while the HUD the first one showed
// is still fading in: the HUD takes it, so the button under it is not pressed
// again; once the HUD hides, the button takes taps again.
TEST(ProgressHudShow, TakesTouchesFromTheMomentItIsShown) {
    auto view = std::make_shared<UIView>(CGRectMake(0, 0, 320, 480));
    auto button = std::make_shared<UIButton>(CGRectMake(200, 420, 120, 60));
    view->addSubview(button);
    int pressed = 0;
    // Lives outside the action so the test can compare the view that was hit with the HUD the
    // press created.
    std::shared_ptr<ProgressHud> hud;
    button->addAction(
        [&](UIControl&) {
            ++pressed;
            hud = ProgressHud::showHUDAddedTo(view, true);
            hud->removeFromSuperViewOnHide = true;
        },
        UIControlEventTouchUpInside);
    uitest::tap(*button);
    ASSERT_EQ(pressed, 1);
    // The gaps add up, so the taps come 0, 0.01, 0.07 and 0.27 s after the HUD was shown. The
    // first finds it before any frame of the fade has run.
    for (double gap : {0.0, 0.01, 0.06, 0.2}) {
        SCOPED_TRACE(gap);
        testenv::advance(gap);
        // The tap returns the view that took the touch, so it also shows where a blocked tap went.
        EXPECT_EQ(uitest::tap(*button), hud.get());
    }
    EXPECT_EQ(pressed, 1);
    // No time passes between this call and the tap, so touches must be let through as hiding
    // starts, not when the fade ends. That tap presses the button again, which shows a new HUD and
    // raises the count to 2.
    hud->hide(true);
    EXPECT_EQ(uitest::tap(*button), button.get()) << "a hiding HUD no longer blocks";
    EXPECT_EQ(pressed, 2);
}

// A dialog laid over the views beneath it (as an alert or a popup is).
class HudTestDialog : public UIView {
public:
    using UIView::UIView;
    // This answer is all that separates the class from a plain view, so the dialog cases depend on
    // it.
    bool isDialog() const override { return true; }
};

// A HUD shown in a view that an open dialog covers goes above the dialog,
// over the dialog's container; otherwise it stays in its view.
TEST(ProgressHudShow, GoesAboveADialogThatCoversItsView) {
    struct Case {
        const char* name;
        // Builds the tree under the window; returns the view the HUD is
        // shown in and the dialog it must cover (nullptr: none).
        std::function<std::pair<std::shared_ptr<UIView>, UIView*>(UIView& window)> build;
    };
    // The screen covers y from 64 to 480 and is smaller than the window, so the frame check can
    // tell which of the two hosts the HUD.
    auto screenIn = [](UIView& parent) {
        auto v = std::make_shared<UIView>(CGRectMake(0, 64, 320, 416));
        parent.addSubview(v);
        return v;
    };
    // Fills its parent, so it covers the siblings added before it. The parent keeps the view
    // alive, which lets the cases return a bare pointer to it.
    auto dialogIn = [](UIView& parent, bool hidden = false) {
        auto d = std::make_shared<HudTestDialog>(parent.bounds());
        d->setHidden(hidden);
        parent.addSubview(d);
        return d;
    };
    const std::vector<Case> cases = {
        {"no dialog", [&](UIView& w) { return std::make_pair(screenIn(w), static_cast<UIView*>(nullptr)); }},
        {"a dialog over the screen",
         [&](UIView& w) {
             auto screen = screenIn(w);
             return std::make_pair(screen, static_cast<UIView*>(dialogIn(w).get()));
         }},
        {"a dialog over an ancestor of the screen",
         [&](UIView& w) {
             // Two dialogs cover the screen here, one beside it in nav and one over nav in the
             // window. The search has to go on past the first: a HUD placed in nav would lie under
             // the window's dialog.
             auto nav = std::make_shared<UIView>(w.bounds());
             w.addSubview(nav);
             auto screen = screenIn(*nav);
             dialogIn(*nav);  // under the later one
             return std::make_pair(screen, static_cast<UIView*>(dialogIn(w).get()));
         }},
        {"a dialog under the screen",
         [&](UIView& w) {
             // Added before the screen, the dialog lies behind it and covers nothing, so the order
             // of these two lines is the point of the case.
             dialogIn(w);
             return std::make_pair(screenIn(w), static_cast<UIView*>(nullptr));
         }},
        {"a hidden dialog",
         [&](UIView& w) {
             auto screen = screenIn(w);
             dialogIn(w, true);
             return std::make_pair(screen, static_cast<UIView*>(nullptr));
         }},
        {"a dialog inside the screen itself",
         [&](UIView& w) {
             auto screen = screenIn(w);
             // This dialog is a child of the screen. A HUD added to the screen afterwards is
             // already above it and need not move.
             dialogIn(*screen);
             return std::make_pair(screen, static_cast<UIView*>(nullptr));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the shared log so that the last HUD looked up below belongs to this case.
        ProgressHud::resetLogForTesting();
        auto window = std::make_shared<UIView>(CGRectMake(0, 0, 320, 480));
        auto [screen, dialog] = c.build(*window);
        auto hud = ProgressHud::showHUDAddedTo(screen, true);
        // Expected place: next to the covering dialog, in its superview, or else the very view
        // that was passed in.
        UIView* host = dialog ? dialog->superview() : screen.get();
        EXPECT_EQ(hud->superview(), host);
        // The frame is in the host's own coordinates, so its origin is zero even when the screen
        // starts at y = 64: 320 by 416 in the screen, 320 by 480 in the window.
        EXPECT_EQ(hud->frame(), CGRectMake(0, 0, host->bounds().size.width, host->bounds().size.height));
        // The log names the view the HUD really went into, which may differ from the one it was
        // asked for.
        EXPECT_EQ(MC_REQUIRE(uitest::lastHud())->host, host);
        // What a touch in the middle of the screen reaches: the HUD.
        UIView* hit = window->hitTest(uitest::rootPoint(*screen), nullptr);
        EXPECT_EQ(hit, hud.get());
    }
}

} // namespace
