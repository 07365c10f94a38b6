/*
 * Runs timers, delayed calls, queued blocks and display links on the main run loop under a manual
 * clock. A test schedules work, then moves time with advance, which runs what falls due along the
 * way on the calling thread, so captured locals can be checked right after it returns. Repeating
 * timers and links are invalidated before a test ends because their callbacks refer to its locals.
 */
#include "Platform/Foundation/NSTimer.h"
#include "Platform/Foundation/RunLoop.h"
#include "Tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

TEST(RunLoop, SixtyTickCountdownFinishesInOneAdvance) {
    std::vector<int> ticks;
    double lastAt = -1;
    int remaining = 60;
    auto timer = NSTimer::scheduledTimerWithTimeInterval(1.0, true, [&](NSTimer& t) {
        ticks.push_back(remaining);
        lastAt = RunLoop::main().now();
        // The value is recorded before the decrement, so the ticks read 60 down to 1, and the
        // sixtieth call stops the timer from inside its own callback.
        if (--remaining == 0) t.invalidate();
    });
    testenv::advance(60);
    ASSERT_EQ(ticks.size(), 60u);
    for (int i = 0; i < 60; ++i) EXPECT_EQ(ticks[i], 60 - i);
    // This compares an absolute time, so it holds only when the clock reads 0 as the test starts.
    EXPECT_DOUBLE_EQ(lastAt, 60.0);
    EXPECT_FALSE(timer->isValid());
}

TEST(RunLoop, TimersAndDelayedCallsInterleaveInTimeOrder) {
    std::vector<std::string> log;
    auto rep = NSTimer::scheduledTimerWithTimeInterval(1.0, true, [&](NSTimer&) {
        // The time is logged in tenths, cut to an integer: a firing at 2.0 gives "t@20". The other
        // labels are fixed text, so their place in the log is what gets checked.
        log.push_back("t@" + std::to_string(static_cast<int>(RunLoop::main().now() * 10)));
    });
    MainQueue::after(0.5, [&] { log.push_back("a@5"); });
    MainQueue::after(2.5, [&] {
        log.push_back("b@25");
        // Scheduled by a firing callback and due within the same advance.
        MainQueue::after(0.2, [&] { log.push_back("c@27"); });
    });
    MainQueue::async([&] { log.push_back("async"); });
    testenv::advance(3.0);
    rep->invalidate();
    std::vector<std::string> want = {"async", "a@5", "t@10", "t@20", "b@25", "c@27", "t@30"};
    EXPECT_EQ(log, want);
}

TEST(RunLoop, InvalidationFromInsideCallbacks) {
    int a = 0, b = 0;
    std::shared_ptr<NSTimer> other;
    auto first = NSTimer::scheduledTimerWithTimeInterval(1.0, true, [&](NSTimer& self) {
        ++a;
        if (a == 2) {
            self.invalidate();
            other->invalidate(); // due half a second later, must not fire
        }
    });
    // The first callback captures this variable by reference, so it may be assigned after that
    // timer is made, as long as no time has passed yet.
    other = NSTimer::scheduledTimerWithTimeInterval(2.5, true, [&](NSTimer&) { ++b; });
    testenv::advance(10);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 0);
    EXPECT_FALSE(first->isValid());
}

TEST(RunLoop, OneShotTimerFiresOnceAndCancelledCallDoesNot) {
    int fired = 0, cancelled = 0;
    auto t = NSTimer::scheduledTimerWithTimeInterval(0.3, false, [&](NSTimer&) { ++fired; });
    auto id = MainQueue::after(0.3, [&] { ++cancelled; });
    RunLoop::main().cancel(id);
    testenv::advance(0.29);
    EXPECT_EQ(fired, 0);
    testenv::advance(5);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(cancelled, 0);
    EXPECT_FALSE(t->isValid());
}

TEST(RunLoop, DefaultModeTimersWaitWhileTracking) {
    int def = 0, common = 0;
    auto d = NSTimer::scheduledTimerWithTimeInterval(1.0, true, [&](NSTimer&) { ++def; });
    auto c = NSTimer::timerWithTimeInterval(1.0, true, [&](NSTimer&) { ++common; });
    c->addToRunLoop(RunLoopMode::Common);
    RunLoop::main().setTracking(true);
    testenv::advance(3);
    EXPECT_EQ(def, 0);
    EXPECT_EQ(common, 3);
    // Periods 1, 2 and 3 passed while tracking, yet they collapse into one late firing instead of
    // three.
    RunLoop::main().setTracking(false);
    testenv::runUntilIdle();
    EXPECT_EQ(def, 1); // the overdue period fires once when tracking ends
    d->invalidate();
    c->invalidate();
}

TEST(RunLoop, WorkFromAnotherThreadComesBackToTheMainQueue) {
    bool onMain = false;
    std::thread worker([&] { MainQueue::async([&] { onMain = MainQueue::isMainThread(); }); });
    // Joining first means the block is already queued before the main thread starts to wait for
    // it.
    worker.join();
    EXPECT_TRUE(testenv::runUntil([&] { return onMain; }, 2));
}

TEST(RunLoop, DisplayLinkTicksPerFrame) {
    int frames = 0;
    auto link = CADisplayLink::displayLinkWithTarget([&](CADisplayLink&) { ++frames; });
    link->addToRunLoop();
    testenv::advance(1.0);
    EXPECT_EQ(frames, 60);
    link->setPaused(true);
    testenv::advance(1.0);
    EXPECT_EQ(frames, 60);
    link->invalidate();
}

TEST(RunLoop, BlockingMovesTheManualClockAndRunsNothingMeanwhile) {
    auto& loop = RunLoop::main();
    std::vector<double> fired;
    loop.after(0.010, [&] { fired.push_back(loop.now()); });
    const double start = loop.now();
    loop.blockFor(0.020);
    EXPECT_DOUBLE_EQ(loop.now() - start, 0.020);
    EXPECT_TRUE(fired.empty());   // a sleeping thread runs nothing
    loop.blockFor(-1);            // nothing to wait for
    EXPECT_DOUBLE_EQ(loop.now() - start, 0.020);
    loop.runUntilIdle();          // what fell due runs when the loop runs again
    ASSERT_EQ(fired.size(), 1u);
    // The callback reads the clock when it runs, so it sees 0.020 and not its due time of 0.010.
    EXPECT_DOUBLE_EQ(fired[0] - start, 0.020);
}
