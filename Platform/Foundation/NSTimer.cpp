#include "Platform/Foundation/NSTimer.h"

#include <algorithm>

NSTimer::NSTimer(double interval, bool repeats, Block block)
    : interval_(interval), repeats_(repeats), block_(std::move(block)) {
    // As on the phone, a non-positive interval means a tiny one.
    if (!(interval_ > 0)) interval_ = 0.0001;
}

NSTimer::~NSTimer() {
    if (task_) RunLoop::main().cancel(task_);
}

std::shared_ptr<NSTimer> NSTimer::timerWithTimeInterval(double interval, bool repeats, Block block) {
    return std::make_shared<NSTimer>(interval, repeats, std::move(block));
}

std::shared_ptr<NSTimer> NSTimer::scheduledTimerWithTimeInterval(double interval, bool repeats, Block block) {
    auto t = timerWithTimeInterval(interval, repeats, std::move(block));
    t->addToRunLoop(RunLoopMode::Default);
    return t;
}

void NSTimer::addToRunLoop(RunLoopMode mode) {
    if (!valid_ || scheduled_) return;
    mode_ = mode;
    scheduled_ = true;
    selfRetain_ = shared_from_this();
    start_ = RunLoop::main().nowNanos();
    period_ = 1;
    scheduleAt(dueOfPeriod(period_));
}

void NSTimer::scheduleAt(std::int64_t due) {
    std::weak_ptr<NSTimer> weak = weak_from_this();
    task_ = RunLoop::main().at(due, [weak, due] {
        if (auto self = weak.lock()) self->onFire(due);
    }, mode_);
}

void NSTimer::onFire(std::int64_t due) {
    task_ = 0;
    if (!valid_) return;
    auto keep = shared_from_this();
    if (repeats_) {
        // Periods are counted from the start, never from "now", so a long
        // advance crosses every period once and frames do not drift; periods
        // already past (the loop was busy or tracking) are skipped, as on the
        // phone.
        (void)due;
        const std::int64_t now = RunLoop::main().nowNanos();
        do {
            ++period_;
        } while (dueOfPeriod(period_) <= now);
        scheduleAt(dueOfPeriod(period_));
    }
    if (block_) {
        auto block = block_; // the block may invalidate us and drop block_
        block(*this);
    }
    if (!repeats_) invalidate();
}

std::int64_t NSTimer::dueOfPeriod(std::int64_t n) const {
    return start_ + RunLoop::toNanos(static_cast<double>(n) * interval_);
}

void NSTimer::fire() {
    if (!valid_) return;
    auto keep = shared_from_this();
    if (block_) {
        auto block = block_;
        block(*this);
    }
    if (!repeats_) invalidate();
}

void NSTimer::invalidate() {
    if (!valid_) return;
    valid_ = false;
    if (task_) RunLoop::main().cancel(task_);
    task_ = 0;
    block_ = nullptr;
    auto release = std::move(selfRetain_); // may destroy *this at scope end
    selfRetain_.reset();
}

std::shared_ptr<CADisplayLink> CADisplayLink::displayLinkWithTarget(Block block) {
    return std::make_shared<CADisplayLink>(std::move(block));
}

void CADisplayLink::addToRunLoop(RunLoopMode mode) {
    if (timer_) return;
    std::weak_ptr<CADisplayLink> weak = weak_from_this();
    timer_ = NSTimer::timerWithTimeInterval(1.0 / kFramesPerSecond, true, [weak](NSTimer&) {
        auto self = weak.lock();
        if (!self || self->paused_) return;
        self->timestamp_ = RunLoop::main().now();
        auto block = self->block_;
        if (block) block(*self);
    });
    timer_->addToRunLoop(mode);
}

void CADisplayLink::invalidate() {
    if (timer_) timer_->invalidate();
    block_ = nullptr;
}

CADisplayLink::~CADisplayLink() {
    if (timer_) timer_->invalidate();
}
