#pragma once
// Timers on the main run loop. A scheduled timer is kept alive by the run loop
// until it is invalidated (a one-shot timer invalidates itself after firing),
// as on the phone; holders keep a shared_ptr and call invalidate() when done.
// A repeating timer fires once per period crossed, at start + n * interval.

#include "Platform/Foundation/RunLoop.h"

#include <functional>
#include <memory>

class NSTimer : public std::enable_shared_from_this<NSTimer> {
public:
    using Block = std::function<void(NSTimer&)>;

    // Made and added to the main run loop in the default mode.
    static std::shared_ptr<NSTimer> scheduledTimerWithTimeInterval(double interval, bool repeats, Block block);
    // Made but not yet scheduled: add it with addToRunLoop().
    static std::shared_ptr<NSTimer> timerWithTimeInterval(double interval, bool repeats, Block block);

    void addToRunLoop(RunLoopMode mode = RunLoopMode::Default);
    // Fires the block now; a one-shot timer is invalidated by it, a repeating
    // one keeps its schedule.
    void fire();
    void invalidate();
    bool isValid() const { return valid_; }
    double timeInterval() const { return interval_; }
    bool repeats() const { return repeats_; }
    RunLoopMode mode() const { return mode_; }

    NSTimer(double interval, bool repeats, Block block);
    ~NSTimer();

private:
    void scheduleAt(std::int64_t due);
    void onFire(std::int64_t due);
    std::int64_t dueOfPeriod(std::int64_t n) const;

    double interval_;
    bool repeats_;
    Block block_;
    bool valid_ = true;
    bool scheduled_ = false;
    RunLoopMode mode_ = RunLoopMode::Default;
    RunLoop::TaskId task_ = 0;
    std::int64_t start_ = 0;   // when the timer was added
    std::int64_t period_ = 0;  // periods counted from start_
    std::shared_ptr<NSTimer> selfRetain_;
};

// A per-frame callback at a fixed frame rate on the run loop's clock.
class CADisplayLink : public std::enable_shared_from_this<CADisplayLink> {
public:
    using Block = std::function<void(CADisplayLink&)>;
    static constexpr double kFramesPerSecond = 60.0;

    static std::shared_ptr<CADisplayLink> displayLinkWithTarget(Block block);
    void addToRunLoop(RunLoopMode mode = RunLoopMode::Common);
    void invalidate();
    bool isValid() const { return timer_ && timer_->isValid(); }
    void setPaused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }
    // Time of the last frame on the run loop's clock, and the frame length.
    double timestamp() const { return timestamp_; }
    double duration() const { return 1.0 / kFramesPerSecond; }

    explicit CADisplayLink(Block block) : block_(std::move(block)) {}
    ~CADisplayLink();

private:
    Block block_;
    std::shared_ptr<NSTimer> timer_;
    bool paused_ = false;
    double timestamp_ = 0;
};
