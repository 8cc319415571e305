// Animation: the values behind View::animate, animateSpring and transition.
//
// A view's model values (frame, alpha, ...) change at once when an animation
// block sets them, so code that reads them afterwards sees the end state.
// Each property the block changed also gets a PropertyAnimation that moves
// its presentation value from the value on screen when the block ran to the
// new model value: nothing moves during the delay, then the value follows
// the curve (ease in/out, ease in, ease out, linear, or a damped spring) for
// the duration, with repeat and auto-reverse. Presentation values are worked
// out from kit::clock() when asked for, so a renderer, a screenshot or a test
// with a manual clock sees the state at that moment; a frame holds one
// moment while it is drawn (ShownMoment). The engine that records
// blocks and ends animations lives in Animation.cpp, next to View.
#pragma once

#include "kit/base/OnceCallback.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace kit {

class View;

enum class AnimatedProperty : uint8_t { Center, Bounds, Transform, Alpha, BackgroundColor, CornerRadius, Opacity };

// When an animation moves and how far along it is.
struct AnimationTiming {
    double begin = 0; // clock time when it starts moving (its delay is over)
    double duration = 0; // one pass
    unsigned options = 0; // AnimationOptions: curve, Repeat, Autoreverse
    bool spring = false;
    double damping = 1; // spring damping ratio, 1 = no overshoot
    double initialVelocity = 0; // spring: whole distances per second at the start

    // Clock time when it has run its course (infinity while it repeats).
    double end() const;
    // Progress at `now`: 0 before it begins, 1 once it ended; a spring may
    // pass 1 on its way.
    double progress(double now) const;
};

// The curve of the options (ease in/out, ease in, ease out, linear) at t in 0…1.
double curveProgress(unsigned options, double t);
// A damped spring that settles at 1 by t = 1.
double springProgress(double damping, double initialVelocity, double t);

// A property's value as up to six numbers (point, rect, transform, colour, scalar).
struct AnimatedValue {
    std::array<double, 6> numbers {};
    bool operator==(const AnimatedValue&) const = default;
};
AnimatedValue interpolate(const AnimatedValue& from, const AnimatedValue& to, double progress);

// What one animate() call shares between the properties it changed: its
// completion, run once when the last of them ends (finished = false when any
// was replaced or removed first).
struct AnimationGroup {
    OnceCallback<void(bool finished)> completion; // must run unless the animation repeats
    std::vector<std::pair<std::weak_ptr<View>, AnimatedProperty>> members;
    int live = 0;
    bool interrupted = false;
    bool done = false;
};

struct PropertyAnimation {
    AnimatedProperty property;
    AnimatedValue from;
    AnimatedValue to;
    AnimationTiming timing;
    std::shared_ptr<AnimationGroup> group;
};

// True while any view has a property animation or any layer a transition
// still to finish: the desktop host redraws at the display's rate then and
// idles otherwise.
bool animationsRunning();
// The views with a property animation now (what moves, fades or changes
// colour on screen), and whether any layer has a transition still to finish.
std::vector<std::shared_ptr<View>> animatedViewsNow();
bool transitionsRunning();

// The moment views are shown at: the clock's now, or the moment a frame
// holds while it is drawn. A frame measures where moving views are, draws
// them and notes where they were for the next frame at one moment, however
// long drawing takes on a busy machine; else a view drawn early in a frame
// and noted after a slow part of it leaves pixels no later frame redraws.
double shownNow();
double shownMonotonicNow();

// Holds the clock's moment for the calling thread while it lives (nested
// ones keep the outer moment).
class ShownMoment {
public:
    ShownMoment();
    ~ShownMoment();
    ShownMoment(const ShownMoment&) = delete;
    ShownMoment& operator=(const ShownMoment&) = delete;

private:
    bool m_holds;
};

} // namespace kit
