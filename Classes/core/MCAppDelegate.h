#pragma once
// The application delegate: the launch sequence, the one place that swaps the
// window's root screen (welcome pages, sign-in, boss root, employee root), and
// the hand-over of the platform's life-cycle and push callbacks to the
// managers that own them.
//
// Root screens: the sign-in navigation controller is made directly; the boss
// root and the employee tab bar are asked of the storyboard registry
// ("Main": "MCBossMainVC", "MCEmployeeMainVC"), so that the home screens
// register themselves. While one of them is not registered the current root
// stays (a debug line says so).

#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/UIApplication.h"

#include <memory>
#include <string>

inline constexpr const char* kMCMainStoryboardName = "Main";
inline constexpr const char* kMCBossMainVCIdentifier = "MCBossMainVC";
inline constexpr const char* kMCEmployeeMainVCIdentifier = "MCEmployeeMainVC";
inline constexpr const char* kMCLoadQRFailReasonCodeKey = "MCLoadQRFailReasonCode";
inline constexpr const char* kMCLoadQRFailReasonKey = "MCLoadQRFailReason";
inline constexpr double kMCRootFadeDuration = 0.25;

class MCAppDelegate : public UIApplicationDelegate, public std::enable_shared_from_this<MCAppDelegate> {
public:
    MCAppDelegate() = default;
    ~MCAppDelegate() override;

    bool didFinishLaunchingWithOptions(UIApplication& application, const Json& options) override;
    // Installs the root screen of the stored session, with a 0.25 s fade,
    // after posting "HideAllAlert".
    void changeRootViewController();
    // The observer of "signIn_notification" and "signout_notification".
    void notificationHandler(const NSNotification& notification);

    void applicationWillResignActive(UIApplication&) override;
    void applicationDidEnterBackground(UIApplication&) override {}
    void applicationWillEnterForeground(UIApplication&) override;
    void applicationDidBecomeActive(UIApplication&) override {}
    void applicationWillTerminate(UIApplication&) override;
    void didRegisterForRemoteNotificationsWithDeviceToken(UIApplication&, const Bytes& token) override;
    void didFailToRegisterForRemoteNotificationsWithError(UIApplication&, const std::string& error) override;
    void didReceiveRemoteNotification(UIApplication&, const Json& userInfo) override;

    // Registers the storyboards of the screens this subsystem owns ("welcome").
    static void registerStoryboards();

private:
    void downLoadInfo();
    void setupAPNS();
    void popChangePriceView();
    UIViewController::Ptr rootForLoginType(long loginType) const;
    bool observing_ = false;
};
