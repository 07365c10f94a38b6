/*
 * Collects findings in a list and shows them joined on one alert card. Telling a finding stores it
 * and asks for the card once the window is free; building the card drops findings of ended
 * sessions, replaces an older card and lists what remains. The list is emptied when a button is
 * clicked, so a replaced card loses nothing.
 */
#include "Classes/core/MCFoundAtStart.h"

#include "Classes/core/MCAccount.h"
#include "Classes/core/MCChangeOutcome.h"
#include "Classes/core/MCRemotePushNotificationManager.h"
#include "Classes/kits/KQWindowWait.h"
#include "Platform/UIKit/UIAlertView.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

struct Line {
    std::string key;
    std::string text;
    std::function<void()> listOpened;
    std::uint64_t session = 0; // the session it was found in
};

// The findings not yet read, in the order they came.
std::vector<Line>& unread() {
    static std::vector<Line> lines;
    return lines;
}

// Weak, so remembering the card doesn't keep it alive after it is dismissed.
std::weak_ptr<UIAlertView>& shown() {
    static std::weak_ptr<UIAlertView> card;
    return card;
}

std::shared_ptr<UIWindow> personsWindow() {
    auto delegate = UIApplication::sharedApplication().delegate();
    if (delegate && delegate->window) return delegate->window;
    return UIApplication::sharedApplication().keyWindow();
}

void openOrderList() {
    auto* nav = MCRemotePushNotificationManager::sharedInstance()->currentNavigationVC();
    if (!nav) return;
    if (auto list = UIStoryboard::storyboardWithName("Order")->instantiateInitialViewController())
        nav->pushViewController(list, true);
}

// Shows every finding not yet read on one card, in place of the card
// showing them so far.
void showCard() {
    auto& lines = unread();
    // Findings of an ended session name nothing in the next.
    const auto session = MCAccount::sessionGeneration();
    std::erase_if(lines, [session](const Line& l) { return l.session != session; });
    if (lines.empty()) return;
    std::string text;
    bool list = false;
    for (const auto& l : lines) {
        if (!text.empty()) text += "\n";
        text += l.text;
        list = list || static_cast<bool>(l.listOpened);
    }
    if (auto old = shown().lock()) {
        // Without its handler the replaced card can no longer mark the findings as read.
        old->clickedButtonHandler = nullptr;
        old->removeFromSuperview();
    }
    std::vector<std::string> others;
    if (list) others.push_back(MCFoundAtStart::kOpenList);
    auto card = std::make_shared<UIAlertView>(MCChangeOutcome::kResendTitle, text, std::string("知道了"), others);
    card->clickedButtonHandler = [list](UIAlertView&, NSInteger index) {
        // The list is emptied before the callbacks run, so one that tells a new finding adds to a
        // fresh list, not to the one being walked. Index 1 is the list button, as 0 is the cancel
        // button.
        auto read = std::exchange(unread(), {});
        if (!list || index != 1) return;
        for (const auto& l : read)
            if (l.listOpened) l.listOpened();
        openOrderList();
    };
    card->show();
    if (card->isVisible()) shown() = card;
}

} // namespace

void MCFoundAtStart::tell(const std::string& key, const std::string& text, std::function<void()> listOpened) {
    auto& lines = unread();
    // A repeated key moves to the end of the list with its new text, callback and session.
    std::erase_if(lines, [&key](const Line& l) { return l.key == key; });
    lines.push_back({key, text, std::move(listOpened), MCAccount::sessionGeneration()});
    KQWhenWindowFree(personsWindow(), "foundAtStart", showCard);
}

std::shared_ptr<UIAlertView> MCFoundAtStart::card() {
    auto card = shown().lock();
    return card && card->isVisible() ? card : nullptr;
}
