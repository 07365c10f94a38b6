/*
 * Pumps the main run loop inside Qt's event loop: wake-ups and timer timeouts both lead to pump(),
 * which drains due work and then re-arms the timer.
 */
#include "Platform/Foundation/RunLoopQtDriver.h"

#include "Platform/Foundation/RunLoop.h"

#include <QMetaObject>
#include <cmath>

RunLoopQtDriver::RunLoopQtDriver(QObject* parent) : QObject(parent) {
    RunLoop::main().useSteadyClock();
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &RunLoopQtDriver::pump);
    RunLoop::main().setWakeHandler([this] {
        // Queued, so pump() runs later on this object's thread, whichever thread called the
        // handler.
        QMetaObject::invokeMethod(this, &RunLoopQtDriver::pump, Qt::QueuedConnection);
    });
    QMetaObject::invokeMethod(this, &RunLoopQtDriver::pump, Qt::QueuedConnection);
}

RunLoopQtDriver::~RunLoopQtDriver() { RunLoop::main().setWakeHandler(nullptr); }

void RunLoopQtDriver::pump() {
    if (pumping_) return; // a callback that spins a nested Qt loop must not re-enter
    pumping_ = true;
    RunLoop::main().runUntilIdle();
    pumping_ = false;
    arm();
}

void RunLoopQtDriver::arm() {
    auto next = RunLoop::main().secondsUntilNextDue();
    if (!next) {
        timer_.stop();
        return;
    }
    // Rounded up: 0.4 ms becomes 1, as 0 would fire before the entry is due.
    int ms = static_cast<int>(std::ceil(*next * 1000.0));
    timer_.start(ms < 0 ? 0 : ms);
}
