// Clock: where "now" comes from for the run loop, timers and dates.
//
// The app reads wall time only through kit::clock(). Normally that is the
// system clock; tests install a ManualClock and move it forward with the run
// loop's runFor(), so "after 5 seconds" or "59 versus 60 minutes" are tested
// without waiting. Times are seconds since 1970-01-01 UTC as double.
#pragma once

#include <atomic>
#include <memory>

namespace kit {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since 1970-01-01 00:00:00 UTC.
    virtual double now() const = 0;
    // True when time only moves when told to (tests).
    virtual bool isManual() const { return false; }
};

class SystemClock final : public Clock {
public:
    double now() const override;
};

// A clock that stands still until advance() or set() moves it.
class ManualClock final : public Clock {
public:
    explicit ManualClock(double start = 1590969600.0 /* 2020-06-01 00:00:00 UTC */);
    double now() const override { return m_now.load(); }
    bool isManual() const override { return true; }
    void set(double secondsSince1970) { m_now.store(secondsSince1970); }
    void advance(double seconds) { m_now.store(m_now.load() + seconds); }

private:
    std::atomic<double> m_now;
};

// The clock in force. Never null.
Clock& clock();
// Installs a clock (tests); nullptr restores the system clock.
void setClock(std::shared_ptr<Clock>);

} // namespace kit
