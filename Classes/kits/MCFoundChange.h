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
#include "Platform/UIKit/UIView.h"
#include "Platform/UIKit/UIViewController.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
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

// Tells the finding; `finder`: the screen whose check found it (nullptr for
// none).
inline void MCTellFoundChange(const char* name, UIViewController* finder, nlohmann::json info = nullptr) {
    // The object is the finder itself, as watch() compares it.
    std::shared_ptr<void> object;
    if (finder)
        if (auto owner = finder->weak_from_this().lock()) object = std::shared_ptr<void>(owner, static_cast<void*>(finder));
    NSNotificationCenter::defaultCenter().postNotificationName(name, std::move(object), std::move(info));
}

// For watch()'s `about`: the store finding is about one of `records`.
inline std::function<bool(const NSNotification&)> MCAboutStoreRecord(std::vector<std::string> records) {
    return [records = std::move(records)](const NSNotification& note) {
        const auto it = note.userInfo.is_object() ? note.userInfo.find("record") : note.userInfo.end();
        if (it == note.userInfo.end() || !it->is_string()) return true; // unnamed: any of them
        return std::find(records.begin(), records.end(), it->get<std::string>()) != records.end();
    };
}

// Kept by a screen that shows such a record.
class MCFoundChangeReload {
public:
    MCFoundChangeReload() = default;
    MCFoundChangeReload(const MCFoundChangeReload&) = delete;
    MCFoundChangeReload& operator=(const MCFoundChangeReload&) = delete;
    ~MCFoundChangeReload() {
        if (token_) NSNotificationCenter::defaultCenter().removeObserver(token_);
    }

    // `reload` runs when `name` is told by another screen (and `about`, when
    // given, says the finding is about what this screen shows): at once
    // while the screen's view is in a window, else at its next shown().
    void watch(UIViewController& screen, const char* name, std::function<void()> reload,
               std::function<bool(const NSNotification&)> about = nullptr) {
        if (token_) NSNotificationCenter::defaultCenter().removeObserver(token_);
        reload_ = std::move(reload);
        std::weak_ptr<UIViewController> weak = screen.weak_from_this();
        UIViewController* self = &screen;
        token_ = NSNotificationCenter::defaultCenter().addObserverForName(
            name, nullptr, [this, weak, self, about = std::move(about)](const NSNotification& note) {
                auto screen = weak.lock();
                if (!screen || note.object.get() == static_cast<void*>(self)) return;
                if (about && !about(note)) return;
                told_ = note.userInfo;
                if (screen->isViewLoaded() && screen->view()->window()) {
                    stale_ = false;
                    if (reload_) reload_();
                } else {
                    stale_ = true;
                }
            });
    }
    // From the screen's viewWillAppear: a finding told while it was hidden
    // is reloaded now.
    void shown() {
        if (!stale_) return;
        stale_ = false;
        if (reload_) reload_();
    }
    bool stale() const { return stale_; }
    // The userInfo of the last finding taken (what was found, where the
    // finder tells it).
    const nlohmann::json& told() const { return told_; }

private:
    NSNotificationCenter::Token token_;
    std::function<void()> reload_;
    bool stale_ = false;
    nlohmann::json told_;
};
