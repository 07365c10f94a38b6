#pragma once
// A change found made on the server after its answer was lost (by the check
// after the wait, the quiet check when the screen shows again, or the check
// before a retry) is told under the kind of record it changed, so that what
// shows that record is brought up to date: a screen that shows it on top
// reloads at once, one below on the stack when it shows next. The screen
// whose check found it is named as the notification's object: it knows
// already.
//
//     // the finding, in the screen that sent the change
//     MCTellFoundChange(kMCMenuFoundChange, *this, {{"dishId", id}});
//
//     // a screen that shows the menu, in viewDidLoad
//     foundChange_.watch(*this, kMCMenuFoundChange, [this] { reload(); });
//     // and in viewWillAppear
//     foundChange_.shown();

#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/Types.h"
#include "Platform/UIKit/UIView.h"
#include "Platform/UIKit/UIViewController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The menu: dishes, set meals, groups (userInfo {"dishId": the dish} when
// one dish changed).
inline constexpr const char* kMCMenuFoundChange = "MCMenuFoundChange";
// The store's own records: its profile (the name), its base settings (the
// hours, the desk switch), the sold-out dishes' automatic recovery, the
// rolling ad, a staff device (userInfo {"record": one of those below}, and "found": the
// record's fields as the check found them, where a form takes them).
inline constexpr const char* kMCStoreFoundChange = "MCStoreFoundChange";
inline constexpr const char* kMCStoreProfile = "profile";
inline constexpr const char* kMCStoreSettings = "settings";
inline constexpr const char* kMCStoreAutoRecovery = "autoRecovery";
inline constexpr const char* kMCStoreAd = "ad";
// A staff device's name and rights (userInfo also {"authId": the device}).
inline constexpr const char* kMCStoreDevice = "device";
// The published promotion page (its rule, header picture and blocks).
inline constexpr const char* kMCStorePromotion = "promotion";
// The return-coupon activity's rules in force ("found": each rule's id,
// amount, couponContent and consumeAmountLimit, in order).
inline constexpr const char* kMCStoreActivityRules = "activityRules";

// Tells the finding; `finder`: the screen whose check found it (nullptr for
// none); `info`: the notification's userInfo (null when not given).
void MCTellFoundChange(const char* name, UIViewController* finder);
void MCTellFoundChange(const char* name, UIViewController* finder, Json info);

// For watch()'s `about`: the store finding is about one of `records`.
std::function<bool(const NSNotification&)> MCAboutStoreRecord(std::vector<std::string> records);

// Kept by a screen that shows such a record.
class MCFoundChangeReload {
public:
    MCFoundChangeReload() = default;
    MCFoundChangeReload(const MCFoundChangeReload&) = delete;
    MCFoundChangeReload& operator=(const MCFoundChangeReload&) = delete;
    ~MCFoundChangeReload();

    // `reload` runs when `name` is told by another screen (and `about`, when
    // given, says the finding is about what this screen shows): at once
    // while the screen's view is in a window, else at its next shown().
    void watch(UIViewController& screen, const char* name, std::function<void()> reload,
               std::function<bool(const NSNotification&)> about = nullptr);
    // From the screen's viewWillAppear: a finding told while it was hidden
    // is reloaded now.
    void shown() {
        if (!stale_) return;
        stale_ = false;
        if (reload_) reload_();
    }
    bool stale() const { return stale_; }
    // The userInfo of the last finding taken (what was found, where the
    // finder tells it); null before the first.
    const Json& told() const;

private:
    NSNotificationCenter::Token token_;
    std::function<void()> reload_;
    bool stale_ = false;
    std::shared_ptr<const Json> told_;
};
