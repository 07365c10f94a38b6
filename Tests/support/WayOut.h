#pragma once
// The busy HUD's way out of a long wait, as a person takes it: the wait lasts
// long enough for 网络较慢，仍在等待结果... and 不再等待 to show, and 不再等待 is
// tapped. What the change does next (its check, 未查到) is the caller's to
// read.

#include "Classes/core/MCChangeOutcome.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIView.h"
#include "Tests/support/TestEnvironment.h"
#include "Tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <memory>

namespace wayout {

// The shown busy HUD under `root` that offers its way out (nullptr: none).
inline std::shared_ptr<ProgressHud> hud(const UIView& root) {
    for (auto it = root.subviews().rbegin(); it != root.subviews().rend(); ++it) {
        if (auto found = std::dynamic_pointer_cast<ProgressHud>(*it); found && found->isShown() && found->actionButton())
            return found;
        if (auto below = hud(**it)) return below;
    }
    return nullptr;
}

// Waits until the way out shows and taps 不再等待. Fails (fatally) when the
// wait offers none or does not say it is slow.
inline void stopWaiting(const UIView& root) {
    testenv::advance(MCChangeOutcome::kWayOutSeconds);
    testenv::runUntilIdle();
    auto shown = hud(root);
    ASSERT_TRUE(shown) << "a slow wait offers its way out; last message " << uitest::lastHudText();
    EXPECT_EQ(shown->labelText(), MCChangeOutcome::kSlow);
    ASSERT_EQ(shown->actionButton()->titleForState(UIControlStateNormal), MCChangeOutcome::kStop);
    uitest::tap(*shown->actionButton());
}

} // namespace wayout
