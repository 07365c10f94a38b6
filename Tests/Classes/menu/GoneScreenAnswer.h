#pragma once
// A menu screen taken away while the answer of its request is held: what the
// answer must still do once the screen has gone (end its HUD, tell others of
// a change) and what it must not (touch the screen, move another screen).

#include "Platform/Foundation/Json.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Tests/support/TestEnvironment.h"
#include "Platform/Foundation/Types.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace gone_screen {

// The reply's fields, held by the simulator until it is released.
inline Json held(Json reply) {
    reply["delayMs"] = 600000;
    return reply;
}

// Takes the stack back to `to` (its root when none), lets go of the test's
// pointer to the screen and tells whether the screen has gone with it.
template <class Screen>
[[nodiscard]] bool leave(UINavigationController& nav, std::shared_ptr<Screen>& screen,
                         const std::shared_ptr<UIViewController>& to = nullptr) {
    if (to)
        nav.popToViewController(to, false);
    else
        nav.popToRootViewControllerAnimated(false);
    testenv::runUntilIdle();
    const std::weak_ptr<Screen> weak = screen;
    screen.reset();
    return weak.expired();
}

// The latest HUD that came up with the text `working`.
inline std::shared_ptr<ProgressHud::LogEntry> hudShownWith(const std::string& working) {
    std::shared_ptr<ProgressHud::LogEntry> found;
    for (const auto& entry : ProgressHud::log())
        if (!entry->texts.empty() && entry->texts.front() == working) found = entry;
    return found;
}

// The busy HUD over the window that came up with `working` ended on
// `outcome` (nullopt: it went without a message) and is no longer shown.
inline void expectChangeHudEnded(const std::string& working, const std::optional<std::string>& outcome) {
    const auto hud = hudShownWith(working);
    ASSERT_TRUE(hud) << working;
    EXPECT_EQ(hud->text, outcome.value_or(working));
    EXPECT_TRUE(hud->hiddenAt) << "the busy HUD stays over the window";
}

// A load's HUD in the gone screen's view ended on `outcome` (nullopt: it
// went without a message): it was asked to go (it then goes with the view).
inline void expectLoadHudEnded(const std::string& working, const std::optional<std::string>& outcome) {
    const auto hud = hudShownWith(working);
    ASSERT_TRUE(hud) << working;
    EXPECT_EQ(hud->text, outcome.value_or(working));
    EXPECT_TRUE(hud->hideRequestedAt) << "the load's HUD was left up";
}

} // namespace gone_screen
