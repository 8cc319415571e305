// GestureRecognizer: turns touches on a view (or its descendants) into a
// gesture with a state, and calls its targets on each state change.
//
// The touch dispatcher feeds every touch to the recognisers of the touched
// view and its ancestors, deepest first; the first that recognises makes the
// others of that touch fail unless the delegate lets them recognise
// together, and (with cancelsTouchesInView) the touched view sees the touch
// cancelled. Recognisers on an ancestor of a button do not take its taps.
#pragma once

#include "kit/ui/Geometry.h"
#include "kit/ui/Touch.h"

#include <functional>
#include <memory>
#include <vector>

namespace kit {

class GestureRecognizer;
class View;

class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer&) { return true; }
    virtual bool gestureRecognizerShouldReceiveTouch(GestureRecognizer&, const Touch&) { return true; }
    virtual bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&) { return false; }
};

class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    enum class State { Possible, Began, Changed, Ended, Cancelled, Failed };
    static constexpr State Recognized = State::Ended;
    using Action = std::function<void(GestureRecognizer&)>;

    GestureRecognizer() = default;
    explicit GestureRecognizer(Action action) { addTarget(std::move(action)); }
    virtual ~GestureRecognizer() = default;

    void addTarget(Action action) { m_targets.push_back(std::move(action)); }
    void removeAllTargets() { m_targets.clear(); }
    std::shared_ptr<View> view() const;
    State state() const { return m_state; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    void setDelegate(std::weak_ptr<GestureRecognizerDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<GestureRecognizerDelegate> delegate() const { return m_delegate.lock(); }
    bool cancelsTouchesInView = true;
    int tag = 0;

    // Where the (first) touch is, in a view's coordinates; nullptr means the window.
    Point location(const View* in) const;
    int numberOfTouches() const { return m_touchCount; }

    // Dispatcher entry points.
    virtual void touchBegan(const Touch&);
    virtual void touchMoved(const Touch&) { }
    virtual void touchEnded(const Touch&) { }
    virtual void touchCancelled(const Touch&);
    // Back to Possible once the touch sequence is over.
    virtual void reset();
    // Forces the state (dispatcher arbitration, tests).
    void fail() { if (m_state == State::Possible) m_state = State::Failed; }
    void cancel();
    bool hasRecognized() const { return m_state == State::Began || m_state == State::Changed || m_state == State::Ended; }

protected:
    friend class View;
    void attach(View* view) { m_view = view; }
    // Moves to a state and calls the targets for Began, Changed, Ended and Cancelled.
    void setState(State);
    Point m_lastLocationInWindow;
    int m_touchCount = 0;

private:
    View* m_view = nullptr; // cleared by the view when it lets go
    std::weak_ptr<GestureRecognizerDelegate> m_delegate;
    std::vector<Action> m_targets;
    State m_state = State::Possible;
    bool m_enabled = true;
};

} // namespace kit
