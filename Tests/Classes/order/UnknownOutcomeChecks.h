#pragma once
// Driving a request whose answer is lost (the store simulator's "loseReply",
// or a reply held past the 40 s time-out) through a screen: how the wait
// ends, and the busy HUD's way out after 10 s.

#include "Classes/core/MCChangeOutcome.h"
#include "Platform/Foundation/Json.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIButton.h"
#include "Tests/support/StoreSim.h"
#include "Tests/support/TestEnvironment.h"
#include "Tests/support/UITestDriver.h"
#include "Tests/support/WayOut.h"

#include <gtest/gtest.h>

#include <functional>

namespace unknownoutcome {

// How the wait for a held or lost answer ends.
enum class End {
    Answer,      // the answer comes (or the connection is cut) at once
    TimeOut,     // held: the 40 s time-out ends the wait
    StopWaiting, // held: after 10 s the user taps 不再等待 on the HUD
};

inline const char* name(End end) {
    switch (end) {
    case End::Answer: return "answer";
    case End::TimeOut: return "time-out";
    case End::StopWaiting: return "stop waiting";
    }
    return "?";
}

// Ends the wait of a request the simulator has received as the case says,
// then lets the check and its message run.
inline void endWait(End end, UIView& window) {
    switch (end) {
    case End::Answer:
        break;
    case End::TimeOut:
        testenv::advance(40);
        break;
    case End::StopWaiting:
        ASSERT_NO_FATAL_FAILURE(wayout::stopWaiting(window));
        testenv::runUntilIdle();
        break;
    }
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::runUntilIdle();
}

// Releases a request the simulator holds and waits until the simulator has
// acted on it (`acted`, read from its state): the client gave up on it
// already, so no network activity of the app tells when that is.
inline void releaseUntilActed(StoreSim& sim, const std::function<bool()>& acted) {
    sim.release();
    ASSERT_TRUE(testenv::runUntil(acted)) << "the simulator did not act on the held request";
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
}

// The change sent by `send` to `path` is held past the 40 s time-out (未查到
// or 无法确认 is said) and then made late: the simulator has acted on it once
// `acted` holds.
inline void madeLateAfterNotFound(StoreSim& sim, UIView& window, const std::string& path,
                                  const std::function<void()>& send, const std::function<bool()>& acted) {
    sim.overridePath(path, {{"delayMs", 600000}, {"times", 1}});
    send();
    ASSERT_TRUE(testenv::runUntil([&] { return !sim.requestsTo(path).empty(); }));
    endWait(End::TimeOut, window);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(MCChangeOutcome::kMessageSeconds + 1);
    testenv::runUntilIdle();
    releaseUntilActed(sim, acted);
}

// The check before a corrected update found the earlier one made: the busy
// HUD says so for its time, and only then is the correction sent.
inline void noteBeforeTheCorrection() {
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(MCChangeOutcome::kMessageSeconds);
}

// Lets the messages of the outcome show and go.
inline void settle() {
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(MCChangeOutcome::kMessageSeconds + 1);
    testenv::runUntilIdle();
}

// After a lost answer the request may still arrive: a send that would make a
// creation twice asks first. Answers 继续 when the question shows; true when
// it was asked.
inline bool continueIfAsked(UIView& window) {
    EXPECT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(1);
    if (!uitest::findViewWithText(window, MCChangeOutcome::kMayArriveQuestion)) return false;
    UIButton* go = uitest::findButtonWithTitle(window, "继续");
    if (!go) return false;
    uitest::tap(*go);
    return true;
}

} // namespace unknownoutcome
