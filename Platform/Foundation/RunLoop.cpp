/*
 * Runs queued and timed callbacks in order against a clock that is either steady or moved by hand.
 * Work enters through async() or at(), which call the wake handler so that a driver can react; it
 * leaves through drainAsync() and runOneDue(), the building blocks of advance() and
 * runUntilIdle(). mutex_ protects the queue and both timer maps, but callbacks run with the loop's
 * own lock released, so they may schedule or cancel freely.
 */
#include "Platform/Foundation/RunLoop.h"

#include <thread>

#include <QCoreApplication>
#include <QThread>
#include <cmath>

namespace {
// The first caller's thread is remembered for good, so the first call to main() or isMainThread()
// has to come from the main thread.
const std::thread::id& mainThreadId() {
    static const std::thread::id id = std::this_thread::get_id();
    return id;
}
} // namespace

bool MainQueue::isMainThread() { return std::this_thread::get_id() == mainThreadId(); }

RunLoop& RunLoop::main() {
    static RunLoop* loop = [] {
        mainThreadId();
        // Never deleted, so the loop remains usable while other statics are destroyed at exit.
        return new RunLoop();
    }();
    return *loop;
}

RunLoop::RunLoop() : epoch_(std::chrono::steady_clock::now()) {}

std::int64_t RunLoop::toNanos(double seconds) {
    // Written as a negation so that NaN also gives 0, along with zero and negative delays.
    if (!(seconds > 0)) return 0;
    return static_cast<std::int64_t>(std::llround(seconds * 1e9));
}

std::int64_t RunLoop::nowNanos() const {
    if (manual_) return manualNow_;
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - epoch_).count();
}

double RunLoop::now() const { return static_cast<double>(nowNanos()) / 1e9; }

void RunLoop::useManualClock() {
    std::lock_guard lock(mutex_);
    if (manual_) return;
    // Must precede setting manual_, because nowNanos() picks its clock by that flag; time then
    // carries on from the current reading.
    manualNow_ = nowNanos();
    manual_ = true;
}

void RunLoop::useSteadyClock() {
    std::lock_guard lock(mutex_);
    if (!manual_) return;
    // Keep time monotonic: the steady epoch is moved so that now() continues.
    epoch_ = std::chrono::steady_clock::now() - std::chrono::nanoseconds(manualNow_);
    manual_ = false;
}

void RunLoop::async(Callback fn) {
    if (!fn) return;
    {
        std::lock_guard lock(mutex_);
        asyncQueue_.push_back(std::move(fn));
    }
    wake();
}

RunLoop::TaskId RunLoop::after(double delay, Callback fn, RunLoopMode mode) {
    return at(nowNanos() + toNanos(delay), std::move(fn), mode);
}

RunLoop::TaskId RunLoop::at(std::int64_t dueNanos, Callback fn, RunLoopMode mode) {
    TaskId id;
    {
        std::lock_guard lock(mutex_);
        id = nextId_++;
        // The sequence number keeps keys unique and makes entries due at the same nanosecond run
        // in the order they were scheduled.
        Key key{dueNanos, nextSeq_++};
        scheduled_.emplace(key, Entry{id, std::move(fn), mode});
        // Lets cancel() find an entry by id; scheduled_ and keys_ must always change together.
        keys_.emplace(id, key);
    }
    wake();
    return id;
}

void RunLoop::cancel(TaskId id) {
    std::lock_guard lock(mutex_);
    auto it = keys_.find(id);
    // An id that has fired or was cancelled is no longer here, so cancelling it again does
    // nothing.
    if (it == keys_.end()) return;
    scheduled_.erase(it->second);
    keys_.erase(it);
}

bool RunLoop::isScheduled(TaskId id) const {
    std::lock_guard lock(mutex_);
    return keys_.count(id) != 0;
}

void RunLoop::setWakeHandler(std::function<void()> wake) {
    std::lock_guard lock(mutex_);
    wake_ = std::move(wake);
}

void RunLoop::wake() {
    std::function<void()> w;
    {
        std::lock_guard lock(mutex_);
        // Copied so that the handler runs outside this lock and may even replace itself.
        w = wake_;
    }
    if (w) w();
}

void RunLoop::setTracking(bool tracking) {
    tracking_ = tracking;
    // Default-mode entries held back during tracking may be due now, so the driver has to look
    // again.
    if (!tracking) wake();
}

bool RunLoop::hasPendingAsync() const {
    std::lock_guard lock(mutex_);
    return !asyncQueue_.empty();
}

int RunLoop::drainAsync() {
    int ran = 0;
    for (;;) {
        Callback fn;
        {
            std::lock_guard lock(mutex_);
            // Tested anew each round, so work queued by a callback runs in the same drain.
            if (asyncQueue_.empty()) break;
            fn = std::move(asyncQueue_.front());
            asyncQueue_.pop_front();
        }
        fn();
        ++ran;
    }
    return ran;
}

// Runs the earliest entry due at or before `limit`; default-mode entries wait
// while tracking. In manual mode the clock is set to the entry's due time first.
bool RunLoop::runOneDue(std::int64_t limit) {
    Callback fn;
    {
        std::lock_guard lock(mutex_);
        auto it = scheduled_.begin();
        while (it != scheduled_.end() && tracking_ && it->second.mode == RunLoopMode::Default) ++it;
        // The map is sorted by due time, so if the first eligible entry lies beyond the limit, so
        // do the rest.
        if (it == scheduled_.end() || it->first.first > limit) return false;
        // Only moves forward: an overdue entry runs at the current time.
        if (manual_ && it->first.first > manualNow_) manualNow_ = it->first.first;
        fn = std::move(it->second.fn);
        // Removed before the call, so inside its own callback the entry no longer counts as
        // scheduled.
        keys_.erase(it->second.id);
        scheduled_.erase(it);
    }
    fn();
    return true;
}

void RunLoop::advance(double seconds) {
    // The steady clock cannot be pushed, so seconds is ignored and only work already due runs.
    if (!manual_) {
        runUntilIdle();
        return;
    }
    // From 0 with entries at 1 s and 3 s, advance(2) fires the first with the clock at 1 s, then
    // stops at 2 s with the second still waiting.
    const std::int64_t target = manualNow_ + toNanos(seconds);
    drainAsync();
    while (runOneDue(target)) drainAsync();
    if (manualNow_ < target) manualNow_ = target;
    // A callback may have moved the clock past target with blockFor(), so one more pass runs what
    // fell due.
    drainAsync();
    while (runOneDue(manualNow_)) drainAsync();
}

void RunLoop::blockFor(double seconds) {
    if (seconds <= 0) return;
    if (manual_) {
        std::lock_guard lock(mutex_);
        manualNow_ += toNanos(seconds);
        return;
    }
    std::this_thread::sleep_for(std::chrono::nanoseconds(toNanos(seconds)));
}

int RunLoop::runUntilIdle() {
    int ran = 0;
    for (;;) {
        int step = drainAsync();
        // The time is read again each round, so entries that fall due while callbacks run are
        // included.
        while (runOneDue(nowNanos())) {
            ++step;
            step += drainAsync();
        }
        ran += step;
        // Only a pass that ran nothing shows that the loop is idle.
        if (step == 0) break;
    }
    return ran;
}

bool RunLoop::runUntil(const std::function<bool()>& cond, double wallBoundSeconds) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::nanoseconds(toNanos(wallBoundSeconds));
    for (;;) {
        runUntilIdle();
        // Tested before the deadline, so the condition is checked at least once even with a bound
        // of 0.
        if (cond()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread()) {
            // Handles Qt events for at most about 5 ms, so that cond() and the deadline are
            // checked often.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        } else {
            std::this_thread::yield();
        }
    }
}

std::optional<double> RunLoop::secondsUntilNextDue() const {
    std::lock_guard lock(mutex_);
    if (!asyncQueue_.empty()) return 0.0;
    for (const auto& [key, entry] : scheduled_) {
        // The same rule as in runOneDue(); otherwise a driver would be told 0 for an entry that
        // cannot fire yet.
        if (tracking_ && entry.mode == RunLoopMode::Default) continue;
        double s = static_cast<double>(key.first - nowNanos()) / 1e9;
        return s < 0 ? 0.0 : s;
    }
    return std::nullopt;
}

// The id and sequence counters run on, so a TaskId from before the reset cannot cancel a later
// entry. The clock mode and the wake handler stay as they are.
void RunLoop::resetForTesting() {
    std::lock_guard lock(mutex_);
    asyncQueue_.clear();
    scheduled_.clear();
    keys_.clear();
    manualNow_ = 0;
    tracking_ = false;
}
