#pragma once
// The main run loop: the main queue, timers, delayed calls and the clock.
//
// Everything that happens "later" in the app goes through here, so time is
// one thing: the program drives the loop from Qt's event loop with the steady
// clock; tests switch to a manual clock and move it with advance(), which fires
// everything that falls due in time order. Nothing in the project sleeps to
// wait.
//
// Threading: async() may be called from any thread (worker queues post their
// answers back with it). Everything else belongs to the main thread.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <deque>

enum class RunLoopMode { Default, Common };

class RunLoop {
public:
    using Callback = std::function<void()>;
    using TaskId = std::uint64_t;

    static RunLoop& main();

    // --- the clock -------------------------------------------------------
    // Seconds since the loop's epoch. Manual clock: moves only by advance().
    double now() const;
    void useManualClock();
    void useSteadyClock();
    bool isManualClock() const { return manual_; }

    // --- the main queue --------------------------------------------------
    // FIFO; safe from any thread.
    void async(Callback fn);
    // Runs fn once `delay` seconds from now (on the loop's clock). Main thread.
    TaskId after(double delay, Callback fn, RunLoopMode mode = RunLoopMode::Common);
    // Schedules at an absolute time on the loop's clock (used by repeating timers
    // so that a period is never lost to rounding).
    TaskId at(std::int64_t dueNanos, Callback fn, RunLoopMode mode);
    void cancel(TaskId id);
    bool isScheduled(TaskId id) const;

    // --- driving ---------------------------------------------------------
    // Manual clock: moves time forward, firing due work in time order; queued
    // async work runs after each firing and at the end.
    void advance(double seconds);
    // Runs queued async work and everything already due, until nothing is left.
    // Returns how many callbacks ran.
    int runUntilIdle();
    // Runs the loop (and Qt's events, for network replies) until cond() holds or
    // `wallBoundSeconds` of real time have passed. The manual clock does not move.
    bool runUntil(const std::function<bool()>& cond, double wallBoundSeconds = 5.0);
    // Seconds until the next scheduled entry may fire, if any (program driver).
    std::optional<double> secondsUntilNextDue() const;
    bool hasPendingAsync() const;

    // Tracking (a finger is dragging a scroll view): default-mode entries wait.
    void setTracking(bool tracking);
    bool isTracking() const { return tracking_; }

    // Called from any thread when new work arrives (the Qt driver re-arms itself).
    void setWakeHandler(std::function<void()> wake);

    std::int64_t nowNanos() const;
    static std::int64_t toNanos(double seconds);

    // Blocks the calling (main) thread for `seconds`, as a thread sleep does:
    // nothing scheduled runs meanwhile. Steady clock: a real sleep. Manual
    // clock: the clock moves on by `seconds` at once, firing nothing; what
    // fell due runs at the next advance() or runUntilIdle().
    void blockFor(double seconds);

    // Test-only: drops every queued and scheduled callback, resets the manual
    // clock to 0 and leaves tracking.
    void resetForTesting();

private:
    RunLoop();
    struct Entry {
        TaskId id;
        Callback fn;
        RunLoopMode mode;
    };
    using Key = std::pair<std::int64_t, std::uint64_t>; // due, sequence
    bool runOneDue(std::int64_t limit);
    int drainAsync();
    void wake();

    mutable std::recursive_mutex mutex_;
    std::deque<Callback> asyncQueue_;
    std::map<Key, Entry> scheduled_;
    std::map<TaskId, Key> keys_;
    std::uint64_t nextSeq_ = 1;
    TaskId nextId_ = 1;
    bool manual_ = false;
    bool tracking_ = false;
    std::int64_t manualNow_ = 0;
    std::chrono::steady_clock::time_point epoch_;
    std::function<void()> wake_;
};

// Shorthands in the spirit of the phone's main dispatch queue.
namespace MainQueue {
inline void async(RunLoop::Callback fn) { RunLoop::main().async(std::move(fn)); }
inline RunLoop::TaskId after(double seconds, RunLoop::Callback fn) {
    return RunLoop::main().after(seconds, std::move(fn));
}
bool isMainThread();
} // namespace MainQueue
