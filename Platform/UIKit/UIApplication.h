#pragma once
// The application object: the delegate and its life-cycle callbacks, the key
// window, the status bar, the icon badge, remote notification registration
// and opening URLs.
//
// Life cycle: the host (or a test) calls launch(), becomeActive(),
// resignActive(), enterBackground(), enterForeground() and terminate(); each
// tells the delegate and posts the notification of the same meaning.
//
// Opening URLs: every asked URL is recorded (openedURLs()). A "tel:" URL
// cannot dial on this machine: the number is shown to the user in a popup of
// the platform's own over the key window. Other URLs go to the opener the
// host installs (the desktop's browser); without one they are only recorded.

#include "Platform/Foundation/Types.h"
#include "Platform/UIKit/UIViewController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class UIWindow;
class UIApplication;

inline const char* const UIApplicationDidFinishLaunchingNotification = "UIApplicationDidFinishLaunchingNotification";
inline const char* const UIApplicationDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
inline const char* const UIApplicationWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
inline const char* const UIApplicationDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
inline const char* const UIApplicationWillEnterForegroundNotification = "UIApplicationWillEnterForegroundNotification";
inline const char* const UIApplicationWillTerminateNotification = "UIApplicationWillTerminateNotification";

enum class UIApplicationState { Active = 0, Inactive = 1, Background = 2 };

class UIApplicationDelegate {
public:
    virtual ~UIApplicationDelegate() = default;
    virtual bool didFinishLaunchingWithOptions(UIApplication&, const Json& /*options*/) { return true; }
    virtual void applicationDidBecomeActive(UIApplication&) {}
    virtual void applicationWillResignActive(UIApplication&) {}
    virtual void applicationDidEnterBackground(UIApplication&) {}
    virtual void applicationWillEnterForeground(UIApplication&) {}
    virtual void applicationWillTerminate(UIApplication&) {}
    virtual void didRegisterForRemoteNotificationsWithDeviceToken(UIApplication&, const Bytes& /*token*/) {}
    virtual void didFailToRegisterForRemoteNotificationsWithError(UIApplication&, const std::string& /*error*/) {}
    virtual void didReceiveRemoteNotification(UIApplication&, const Json& /*userInfo*/) {}
    // The app's main window (the delegate's window property).
    std::shared_ptr<UIWindow> window;
};

class UIApplication {
public:
    static UIApplication& sharedApplication();

    std::shared_ptr<UIApplicationDelegate> delegate() const { return delegate_; }
    void setDelegate(const std::shared_ptr<UIApplicationDelegate>& d) { delegate_ = d; }

    std::shared_ptr<UIWindow> keyWindow() const { return keyWindow_; }
    void setKeyWindow(const std::shared_ptr<UIWindow>& w) { keyWindow_ = w; }

    // ---- life cycle ----
    UIApplicationState applicationState() const { return state_; }
    bool launch();
    bool launch(const Json& options);
    void becomeActive();
    void resignActive();
    void enterBackground();
    void enterForeground();
    void terminate();

    // ---- status bar ----
    UIStatusBarStyle statusBarStyle() const { return statusBarStyle_; }
    void setStatusBarStyle(UIStatusBarStyle s, bool animated = false);
    bool isStatusBarHidden() const { return statusBarHidden_; }
    void setStatusBarHidden(bool h) { statusBarHidden_ = h; }
    // Reads the style from the key window's top controller.
    void updateStatusBarAppearance();

    NSInteger applicationIconBadgeNumber() const { return badge_; }
    void setApplicationIconBadgeNumber(NSInteger n) { badge_ = n < 0 ? 0 : n; }
    bool isIdleTimerDisabled() const { return idleTimerDisabled_; }
    void setIdleTimerDisabled(bool v) { idleTimerDisabled_ = v; }

    // ---- interaction ----
    void beginIgnoringInteractionEvents();
    void endIgnoringInteractionEvents();
    bool isIgnoringInteractionEvents() const;

    // ---- remote notifications (the push service drives the answers:
    //      Platform/Device/RemoteNotificationService.h) ----
    void registerForRemoteNotifications();
    bool isRegisteredForRemoteNotifications() const { return registered_; }
    void unregisterForRemoteNotifications();
    void didRegisterForRemoteNotifications(const Bytes& token);
    void didFailToRegisterForRemoteNotifications(const std::string& error);
    void didReceiveRemoteNotification(const Json& userInfo);

    // ---- URLs ----
    bool canOpenURL(const std::string& url) const;
    bool openURL(const std::string& url);
    const std::vector<std::string>& openedURLs() const { return openedURLs_; }
    // The host's opener for web and other URLs.
    void setURLOpener(std::function<bool(const std::string&)> opener) { opener_ = std::move(opener); }
    // The popup showing a number that cannot be dialled (nullptr when none).
    std::shared_ptr<UIView> phoneNumberPopup() const { return phonePopup_.lock(); }

    // Test-only: a fresh application (no delegate, no window, nothing asked).
    void resetForTesting();

private:
    UIApplication() = default;
    void showPhoneNumber(const std::string& number);
    void post(const char* name);
    std::shared_ptr<UIApplicationDelegate> delegate_;
    std::shared_ptr<UIWindow> keyWindow_;
    UIApplicationState state_ = UIApplicationState::Inactive;
    UIStatusBarStyle statusBarStyle_ = UIStatusBarStyle::Default;
    bool statusBarHidden_ = false;
    NSInteger badge_ = 0;
    bool idleTimerDisabled_ = false;
    int ignoring_ = 0;
    bool registered_ = false;
    std::vector<std::string> openedURLs_;
    std::function<bool(const std::string&)> opener_;
    std::weak_ptr<UIView> phonePopup_;
};
