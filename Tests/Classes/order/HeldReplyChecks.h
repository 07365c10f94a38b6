#pragma once
// Checks for a request whose reply the store simulator holds back
// (overridePath with "delayMs", then release): the busy HUD of a request that
// changes something covers the whole window, so a tap anywhere on the screen,
// its navigation bar included, lands on the HUD and nothing acts.

#include "Platform/Foundation/Json.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Tests/support/StoreSim.h"
#include "Tests/support/TestEnvironment.h"
#include "Tests/support/UITestDriver.h"

#include <memory>
#include <string>

namespace heldreply {

// Taps the view through the hit testing of its window; true when the touch
// landed on a HUD instead of the view.
inline bool tapLandsOnHud(const UIView& view) {
    for (UIView* v = uitest::tap(view); v; v = v->superview())
        if (dynamic_cast<ProgressHud*>(v)) return true;
    return false;
}

// Runs the app until the simulator has received `count` requests to the path.
inline bool waitForRequests(const StoreSim& sim, const std::string& path, size_t count = 1) {
    return testenv::runUntil([&] { return sim.requestsTo(path).size() >= count; });
}

// The latest HUD that showed the text (among all its texts), or nothing.
inline std::shared_ptr<ProgressHud::LogEntry> hudThatShowed(const std::string& text) {
    const auto& log = ProgressHud::log();
    for (auto it = log.rbegin(); it != log.rend(); ++it)
        for (const auto& t : (*it)->texts)
            if (t == text) return *it;
    return nullptr;
}

} // namespace heldreply
