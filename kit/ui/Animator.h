// Animator: the engine behind View's animation calls, inside kit/ui.
//
// run() records what an animation block changes: the first time a block
// sets a property of a view, the value on screen then (its presentation
// value) is kept; when the block returns, every changed property gets a
// PropertyAnimation from that value to the new model value, replacing a
// running one (whose group then finishes with finished = false). A group's
// end is a block on the main run loop at its end time, so the completion
// runs once on the run loop's clock. Blocks nest; performWithoutAnimation
// runs its changes as if outside any block.
#pragma once

#include "kit/ui/View.h"

namespace kit {

class Animator {
public:
    struct Parameters {
        double duration = 0;
        double delay = 0;
        unsigned options = 0;
        bool spring = false;
        double damping = 1;
        double initialVelocity = 0;
    };
    static void run(const Parameters&, const View::Changes&, View::Completion);
    static void runWithoutAnimation(const View::Changes&);
    static bool isRecording();

    // Called by View before a property changes.
    static void willChange(View&, AnimatedProperty);
    // Called by View::layer() inside a block: corner radius and opacity are
    // compared when the block ends.
    static void willChangeLayer(View&);
    // A constraint of the view's changed inside a block: it is laid out
    // before the block ends, so the frames it moves animate.
    static void needsLayout(View&);

    static void removeAll(View&);
    static void viewDestroyed(View&);
    static AnimatedValue modelValue(const View&, AnimatedProperty);

    // Layers with a transition still to end (for animationsRunning()).
    static void transitionStarted(const Layer*);
    static void transitionEnded(const Layer*);
};

} // namespace kit
