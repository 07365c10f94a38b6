#pragma once
// A point in time (seconds since 1970-01-01 00:00 UTC) and the device clock.
//
// "Now" is read only through NSDate::now(). Tests pin it with
// setNowForTesting(); a pinned clock then moves with the run loop's clock
// (RunLoop::main().advance()), so a test that advances the loop by a day sees
// tomorrow. clearNowForTesting() goes back to the system clock.

#include <compare>

class NSDate {
public:
    NSDate() = default; // 1970-01-01 00:00:00 UTC
    static NSDate dateWithTimeIntervalSince1970(double seconds) { return NSDate(seconds); }

    static NSDate now();
    static void setNowForTesting(NSDate date);
    static void clearNowForTesting();

    double timeIntervalSince1970() const { return seconds_; }
    double timeIntervalSinceDate(const NSDate& other) const { return seconds_ - other.seconds_; }
    NSDate dateByAddingTimeInterval(double seconds) const { return NSDate(seconds_ + seconds); }

    auto operator<=>(const NSDate&) const = default;

private:
    explicit NSDate(double s) : seconds_(s) {}
    double seconds_ = 0;
};
