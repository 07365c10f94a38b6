/*
 * Checks the order, concurrency, cancellation and lifetime of operation queues, and the way back
 * to the main thread. Gates make the threads meet at known points, so that the outcome does not
 * depend on timing. Results written by operations are read after
 * waitUntilAllOperationsAreFinished() or after a gate has opened.
 */
#include "Platform/Foundation/NSOperationQueue.h"
#include "Platform/Foundation/RunLoop.h"
#include "Tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// A one-way gate between threads; waits are bounded so a fault fails the test
// instead of hanging it.
class Gate {
public:
    // The flag is set under the mutex, so a waiter cannot miss the change between testing the flag
    // and going to sleep.
    void open() {
        std::lock_guard lock(m_);
        open_ = true;
        cv_.notify_all();
    }
    // The result is false when ten seconds pass first. The flag is tested before sleeping, so a
    // gate opened earlier lets the caller through at once.
    bool wait() {
        std::unique_lock lock(m_);
        return cv_.wait_for(lock, std::chrono::seconds(10), [&] { return open_; });
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool open_ = false;
};

} // namespace

TEST(NSOperationQueue, SerialQueueRunsInOrderOneAtATime) {
    auto q = NSOperationQueue::serialQueue("serial");
    EXPECT_EQ(q->maxConcurrentOperationCount(), 1);
    std::mutex m;
    std::vector<int> order;
    std::atomic<int> inside{0}, most{0};
    for (int i = 0; i < 200; ++i)
        q->addOperationWithBlock([&, i] {
            int now = ++inside;
            most = std::max(most.load(), now);
            { std::lock_guard lock(m); order.push_back(i); }
            --inside;
        });
    // order is read below without its mutex, which is sound only once the workers have finished
    // with it.
    q->waitUntilAllOperationsAreFinished();
    ASSERT_EQ(order.size(), 200u);
    for (int i = 0; i < 200; ++i) ASSERT_EQ(order[i], i);
    EXPECT_EQ(most.load(), 1);
    EXPECT_EQ(q->operationCount(), 0u);
}

TEST(NSOperationQueue, ConcurrentQueueRunsOperationsTogether) {
    NSOperationQueue q;
    q.setMaxConcurrentOperationCount(2);
    Gate aStarted, bStarted;
    bool aSawB = false, bSawA = false;
    // Each operation opens its own gate and then waits for the other's. Run one after the other,
    // the first would time out and record false.
    q.addOperationWithBlock([&] { aStarted.open(); aSawB = bStarted.wait(); });
    q.addOperationWithBlock([&] { bStarted.open(); bSawA = aStarted.wait(); });
    q.waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(aSawB);
    EXPECT_TRUE(bSawA);
}

TEST(NSOperationQueue, CancelledOperationsNeverRun) {
    auto q = NSOperationQueue::serialQueue();
    Gate started, release;
    std::atomic<int> ran{0};
    // Each operation adds a different power of ten, so the total tells which ones ran: 100001 is
    // the blocker and the later one.
    auto blocker = q->addOperationWithBlock([&] { started.open(); release.wait(); ++ran; });
    auto single = q->addOperationWithBlock([&] { ran += 100; });
    auto a = q->addOperationWithBlock([&] { ran += 1000; });
    auto b = NSBlockOperation::blockOperationWithBlock([&] { ran += 10000; });
    q->addOperation(b);
    // Without this wait the blocker might still be queued when everything is cancelled, and it
    // would never run.
    ASSERT_TRUE(started.wait());
    EXPECT_TRUE(blocker->isExecuting());
    // The running operation counts along with the three waiting ones.
    EXPECT_EQ(q->operationCount(), 4u);
    single->cancel();
    q->cancelAllOperations();
    // Work added after cancelAllOperations() is not affected by it.
    auto later = q->addOperationWithBlock([&] { ran += 100000; });
    release.open();
    q->waitUntilAllOperationsAreFinished();

    // The running blocker was asked to stop but ran to its end.
    EXPECT_EQ(ran.load(), 100001);
    EXPECT_TRUE(blocker->isCancelled());
    // A cancelled operation still ends as finished, so code that waits for it does not hang.
    for (const auto& op : {single, a}) {
        EXPECT_TRUE(op->isCancelled());
        EXPECT_TRUE(op->isFinished());
        EXPECT_FALSE(op->isExecuting());
    }
    EXPECT_TRUE(b->isCancelled() && b->isFinished());
    EXPECT_FALSE(later->isCancelled());
    EXPECT_TRUE(later->isFinished());
}

TEST(NSOperationQueue, AnswerComesBackOnTheMainThread) {
    ASSERT_TRUE(MainQueue::isMainThread());
    bool workedOffMain = false, answeredOnMain = false;
    int answer = 0;
    GlobalQueue::async([&] {
        workedOffMain = !MainQueue::isMainThread();
        int sum = 0;
        for (int i = 1; i <= 100; ++i) sum += i;
        MainQueue::async([&, sum] {
            answeredOnMain = MainQueue::isMainThread();
            answer = sum;
        });
    });
    // The answer needs the main thread, which is this one, so the wait must let main-queue work
    // run instead of just blocking. The answer is set last, after both flags.
    ASSERT_TRUE(testenv::runUntil([&] { return answer != 0; }));
    EXPECT_TRUE(workedOffMain);
    EXPECT_TRUE(answeredOnMain);
    EXPECT_EQ(answer, 5050);
}

TEST(NSOperationQueue, DestroyingAQueueFinishesWhatWasAdded) {
    std::atomic<int> ran{0};
    auto q = NSOperationQueue::serialQueue();
    for (int i = 0; i < 50; ++i) q->addOperationWithBlock([&] { ++ran; });
    // Letting go of the last reference waits for the work, so the blocks can safely refer to the
    // local counter.
    q.reset();
    EXPECT_EQ(ran.load(), 50);
}

TEST(NSOperationQueue, QueueReleasedFromItsOwnOperationStillFinishes) {
    Gate second;
    auto q = NSOperationQueue::serialQueue();
    // The first operation holds the last reference once the test lets go.
    q->addOperationWithBlock([keep = q] {});
    q->addOperationWithBlock([&] { second.open(); });
    // The last reference may now go away on the queue's own worker, where waiting for that same
    // thread to end would never return.
    q.reset();
    EXPECT_TRUE(second.wait());
}

TEST(NSOperationQueue, FailingOperationIsReportedAndTheQueueGoesOn) {
    auto q = NSOperationQueue::serialQueue();
    std::atomic<bool> next{false};
    ::testing::internal::CaptureStderr();
    auto bad = q->addOperationWithBlock([] { throw std::runtime_error("bad record"); });
    q->addOperationWithBlock([&] { next = true; });
    q->addOperation(bad); // a second add is refused
    // Both messages must have been written before the captured text is fetched.
    q->waitUntilAllOperationsAreFinished();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(bad->isFinished());
    EXPECT_TRUE(next);
    EXPECT_NE(err.find("bad record"), std::string::npos) << err;
    EXPECT_NE(err.find("added to a queue twice"), std::string::npos) << err;
}

TEST(NSOperationQueue, RaisingTheLimitStartsWaitingWork) {
    NSOperationQueue q;
    q.setMaxConcurrentOperationCount(1);
    Gate aStarted, bStarted;
    bool aSawB = false;
    q.addOperationWithBlock([&] { aStarted.open(); aSawB = bStarted.wait(); });
    q.addOperationWithBlock([&] { bStarted.open(); });
    // Now the first operation holds the only place and ends just when b has started, so b's start
    // must come from raising the limit and not from a place becoming free.
    ASSERT_TRUE(aStarted.wait());
    // b waits behind a until a second worker is allowed.
    q.setMaxConcurrentOperationCount(2);
    q.waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(aSawB);
}
