// TouchDispatcher: routes touches in a window to views and gesture
// recognisers. The desktop host feeds mouse input through it and the test
// drivers feed taps and drags, so both follow the same rules.
//
// On touch down the window is hit-tested (hidden views, views with alpha
// below 0.01 and views with user interaction off refuse, as do their
// subtrees). The touched view receives touchesBegan/Moved/Ended; the
// recognisers of it and its ancestors (deepest first, those whose delegate
// accepts the touch) see the same touches. When a recogniser recognises, the
// others fail unless allowed to recognise together, and the view's touch is
// cancelled if the recogniser cancels touches in view. Tap recognisers on an
// ancestor of a control do not take the control's touches.
#pragma once

#include "kit/ui/Geometry.h"
#include "kit/ui/Touch.h"

#include <map>
#include <memory>
#include <vector>

namespace kit {

class GestureRecognizer;
class View;
class Window;

class TouchDispatcher {
public:
    explicit TouchDispatcher(Window& window) : m_window(window) { }

    // Returns the touch id, or -1 when no view took the touch.
    int touchBegan(Point inWindow, double timestamp);
    int touchBegan(Point inWindow);
    void touchMoved(int id, Point inWindow, double timestamp);
    void touchMoved(int id, Point inWindow);
    void touchEnded(int id, Point inWindow, double timestamp);
    void touchEnded(int id, Point inWindow);
    void touchCancelled(int id);

    // A whole tap at a point; returns the view that was hit, if any.
    std::shared_ptr<View> tap(Point inWindow);
    // A drag in `steps` moves spread over `duration` seconds of touch timestamps.
    void drag(Point from, Point to, int steps = 5, double duration = 0.25);

    bool hasActiveTouches() const { return !m_active.empty(); }

private:
    struct Active {
        Touch touch;
        std::shared_ptr<View> view;
        std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
        bool viewCancelled = false;
    };
    void arbitrate(Active&);
    void finish(int id);

    Window& m_window;
    std::map<int, Active> m_active;
    int m_nextId = 1;
    Point m_lastTapLocation { -1000, -1000 };
    double m_lastTapTime = -1000;
    int m_lastTapCount = 0;
};

} // namespace kit
