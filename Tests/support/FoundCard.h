#pragma once
// The card that names what a start or a sign-in found (MCFoundAtStart: 上次结果未知,
// one line per finding, 知道了): found by one of its lines, and checked to
// stay until the person has read it.

#include "Classes/core/MCChangeOutcome.h"
#include "Platform/UIKit/UIAlertView.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/support/TestEnvironment.h"
#include "Tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <string>

namespace foundcard {

// The card on the key window that names `text` (nullptr: none).
inline UIAlertView* showing(const std::string& text) {
    auto key = UIApplication::sharedApplication().keyWindow();
    if (!key) return nullptr;
    for (const auto& view : key->subviews()) {
        auto* card = dynamic_cast<UIAlertView*>(view.get());
        if (card && card->title() == MCChangeOutcome::kResendTitle &&
            card->message().value_or("").find(text) != std::string::npos)
            return card;
    }
    return nullptr;
}

// The card naming `line` is there, still there a minute later (no message
// that passes), and goes with its button `button` (0: 知道了).
inline ::testing::AssertionResult staysUntilRead(const std::string& line, NSInteger button = 0) {
    if (!showing(line)) return ::testing::AssertionFailure() << "no card names " << line << "; last message "
                                                             << uitest::lastHudText();
    testenv::advance(60);
    auto* card = showing(line);
    if (!card) return ::testing::AssertionFailure() << "the card went unread";
    if (card->buttonTitles().empty() || card->buttonTitles()[0] != "知道了")
        return ::testing::AssertionFailure() << "no 知道了";
    auto* b = card->buttonAtIndex(button);
    if (!b) return ::testing::AssertionFailure() << "no button " << button;
    uitest::tap(*b);
    testenv::advance(0.5);
    if (showing(line)) return ::testing::AssertionFailure() << "still there after its button";
    return ::testing::AssertionSuccess();
}

} // namespace foundcard
