/*
 * Touch callbacks first update the tracking, inside and highlight flags, then pass event bits to
 * sendActions(), which runs the matching registered actions. An action therefore already sees the
 * new state when it reads the control. Moves count only while m_tracking is set; lifting and
 * cancelling are handled even after a hook has stopped tracking. Only the first touch of a list is
 * looked at.
 */
#include "kit/ui/Control.h"

#include "kit/ui/TapGestureRecognizer.h"

#include <algorithm>

namespace kit {

int Control::addAction(unsigned events, Action action)
{
    // Ids only count up, so an id kept after its removal does not match an action added later.
    int id = m_nextId++;
    m_actions.push_back({ id, events, std::move(action) });
    return id;
}

void Control::removeAction(int id)
{
    m_actions.erase(std::remove_if(m_actions.begin(), m_actions.end(), [id](auto& e) { return e.id == id; }), m_actions.end());
}

bool Control::hasActions(unsigned events) const
{
    return std::any_of(m_actions.begin(), m_actions.end(), [events](auto& e) { return e.events & events; });
}

void Control::sendActions(unsigned events)
{
    auto keep = weak_from_this().lock(); // alive through the calls, when shared
    // A copy: actions may add or remove actions.
    auto entries = m_actions;
    // Because the copy is walked, an action removed by an earlier one still runs in this send, and
    // one added now waits for the next send.
    for (auto& e : entries)
        if ((e.events & events) && e.action)
            e.action(*this);
}

unsigned Control::state() const
{
    unsigned s = ControlState::Normal;
    if (m_highlighted)
        s |= ControlState::Highlighted;
    if (!m_enabled)
        s |= ControlState::Disabled;
    if (m_selected)
        s |= ControlState::Selected;
    return s;
}

bool Control::blocksAncestorGesture(const GestureRecognizer& recognizer) const
{
    return dynamic_cast<const TapGestureRecognizer*>(&recognizer) != nullptr;
}

std::shared_ptr<View> Control::hitTest(Point p)
{
    if (!m_enabled)
        return nullptr;
    return View::hitTest(p);
}

namespace {
bool nearBounds(const View& view, Point p)
{
    // A negative inset grows the rectangle: a control 100 points wide accepts x from about -70 to
    // 170.
    return view.bounds().insetBy(-70, -70).contains(p);
}
}

void Control::touchesBegan(const std::vector<Touch*>& touches)
{
    if (touches.empty())
        return;
    m_tracking = true;
    m_touchInside = true;
    setHighlighted(true);
    // Both bits go out in one call, so an action registered for both runs once on a double tap.
    sendActions(touches[0]->tapCount > 1 ? ControlEvent::TouchDown | ControlEvent::TouchDownRepeat : ControlEvent::TouchDown);
    if (!beginTracking(*touches[0]))
        m_tracking = false;
}

void Control::touchesMoved(const std::vector<Touch*>& touches)
{
    if (touches.empty() || !m_tracking)
        return;
    bool inside = nearBounds(*this, touches[0]->location(this));
    unsigned events = inside ? ControlEvent::TouchDragInside : ControlEvent::TouchDragOutside;
    // Needs the old m_touchInside, so it comes before the update. Sliding out sends DragOutside
    // with DragExit; the next move outside sends DragOutside alone.
    if (inside != m_touchInside)
        events |= inside ? ControlEvent::TouchDragEnter : ControlEvent::TouchDragExit;
    m_touchInside = inside;
    setHighlighted(inside);
    sendActions(events);
    if (!continueTracking(*touches[0]))
        m_tracking = false;
}

void Control::touchesEnded(const std::vector<Touch*>& touches)
{
    if (touches.empty())
        return;
    // Measured afresh, since moves are ignored once tracking has stopped and m_touchInside may be
    // stale.
    bool inside = nearBounds(*this, touches[0]->location(this));
    m_tracking = false;
    m_touchInside = inside;
    setHighlighted(false);
    endTracking(touches[0]);
    sendActions(inside ? ControlEvent::TouchUpInside | ControlEvent::PrimaryActionTriggered : ControlEvent::TouchUpOutside);
}

void Control::touchesCancelled(const std::vector<Touch*>&)
{
    m_tracking = false;
    setHighlighted(false);
    cancelTracking();
    sendActions(ControlEvent::TouchCancel);
}

} // namespace kit
