// Clock: where "now" comes from for the run loop, timers and dates.
//
// A clock has two times. now() is the wall clock, seconds since 1970-01-01
// UTC: dates, "today" and time stamps read it, and it jumps when the system
// date is changed. monotonicNow() only moves forward at a steady rate from an
// arbitrary start: the run loop's delays and timers and every measured
// duration (animations, touches, playback) read it, so changing the date moves
// no pending timer. The app reads both only through kit::clock(). Normally
// that is the system clock; tests install a ManualClock, which drives both:
// advance() (and the run loop's runFor()) moves both, set() moves the wall
// clock alone, as a change of the system date does.
#pragma once

#include <atomic>
#include <memory>

namespace kit {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since 1970-01-01 00:00:00 UTC.
    virtual double now() const = 0;
    // Seconds from an arbitrary start; never jumps, never goes back.
    virtual double monotonicNow() const = 0;
    // True when time only moves when told to (tests).
    virtual bool isManual() const { return false; }
};

class SystemClock final : public Clock {
public:
    double now() const override;
    double monotonicNow() const override;
};

// A clock that stands still until advance() or set() moves it.
class ManualClock final : public Clock {
public:
    explicit ManualClock(double start = 1590969600.0 /* 2020-06-01 00:00:00 UTC */);
    double now() const override { return m_now.load(); }
    double monotonicNow() const override { return m_monotonic.load(); }
    bool isManual() const override { return true; }
    // Sets the wall clock only (a change of the system date): timers stay put.
    void set(double secondsSince1970) { m_now.store(secondsSince1970); }
    // Lets `seconds` pass (not negative): moves both clocks.
    void advance(double seconds);

private:
    std::atomic<double> m_now;
    std::atomic<double> m_monotonic { 1000.0 };
};

// The clock in force. Never null.
Clock& clock();
// Installs a clock (tests); nullptr restores the system clock.
void setClock(std::shared_ptr<Clock>);

} // namespace kit
