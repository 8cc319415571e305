// PlayerClock: a media timeline driven by the run loop's clock.
//
// The playing position is an anchor (a media time and kit::clock().monotonicNow()
// reading when it was set) moved forward by the rate as the clock moves. So a
// test that advances a ManualClock by 10 s sees the position 10 s further at
// rate 1, and the desktop host's system clock keeps it in step with the audio
// device. A paused clock (rate 0) returns its anchor exactly, so a seek reads
// back the very time it was given. Main-thread type.
#pragma once

#include "kit/media/MediaTime.h"

#include <optional>

namespace kit {

class PlayerClock {
public:
    MediaTime time() const;
    // Moves the position; the clock keeps its rate.
    void setTime(const MediaTime&);
    double rate() const { return m_rate; }
    // Changes the rate from now on, keeping the current position.
    void setRate(double rate);
    // Clock seconds until `target` is reached at the current rate; nullopt
    // when it never will be (paused, or moving away from it).
    std::optional<double> secondsUntil(const MediaTime& target) const;

private:
    MediaTime m_anchor = MediaTime::zero();
    double m_anchorClock = 0;
    double m_rate = 0;
};

} // namespace kit
