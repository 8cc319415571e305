// PanToDismiss: the downward pan that dismisses the full-screen players
// (the audio player and the radio player).
//
// The pan is followed in window coordinates: while it moves down the
// screen's view follows it; when it ends farther down than the distance the
// caller dismisses, otherwise the view springs back over 0.3 s. Main thread
// only.
#pragma once

#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/View.h"

class PanToDismiss {
public:
    explicit PanToDismiss(double distance);

    // Where the current pan began, in window coordinates.
    kit::Point initialTouchPoint() const { return m_initialTouchPoint; }
    // Moves `root` with the pan; true once a pan has ended past the distance.
    bool handle(const std::shared_ptr<kit::View>& root, kit::GestureRecognizer::State state, kit::Point location);

private:
    double m_distance;
    kit::Point m_initialTouchPoint;
};
