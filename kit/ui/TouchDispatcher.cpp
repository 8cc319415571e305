/*
 * Carries each touch from down to up or cancel, delivering it to the view that was hit and to the
 * gesture recognisers collected at touch down. An Active entry keyed by touch id holds that view
 * and those recognisers for the whole touch, so later events don't hit-test again. After the
 * recognisers have seen a began, moved or ended event, arbitrate settles which of them keeps the
 * touch and whether the view loses it. finish resets the recognisers and erases the entry, so
 * nothing may use the entry after that.
 */
#include "kit/ui/TouchDispatcher.h"

#include "kit/base/Clock.h"
#include "kit/ui/Control.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/TapGestureRecognizer.h"
#include "kit/ui/Window.h"

#include <cmath>

namespace kit {

namespace {
// A control between the touched view and the recogniser's view keeps its taps.
bool controlBlocks(const std::shared_ptr<View>& hit, GestureRecognizer& recognizer)
{
    auto owner = recognizer.view();
    // The walk stops before the recogniser's own view, so a control never blocks recognisers
    // attached to itself.
    for (auto v = hit; v && v != owner; v = v->superview())
        if (auto control = std::dynamic_pointer_cast<Control>(v))
            if (control->blocksAncestorGesture(recognizer))
                return true;
    return false;
}
}

int TouchDispatcher::touchBegan(Point p) { return touchBegan(p, clock().monotonicNow()); }
void TouchDispatcher::touchMoved(int id, Point p) { touchMoved(id, p, clock().monotonicNow()); }
void TouchDispatcher::touchEnded(int id, Point p) { touchEnded(id, p, clock().monotonicNow()); }

int TouchDispatcher::touchBegan(Point p, double timestamp)
{
    auto hit = m_window.hitTest(m_window.convertFrom(p, nullptr));
    if (!hit)
        return -1;
    // Ids start at 1 and are not reused, so a late event for a finished touch finds no entry and
    // is ignored.
    int id = m_nextId++;
    Active& a = m_active[id];
    a.view = hit;
    Touch& t = a.touch;
    t.identifier = id;
    t.phase = Touch::Phase::Began;
    t.locationInWindow = t.previousLocationInWindow = t.startLocationInWindow = p;
    t.timestamp = t.startTimestamp = timestamp;
    // A touch down soon after the last touch ended, and close to it, continues the tap count. If
    // the last one ended at 10.0 s at (50, 50), a touch at 10.2 s at (60, 60) is about 14 points
    // away and gets tapCount 2.
    bool repeat = timestamp - m_lastTapTime < 0.35 && std::hypot(p.x - m_lastTapLocation.x, p.y - m_lastTapLocation.y) < 20;
    t.tapCount = repeat ? m_lastTapCount + 1 : 1;
    t.view = hit;
    t.window = &m_window;
    // Walking from the hit view upwards puts the deepest recognisers first in the list, and
    // arbitrate relies on that order to choose the winner.
    for (auto v = hit; v; v = v->superview())
        for (auto& r : v->gestureRecognizers()) {
            if (!r->isEnabled() || controlBlocks(hit, *r))
                continue;
            if (auto d = r->delegate(); d && !d->gestureRecognizerShouldReceiveTouch(*r, t))
                continue;
            a.recognizers.push_back(r);
        }
    for (auto& r : a.recognizers)
        r->touchBegan(t);
    std::vector<Touch*> touches { &t };
    // The view hears of the touch before arbitrate runs, so a recogniser that wins at once cancels
    // a touch the view has already seen begin.
    hit->touchesBegan(touches);
    arbitrate(a);
    return id;
}

void TouchDispatcher::touchMoved(int id, Point p, double timestamp)
{
    auto it = m_active.find(id);
    if (it == m_active.end())
        return;
    Active& a = it->second;
    Touch& t = a.touch;
    t.phase = Touch::Phase::Moved;
    t.previousLocationInWindow = t.locationInWindow;
    t.locationInWindow = p;
    t.timestamp = timestamp;
    for (auto& r : std::vector(a.recognizers))
        r->touchMoved(t);
    // Runs before the view is told, so a move that makes a recogniser win reaches the view as a
    // cancel and not as a move.
    arbitrate(a);
    if (!a.viewCancelled) {
        std::vector<Touch*> touches { &t };
        a.view->touchesMoved(touches);
    }
}

void TouchDispatcher::touchEnded(int id, Point p, double timestamp)
{
    auto it = m_active.find(id);
    if (it == m_active.end())
        return;
    Active& a = it->second;
    Touch& t = a.touch;
    t.phase = Touch::Phase::Ended;
    t.previousLocationInWindow = t.locationInWindow;
    t.locationInWindow = p;
    t.timestamp = timestamp;
    for (auto& r : std::vector(a.recognizers)) {
        // Worked out afresh for each recogniser, so one that recognised earlier in this same loop
        // counts. With two tap recognisers, the deeper one can recognise on the lift and the outer
        // one then fails before it handles the lift.
        bool othersRecognized = false;
        for (auto& o : a.recognizers)
            if (o != r && o->hasRecognized())
                othersRecognized = true;
        if (othersRecognized && r->state() == GestureRecognizer::State::Possible)
            r->fail();
        r->touchEnded(t);
    }
    arbitrate(a);
    if (!a.viewCancelled) {
        std::vector<Touch*> touches { &t };
        a.view->touchesEnded(touches);
    }
    // Remembered for the tap count of the next touch down. touchCancelled doesn't update these.
    m_lastTapLocation = p;
    m_lastTapTime = timestamp;
    m_lastTapCount = t.tapCount;
    finish(id);
}

void TouchDispatcher::touchCancelled(int id)
{
    auto it = m_active.find(id);
    if (it == m_active.end())
        return;
    Active& a = it->second;
    a.touch.phase = Touch::Phase::Cancelled;
    for (auto& r : a.recognizers)
        r->touchCancelled(a.touch);
    if (!a.viewCancelled) {
        std::vector<Touch*> touches { &a.touch };
        a.view->touchesCancelled(touches);
    }
    finish(id);
}

void TouchDispatcher::arbitrate(Active& a)
{
    // The first recogniser (deepest first) that recognised wins the touch.
    std::shared_ptr<GestureRecognizer> winner;
    for (auto& r : a.recognizers)
        if (r->hasRecognized()) {
            winner = r;
            break;
        }
    if (!winner)
        return;
    for (auto& r : a.recognizers) {
        if (r == winner)
            continue;
        // Consent from either delegate is enough for both recognisers to go on.
        auto d1 = winner->delegate();
        auto d2 = r->delegate();
        bool together = (d1 && d1->gestureRecognizerShouldRecognizeSimultaneously(*winner, *r))
            || (d2 && d2->gestureRecognizerShouldRecognizeSimultaneously(*r, *winner));
        if (!together) {
            // A recogniser that has already recognised is cancelled; one that has not is failed.
            if (r->hasRecognized())
                r->cancel();
            else
                r->fail();
        }
    }
    if (winner->cancelsTouchesInView && !a.viewCancelled) {
        // Set once per touch: the view gets a single cancel, and the later moved, ended and
        // cancelled calls skip it.
        a.viewCancelled = true;
        std::vector<Touch*> touches { &a.touch };
        a.touch.phase = Touch::Phase::Cancelled;
        a.view->touchesCancelled(touches);
    }
}

void TouchDispatcher::finish(int id)
{
    auto it = m_active.find(id);
    if (it == m_active.end())
        return;
    // Resetting makes the recognisers ready for the next touch.
    for (auto& r : it->second.recognizers)
        r->reset();
    m_active.erase(it);
}

std::shared_ptr<View> TouchDispatcher::tap(Point p)
{
    int id = touchBegan(p);
    if (id < 0)
        return nullptr;
    // Copied out first, because touchEnded erases the entry.
    auto view = m_active[id].view;
    touchEnded(id, p);
    return view;
}

void TouchDispatcher::drag(Point from, Point to, int steps, double duration)
{
    double start = clock().monotonicNow();
    int id = touchBegan(from, start);
    if (id < 0)
        return;
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i) {
        // Moves are evenly spaced: from x 0 to 100 in 5 steps gives 20, 40, 60, 80 and 100, with
        // timestamps 0.05 s apart for the default duration. Nothing waits; only the timestamps
        // advance.
        double f = static_cast<double>(i) / steps;
        touchMoved(id, { from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f }, start + duration * f);
    }
    touchEnded(id, to, start + duration);
}

} // namespace kit
