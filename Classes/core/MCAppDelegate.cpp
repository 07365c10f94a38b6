/*
 * Runs the application's life cycle: it prepares the window and services at launch, picks the root
 * screen and passes system events on to the managers. The root follows the current account's
 * loginType, read again each time changeRootViewController runs. Sign-in and sign-out reach this
 * class as notifications, so the account must already hold its new state when they are posted.
 * Storyboards have to be registered before a screen is instantiated by name. Push registration is
 * asked for at launch and answered later through the two remote-notification callbacks.
 */
#include "Classes/core/MCAppDelegate.h"

#include "Classes/core/MCAccount.h"
#include "Classes/core/MCAccountManager.h"
#include "Classes/core/MCMerchantSettingInfo.h"
#include "Classes/core/MCBossMainVC.h"
#include "Classes/core/MCEmployeeMainVC.h"
#include "Classes/core/MCRemotePushNotificationManager.h"
#include "Classes/core/MCSigninMainVC.h"
#include "Classes/core/MCWelcomeVC.h"
#include "Classes/kits/KQWindowWait.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/order/MCChangePriceDetailVC.h"
#include "Classes/order/MCChooseTableVC.h"
#include "Classes/order/MCGatheringVC.h"
#include "Classes/order/MCMinusDishVC.h"
#include "Classes/order/MCOrderDetailVC.h"
#include "Classes/order/MCOrderHistoryVC.h"
#include "Classes/order/MCOrderIndexVC.h"
#include "Classes/order/MCOrderRemarkVC.h"
#include "Classes/order/MCOrderSearchVC.h"
#include "Classes/order/MCPlaceOrderSuccessVC.h"
#include "Classes/ordering/MCCartSubmitSession.h"
#include "Classes/core/MCKeptCreations.h"
#include "Classes/ordering/MCDishAddedConfrimVC.h"
#include "Classes/ordering/MCMerchantMenuVC.h"
#include "Classes/order/MCProceedsResultVC.h"
#include "Classes/order/MCSubDishDetailVC.h"
#include "Classes/print/MCPrintManager.h"
#include "Classes/print/MCPrintSettingIndexVC.h"
#include "Classes/report/MCAccountBalanceVC.h"
#include "Classes/report/MCSettleHistoryVC.h"
#include "Classes/coupon/MCCouponManager.h"
#include "Classes/coupon/MCCheckCouponDetailVC.h"
#include "Classes/coupon/MCCheckCouponTableVC.h"
#include "Classes/coupon/MCCheckCouponVC.h"
#include "Classes/coupon/MCCheckRecordVC.h"
#include "Classes/coupon/MCReturnRecordVC.h"
#include "Classes/kits/CATransition+KQTransition.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Classes/menu/MCChooseSoldOutDisheVC.h"
#include "Classes/menu/MCSelectDishVC.h"
#include "Classes/menu/MCDishMainVC.h"
#include "Classes/menu/MCSoldOutDishVC.h"
#include "Classes/menu/MCCategaryManagerVC.h"
#include "Classes/menu/MCEditDishVC.h"
#include "Classes/menu/MCShelveDishVC.h"
#include "Classes/menu/MCSpecialDishesVC.h"
#include "Classes/menu/MCSetMealVC.h"
#include "Classes/order/MCGetEntMemberPrivilegeResult.h"
#include "Classes/order/MCOrderManager.h"
#include "Classes/returncoupon/MCAddOrModifyRuleVC.h"
#include "Classes/returncoupon/MCEditeRuleVC.h"
#include "Classes/returncoupon/MCModifyRuleInTemplateVC.h"
#include "Classes/returncoupon/MCSelectMicroWebTemplateVC.h"
#include "Classes/report/MCBossReportIndexVC.h"
#include "Classes/report/MCEmployeeReportIndexVC.h"
#include "Classes/setting/MCSettingVC.h"
#include "Classes/setting/MCEmployeeSettingVC.h"
#include "Classes/setting/MCCompanyInfoVC.h"
#include "Classes/returncoupon/MCReturnCouponSuccessVC.h"
#include "Classes/returncoupon/MCPreviewReturnCouponVC.h"
#include "Classes/returncoupon/MCEditeMicroTemplateVC.h"
#include "Classes/returncoupon/MCReturnCouponVC.h"
#include "Classes/report/MCCheckCouponStatisticsVC.h"
#include "Classes/report/MCCouponEffectStatisticsVC.h"
#include "Classes/report/MCReportHistoryVC.h"
#include "Classes/returncoupon/MCReturnCouponUnusedVC.h"
#include "Classes/returncoupon/MCCouponUseLimitSettingVC.h"
#include "Classes/returncoupon/MCReturnCouponSettingVC.h"
#include "Platform/Device/CrashReporter.h"
#include "Platform/Foundation/BuildSettings.h"
#include "Classes/setting/MCAboutVC.h"
#include "Classes/setting/MCadversiementVC.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"

#include <iostream>

// observing_ is set once launch has added the observers, so a delegate that never launched leaves
// the notification centre alone.
MCAppDelegate::~MCAppDelegate() {
    if (observing_) NSNotificationCenter::defaultCenter().removeObserver(this);
}

// Screens are found by storyboard name and identifier, and a lookup before its registration yields
// no controller. That is why launch calls this before it builds the welcome or home screen.
void MCAppDelegate::registerStoryboards() {
    MCWelcomeVC::registerStoryboard();
    MCBossMainVC::registerStoryboard();
    MCEmployeeMainVC::registerStoryboard();
    MCOrderIndexVC::registerStoryboard();
    MCOrderSearchVC::registerStoryboard();
    MCOrderHistoryVC::registerStoryboard();
    MCSubDishDetailVC::registerStoryboard();
    MCReturnRecordVC::registerStoryboard();
    MCCheckCouponDetailVC::registerStoryboard();
    MCCheckCouponVC::registerStoryboard();
    MCCheckCouponTableVC::registerStoryboard();
    MCCheckRecordVC::registerStoryboard();
    MCOrderDetailVC::registerStoryboard();
    MCGatheringVC::registerStoryboard();
    MCChangePriceDetailVC::registerStoryboard();
    MCProceedsResultVC::registerStoryboard();
    MCChooseTableVC::registerStoryboard();
    MCOrderRemarkVC::registerStoryboard();
    MCMinusDishVC::registerStoryboard();
    MCAddOrModifyRuleVC::registerStoryboard();
    MCEditeRuleVC::registerStoryboard();
    MCSelectDishVC::registerStoryboard();
    MCPrintSettingIndexVC::registerStoryboard();
    MCMerchantMenuVC::registerStoryboard();
    MCDishAddedConfrimVC::registerStoryboard();
    MCPlaceOrderSuccessVC::registerStoryboard();
    MCSoldOutDishVC::registerStoryboard();
    MCChooseSoldOutDisheVC::registerStoryboard();
    MCSelectMicroWebTemplateVC::registerStoryboard();
    MCModifyRuleInTemplateVC::registerStoryboard();
    MCBossReportIndexVC::registerStoryboard();
    MCAccountBalanceVC::registerStoryboard();
    MCSettleHistoryVC::registerStoryboard();
    MCSettingVC::registerStoryboard();
    MCReturnCouponVC::registerStoryboard();
    MCReturnCouponSuccessVC::registerStoryboard();
    MCReportHistoryVC::registerStoryboard();
    MCCouponEffectStatisticsVC::registerStoryboard();
    MCCheckCouponStatisticsVC::registerStoryboard();
    MCReturnCouponUnusedVC::registerStoryboard();
    MCReturnCouponSettingVC::registerStoryboard();
    MCCouponUseLimitSettingVC::registerStoryboard();
    MCCategaryManagerVC::registerStoryboard();
    MCEditDishVC::registerStoryboard();
    MCShelveDishVC::registerStoryboard();
    MCSpecialDishesVC::registerStoryboard();
    MCAboutVC::registerStoryboard();
    MCadversiementVC::registerStoryboard();
    MCEmployeeReportIndexVC::registerStoryboard();
    MCEmployeeSettingVC::registerStoryboard();
    MCCompanyInfoVC::registerStoryboard();
    MCSetMealVC::registerStoryboard();
    MCPreviewReturnCouponVC::registerStoryboard();
    MCEditeMicroTemplateVC::registerStoryboard();
    MCDishMainVC::registerStoryboard();
}

// The first root screen is in place before the window becomes visible, and the requests start
// after that, so their answers meet a window that already has its content.
bool MCAppDelegate::didFinishLaunchingWithOptions(UIApplication& application, const Json& options) {
    registerStoryboards();

    window = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());
    window->setBackgroundColor(UIColor::whiteColor());

    application.setStatusBarHidden(false);
    application.setStatusBarStyle(UIStatusBarStyle::LightContent);

    CrashReporterOptions crashOptions;
    crashOptions.crashReportEnabled = true;
    CrashReporter::shared().startWithAppKey(BuildSettings::crashReportKey(), crashOptions,
                                            CrashReporterInvocationEventNone);

    // The printers' Bluetooth central starts now, so its state is known by
    // the time the home screen reconnects the remembered printers.
    MCPrintManager::sharedInstance()->bleManager();

    // The welcome screen is for a plain start only. A launch that carries options, such as one
    // from a tapped notification, goes straight to the screen for the login type.
    const bool noOptions = options.is_null() || options.empty();
    UIViewController::Ptr welcome;
    if (MCWelcomeVC::needShow() && noOptions)
        welcome = UIStoryboard::storyboardWithName(kMCWelcomeStoryboardName)->instantiateInitialViewController();
    // The storyboard may give no controller, so the test is on the pointer and not on needShow();
    // in that case the normal root is used and the window isn't left empty.
    if (welcome)
        window->setRootViewController(welcome);
    else
        changeRootViewController();

    auto& center = NSNotificationCenter::defaultCenter();
    // One handler serves both names, and notificationHandler tells them apart. The wrapper hands
    // it a live self, so the stored function doesn't have to own the delegate.
    auto handler = KQWhileAlive(this, [](const auto& self, const NSNotification& n) { self->notificationHandler(n); });
    center.addObserver(this, kMCSignOutNotification, nullptr, handler);
    center.addObserver(this, kMCSignInNotification, nullptr, handler);
    // Tells the destructor that there are observers to remove.
    observing_ = true;

    window->makeKeyAndVisible();

    // These steps run whichever root was chosen, also behind the welcome screen. downLoadInfo
    // checks for a signed-in account itself, so no test is needed here.
    MCCouponManager::sharedInstance()->startDownloadReturnCouponHistory();
    downLoadInfo();
    setupAPNS();
    popChangePriceView();
    // An order or added dishes whose answer the last run never got (kept
    // among the kept changes; what an earlier version kept in its own list
    // is taken over first), named with its page or detail.
    MCCartSubmitSession::findOutAtLaunch();
    // A 退菜 with its refund, or a 返券, whose answer the last run never got.
    MCKeptCreations::findOutAtLaunch();
    return true;
}

// Any value other than boss or employee, MCLoginTypeNone included, leads to the sign-in screen.
// The result can be null when the identifier isn't registered, so callers must check it.
UIViewController::Ptr MCAppDelegate::rootForLoginType(long loginType) const {
    if (loginType == MCLoginTypeBoss || loginType == MCLoginTypeEmployee) {
        const char* identifier = loginType == MCLoginTypeBoss ? kMCBossMainVCIdentifier : kMCEmployeeMainVCIdentifier;
        auto root = UIStoryboard::storyboardWithName(kMCMainStoryboardName)->instantiateViewControllerWithIdentifier(identifier);
        if (!root) std::cerr << "root screen \"" << identifier << "\" is not registered yet\n";
        return root;
    }
    return MCSigninMainVC::signinMainVC();
}

void MCAppDelegate::changeRootViewController() {
    // Strong while the notification runs: an observer may drop the last
    // reference to the application's delegate (tests).
    auto keep = shared_from_this();
    // Alerts are told to hide while the old root is still in place, before the screens they belong
    // to are replaced.
    NSNotificationCenter::defaultCenter().postNotificationName(kMCHideAllAlertNotification, keep);
    // What an alert of the old screens left waiting for the window goes too.
    KQWindowWaitDropAll();
    auto root = rootForLoginType(MCAccount::currentAccount()->loginType);
    // With no new root or no window the current screen stays, though its alerts have already been
    // dismissed by then.
    if (!root || !window) return;
    // The fade is started on the window before the swap, so that the change of root is what it
    // animates.
    kq_startFadeTransitionInView(*window, kMCRootFadeDuration, "");
    window->setRootViewController(root);
}

void MCAppDelegate::notificationHandler(const NSNotification& notification) {
    // Work continues after changeRootViewController has returned, and that method's own hold on
    // the delegate ends there, so this one covers the whole handler.
    auto keep = shared_from_this();
    if (notification.name == kMCSignInNotification) {
        // Needs the account's loginType to be set already: with MCLoginTypeNone it would return
        // without refreshing anything.
        downLoadInfo();
        MCCouponManager::sharedInstance()->startDownloadReturnCouponHistory();
        if (MCAccount::currentAccount()->loginType == MCLoginTypeBoss) {
            // The request is not waited for: the home screen below is put up at once, and the
            // table setting reaches the account when the answer arrives. The callback captures
            // nothing, so it doesn't depend on the delegate still existing.
            MCAccountManager::sharedInstance()->loadMerchantSettingInfo(
                [](const std::string& code, const std::shared_ptr<MCMerchantSettingInfo>& info) {
                    // A failed request keeps the setting the account already has.
                    if (!isMCHttpSucces(code)) return;
                    auto account = MCAccount::currentAccount();
                    // Only the text "1" turns the setting on. A successful answer without a
                    // record, or with any other status, turns it off, and that is saved too.
                    account->isDistinguishTable = info && info->deskSwitchStatus == "1";
                    account->save();
                });
        }
        changeRootViewController();
        // changeRootViewController can return without a swap, so both the window and its root are
        // checked again.
        if (window && window->rootViewController()) window->rootViewController()->setNeedsStatusBarAppearanceUpdate();
    } else if (notification.name == kMCSignOutNotification) {
        // loginType must be cleared before the notification is posted; otherwise the home screen
        // would be built again in place of the sign-in screen.
        changeRootViewController();
        auto defaults = NSUserDefaults::standardUserDefaults();
        // The stored activity status belongs to the account that has left; removing it keeps the
        // next one from reading it. The downloaded coupon history is cleaned for the same reason.
        defaults->removeObjectForKey(kMCActivityStatusKey);
        defaults->synchronize();
        MCCouponManager::sharedInstance()->cleanDownloadReturnCouponHistory();
    }
}

// Reloads the return-coupon activity and its rules into the local database.
void MCAppDelegate::downLoadInfo() {
    // Launch calls this for signed-out users as well, and they have no activity to load.
    if (MCAccount::currentAccount()->loginType == MCLoginTypeNone) return;
    MCCouponManager::sharedInstance()->refreshReturnCouponActivity();
}

// The outcome doesn't come back here: the system later calls either the device-token method or the
// failure method below.
void MCAppDelegate::setupAPNS() { MCRemotePushNotificationManager::sharedInstance()->registerAPNS(); }

void MCAppDelegate::popChangePriceView() {
    // User defaults outlast a run, so a true left by the last one is cleared before the request
    // that may raise the alert again.
    NSUserDefaults::standardUserDefaults()->setBool(false, kMCIsPopChangePriceViewKey);
    MCOrderManager::sharedInstance()->privilegeDetailWithId(
        std::string(), [](const std::shared_ptr<MCGetEntMemberPrivilegeResult>& result) {
            // returnCode is optional, so its presence is tested before it is read. A missing
            // result, a missing code or a failure code ends the check without any alert.
            if (!result || !result->returnCode || !isMCHttpSucces(*result->returnCode)) return;
            std::string orderId;
            // The order record and its id can each be missing; the id is then passed on as empty
            // text, and the alert manager still gets the full result.
            if (result->orderInfo && result->orderInfo->orderId) orderId = *result->orderInfo->orderId;
            MCRemotePushNotificationManager::sharedInstance()->newPirceAlertIfNeed(orderId, result, "", "");
        });
}

void MCAppDelegate::applicationWillResignActive(UIApplication&) {
    MCCouponManager::sharedInstance()->stopDownloadReturnCouponHistory();
}

// The system doesn't call this on a cold start, which is why didFinishLaunchingWithOptions starts
// the download itself.
void MCAppDelegate::applicationWillEnterForeground(UIApplication&) {
    MCCouponManager::sharedInstance()->startDownloadReturnCouponHistory();
}

// User defaults would otherwise carry the reminder entry into the next run.
void MCAppDelegate::applicationWillTerminate(UIApplication&) {
    NSUserDefaults::standardUserDefaults()->removeObjectForKey(kMCNewOrderRemindKey);
}

// The system delivers the token without any user action, so the send goes out under the named
// unattended permit and not one from a change(). The result is ignored: launch asks for
// registration again each time, which brings another chance to send the token.
void MCAppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(UIApplication&, const Bytes& token) {
    MCRemotePushNotificationManager::sharedInstance()->registerToServer(MCUnattendedSend::pushRegistration(), token,
                                                                        [](bool) {});
}

// The failure is announced as a failed QR load, with reason code "1" and a text asking the user to
// check the notification setting. The system's own error text is dropped, so a listener sees only
// this fixed reason.
void MCAppDelegate::didFailToRegisterForRemoteNotificationsWithError(UIApplication&, const std::string&) {
    NSNotificationCenter::defaultCenter().postNotificationName(
        kMCLoadQRUrlFailNotification, shared_from_this(),
        {{kMCLoadQRFailReasonCodeKey, "1"}, {kMCLoadQRFailReasonKey, "通知注册失败，请检查设置是否开启通知"}});
}

// The payload is handed over unread; deciding what a push means is left to the notification
// manager.
void MCAppDelegate::didReceiveRemoteNotification(UIApplication&, const Json& userInfo) {
    MCRemotePushNotificationManager::sharedInstance()->receiveRemotoNotification(userInfo, nullptr);
}
