/*
 * Holds the application-wide state and passes system events on to the delegate and the
 * notification centre. The lifecycle methods that change the state do so first, then call the
 * delegate, then post, so both listeners see the new state. Opening an address is split by scheme:
 * phone numbers become a popup in the key window, and other addresses go to the opener when one is
 * set. Interaction blocking is counted here and mirrored to the touch router.
 */
#include "Platform/UIKit/UIApplication.h"

#include "Platform/Device/RemoteNotificationService.h"
#include "Platform/Foundation/BuildSettings.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UITouch.h"
#include "Platform/UIKit/UIWindow.h"

#include <algorithm>
#include <cctype>

UIApplication& UIApplication::sharedApplication() {
    // Never destroyed: its windows live to the end of the process, so no view
    // is torn down after the run loop, Qt or the view registry are gone.
    static UIApplication* app = new UIApplication();
    return *app;
}

void UIApplication::post(const char* name) { NSNotificationCenter::defaultCenter().postNotificationName(name); }

bool UIApplication::launch() { return launch(Json()); }

bool UIApplication::launch(const Json& options) {
    bool ok = true;
    // The delegate finishes its setup before observers hear of the launch. Its answer is the
    // result, and without a delegate the launch counts as successful.
    if (auto d = delegate_) ok = d->didFinishLaunchingWithOptions(*this, options);
    post(UIApplicationDidFinishLaunchingNotification);
    return ok;
}

void UIApplication::becomeActive() {
    state_ = UIApplicationState::Active;
    if (auto d = delegate_) d->applicationDidBecomeActive(*this);
    post(UIApplicationDidBecomeActiveNotification);
}

void UIApplication::resignActive() {
    state_ = UIApplicationState::Inactive;
    if (auto d = delegate_) d->applicationWillResignActive(*this);
    post(UIApplicationWillResignActiveNotification);
}

void UIApplication::enterBackground() {
    state_ = UIApplicationState::Background;
    if (auto d = delegate_) d->applicationDidEnterBackground(*this);
    post(UIApplicationDidEnterBackgroundNotification);
}

void UIApplication::enterForeground() {
    // Coming to the foreground only reaches Inactive; becomeActive() has to follow before the
    // state is Active.
    state_ = UIApplicationState::Inactive;
    if (auto d = delegate_) d->applicationWillEnterForeground(*this);
    post(UIApplicationWillEnterForegroundNotification);
}

void UIApplication::terminate() {
    if (auto d = delegate_) d->applicationWillTerminate(*this);
    post(UIApplicationWillTerminateNotification);
}

// The second argument is ignored: the style changes at once.
void UIApplication::setStatusBarStyle(UIStatusBarStyle s, bool) { statusBarStyle_ = s; }

void UIApplication::updateStatusBarAppearance() {
    // Without a key window or a top view controller, the style and visibility set before stay as
    // they are.
    if (!keyWindow_) return;
    if (UIViewController* top = keyWindow_->topViewController()) {
        statusBarStyle_ = top->preferredStatusBarStyle();
        statusBarHidden_ = top->prefersStatusBarHidden();
    }
}

void UIApplication::beginIgnoringInteractionEvents() {
    // Calls nest: after two begins, the first end lowers the count to 1 and events are still
    // ignored, and the second lets them through.
    ++ignoring_;
    UITouchRouter::setIgnoringEvents(true);
}
void UIApplication::endIgnoringInteractionEvents() {
    // A surplus end is ignored. A negative count would let a later begin go without effect.
    if (ignoring_ > 0) --ignoring_;
    UITouchRouter::setIgnoringEvents(ignoring_ > 0);
}
bool UIApplication::isIgnoringInteractionEvents() const { return ignoring_ > 0; }

void UIApplication::registerForRemoteNotifications() {
    registered_ = true;
    RemoteNotificationService::shared().registerForRemoteNotifications();
}
void UIApplication::unregisterForRemoteNotifications() {
    registered_ = false;
    RemoteNotificationService::shared().unregisterForRemoteNotifications();
}
// This and the two methods below only forward to the delegate; without one, the event is dropped.
void UIApplication::didRegisterForRemoteNotifications(const Bytes& token) {
    if (auto d = delegate_) d->didRegisterForRemoteNotificationsWithDeviceToken(*this, token);
}
void UIApplication::didFailToRegisterForRemoteNotifications(const std::string& error) {
    if (auto d = delegate_) d->didFailToRegisterForRemoteNotificationsWithError(*this, error);
}
void UIApplication::didReceiveRemoteNotification(const Json& userInfo) {
    if (auto d = delegate_) d->didReceiveRemoteNotification(*this, userInfo);
}

namespace {
// Gives the part before the first colon in lower case, so "TEL:123" gives "tel", and text without
// a colon gives an empty string. The unsigned char parameter matters because std::tolower is
// undefined for negative values.
std::string scheme(const std::string& url) {
    const auto colon = url.find(':');
    if (colon == std::string::npos) return "";
    std::string s = url.substr(0, colon);
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}
} // namespace

bool UIApplication::canOpenURL(const std::string& url) const {
    const std::string s = scheme(url);
    if (s == "tel" || s == "telprompt") return true;  // shown to the user instead of dialled
    if (s == "http" || s == "https") return true;
    // Any other scheme needs an opener, and an address without a scheme is refused even then.
    return static_cast<bool>(opener_) && !s.empty();
}

bool UIApplication::openURL(const std::string& url) {
    // Recorded before any decision, so refused addresses are in the list too.
    openedURLs_.push_back(url);
    const std::string s = scheme(url);
    if (s == "tel" || s == "telprompt") {
        std::string number = url.substr(s.size() + 1);
        while (!number.empty() && number.front() == '/') number.erase(number.begin());
        // Only what a phone number holds is shown.
        std::string shown;
        for (char c : number)
            if (std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == ' ' || c == '*' || c == '#')
                shown.push_back(c);
        // Nothing dialable is left, as with "tel:abc", so no popup appears and the call reports
        // failure.
        if (shown.empty()) return false;
        // The hotline is dialled by its digits and shown as the setting
        // writes it ("400-000-0000"), as on the sign-in screen.
        if (const std::string hotline = BuildSettings::hotlineDial();
            !hotline.empty() && BuildSettings::dialForm(shown) == hotline)
            shown = BuildSettings::hotline();
        showPhoneNumber(shown);
        return true;
    }
    // Phone addresses have returned by now, so the opener doesn't see them. Without an opener the
    // answer agrees with canOpenURL: true for http and https, false for the rest.
    if (opener_) return opener_(url);
    return s == "http" || s == "https";
}

void UIApplication::showPhoneNumber(const std::string& number) {
    // At most one popup is up at a time. The old one goes even when there is no key window to hold
    // a new one.
    if (auto old = phonePopup_.lock()) old->removeFromSuperview();
    std::shared_ptr<UIView> host = keyWindow_;
    if (!host) return;
    const CGRect b = host->bounds();
    auto overlay = std::make_shared<UIView>(b);
    overlay->setBackgroundColor(UIColor::colorWithWhite(0, 0.4));
    overlay->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    overlay->setAccessibilityIdentifier("UIApplication.phoneNumberPopup");
    // Leaves at least 20 points on each side: a 320-point window gives the full 270, a 300-point
    // one gives 260.
    const double w = std::min(270.0, b.size.width - 40), h = 140;
    auto card = std::make_shared<UIView>(CGRectMake((b.size.width - w) / 2, (b.size.height - h) / 2, w, h));
    card->setBackgroundColor(UIColor::whiteColor());
    card->layer()->setCornerRadius(8);
    card->setClipsToBounds(true);
    overlay->addSubview(card);
    auto title = std::make_shared<UILabel>(CGRectMake(10, 14, w - 20, 20));
    title->setText("本机无法拨号，请用电话拨打");
    title->setFont(UIFont::systemFontOfSize(14));
    title->setTextColor(UIColor::colorWithWhite(0, 0.56));
    title->setTextAlignment(NSTextAlignment::Center);
    card->addSubview(title);
    auto numberLabel = std::make_shared<UILabel>(CGRectMake(10, 42, w - 20, 30));
    numberLabel->setText(number);
    numberLabel->setFont(UIFont::boldSystemFontOfSize(20));
    numberLabel->setTextAlignment(NSTextAlignment::Center);
    numberLabel->setAccessibilityIdentifier("UIApplication.phoneNumber");
    card->addSubview(numberLabel);
    // Half a point high, from 95.5 to 96, so it ends exactly where the button begins.
    auto line = std::make_shared<UIView>(CGRectMake(0, h - 44.5, w, 0.5));
    line->setBackgroundColor(UIColor::colorWithRed(214 / 255.0, 214 / 255.0, 214 / 255.0, 1));
    card->addSubview(line);
    auto ok = UIButton::buttonWithType(UIButtonType::System);
    ok->setFrame(CGRectMake(0, h - 44, w, 44));
    ok->setTitle("知道了", UIControlStateNormal);
    // The overlay owns the card, which owns the button and its action, so a strong capture would
    // form a cycle and the popup would never be freed. Locking it in the action keeps the overlay
    // alive while it is being removed.
    std::weak_ptr<UIView> weakOverlay = overlay;
    ok->addAction([weakOverlay](UIControl&) {
        if (auto o = weakOverlay.lock()) o->removeFromSuperview();
    }, UIControlEventTouchUpInside);
    card->addSubview(ok);
    host->addSubview(overlay);
    // Held weakly, since the window's view tree owns the popup; once it is dismissed and freed,
    // lock() gives nothing.
    phonePopup_ = overlay;
}

// Resets the fields in place instead of replacing the object, so references from
// sharedApplication() stay valid.
void UIApplication::resetForTesting() {
    delegate_.reset();
    keyWindow_.reset();
    state_ = UIApplicationState::Inactive;
    statusBarStyle_ = UIStatusBarStyle::Default;
    statusBarHidden_ = false;
    badge_ = 0;
    idleTimerDisabled_ = false;
    ignoring_ = 0;
    registered_ = false;
    RemoteNotificationService::shared().resetForTesting();
    openedURLs_.clear();
    opener_ = nullptr;
    phonePopup_.reset();
}
