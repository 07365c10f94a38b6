#pragma once
// The test harness: every test executable links Tests/support, whose main()
// starts a Qt application on the offscreen platform, pins the clock (manual),
// the time zone, the locale and the data directory (a fresh temporary folder
// per executable), loads the one fixed font, and resets the process-wide
// state between tests.

#include <functional>
#include <string>

namespace testenv {

// The temporary data directory of this test executable.
const std::string& dataDirectory();

// Registers a reset to run before every test (singletons register theirs).
void addResetHook(std::function<void()> hook);

// Resets every app and platform singleton (SingletonResets.cpp); the harness
// calls it before each test.
void resetSingletons();

// Shorthands for driving the main run loop.
void advance(double seconds);
void runUntilIdle();
bool runUntil(const std::function<bool()>& cond, double wallBoundSeconds = 10.0);

} // namespace testenv
