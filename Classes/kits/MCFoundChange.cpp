/*
 * Carries findings from the screen that made them to the others through the default notification
 * centre. MCTellFoundChange posts with the finder as object; the block set by watch drops the
 * screen's own findings and those its filter rejects, then reloads or marks the screen stale for
 * shown().
 */
#include "Classes/kits/MCFoundChange.h"

#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/NSNotificationCenter.h"

#include <algorithm>
#include <utility>

void MCTellFoundChange(const char* name, UIViewController* finder) { MCTellFoundChange(name, finder, Json()); }

void MCTellFoundChange(const char* name, UIViewController* finder, Json info) {
    // The object is the finder itself, as watch() compares it.
    std::shared_ptr<void> object;
    // Shares the finder's ownership but points at its UIViewController address, the one watch()
    // compares. A finder no shared_ptr owns is posted as null, so its own watch would not skip it.
    if (finder)
        if (auto owner = finder->weak_from_this().lock()) object = std::shared_ptr<void>(owner, static_cast<void*>(finder));
    NSNotificationCenter::defaultCenter().postNotificationName(name, std::move(object), std::move(info));
}

std::function<bool(const NSNotification&)> MCAboutStoreRecord(std::vector<std::string> records) {
    return [records = std::move(records)](const NSNotification& note) {
        const auto it = note.userInfo().is_object() ? note.userInfo().find("record") : note.userInfo().end();
        if (it == note.userInfo().end() || !it->is_string()) return true; // unnamed: any of them
        return std::find(records.begin(), records.end(), it->get<std::string>()) != records.end();
    };
}

MCFoundChangeReload::~MCFoundChangeReload() {
    // The block holds a raw this, so it must be gone before this object is.
    if (token_) NSNotificationCenter::defaultCenter().removeObserver(token_);
}

void MCFoundChangeReload::watch(UIViewController& screen, const char* name, std::function<void()> reload,
                                std::function<bool(const NSNotification&)> about) {
    if (token_) NSNotificationCenter::defaultCenter().removeObserver(token_);
    reload_ = std::move(reload);
    // The screen must already be owned by a shared_ptr, as in viewDidLoad; otherwise weak stays
    // empty and each finding is dropped.
    std::weak_ptr<UIViewController> weak = screen.weak_from_this();
    UIViewController* self = &screen;
    token_ = NSNotificationCenter::defaultCenter().addObserverForName(
        name, nullptr, [this, weak, self, about = std::move(about)](const NSNotification& note) {
            auto screen = weak.lock();
            if (!screen || note.object.get() == static_cast<void*>(self)) return;
            if (about && !about(note)) return;
            // Stored before the reload, so that the reload can read it through told().
            told_ = std::make_shared<const Json>(note.userInfo());
            if (screen->isViewLoaded() && screen->view()->window()) {
                stale_ = false;
                if (reload_) reload_();
            } else {
                // Several findings while hidden set the same flag, so shown() reloads once, with
                // told() giving the last.
                stale_ = true;
            }
        });
}

const Json& MCFoundChangeReload::told() const {
    static const Json none;
    return told_ ? *told_ : none;
}
