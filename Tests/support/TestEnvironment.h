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
// The wall bounds below only end a test whose awaited event never comes (a
// worker thread, the loopback simulator); they are generous because the suite
// runs on loaded machines (two cores, every executable at once, the
// sanitizers), and a run that works returns as soon as the event is there.
bool runUntil(const std::function<bool()>& cond, double wallBoundSeconds = 60.0);

// Runs the network (Qt's events and the main queue, the manual clock standing
// still) until the app is quiet: no request of the HTTP client is under way
// (the push channel's waiting poll aside) and nothing on the main queue is
// due. Every request the app has sent by then has reached the store simulator
// and its answer has been handled, so a check that "nothing was sent" or
// "sent once" that follows can fail. False when it is not quiet within the
// bound (a reply the simulator holds back keeps it busy).
bool runNetworkUntilQuiet(double wallBoundSeconds = 60.0);

// A piece of a test that must run in a process of its own (one killed in the
// middle of a write): registered by name when the test file is loaded, run by
// runChild, which starts this same test executable afresh with the same data
// directory and waits for it. A fork of the test process would copy a process
// with threads (Qt's, the HTTP client's, the sanitizers'), and the child could
// hang for good on a lock one of them held. Returns the child's wait status
// (WIFEXITED, WTERMSIG, ...), or -1 when it could not be started.
using ChildMain = int (*)(const std::string& arg);
bool registerChild(const char* name, ChildMain main);
int runChild(const std::string& name, const std::string& arg);

} // namespace testenv
