// Control: a view that turns touches into events and sends them to the
// actions registered for them (target-action).
//
// Touch handling follows the platform: touch down highlights and sends
// TouchDown; moving reports drag inside/outside (inside means within 70
// points of the bounds); lifting sends TouchUpInside or TouchUpOutside.
// A disabled control refuses hit testing, so touches go to what is below.
// Subclasses send ValueChanged and the editing events themselves.
#pragma once

#include "kit/ui/Touch.h"
#include "kit/ui/View.h"

#include <functional>
#include <vector>

namespace kit {

namespace ControlEvent {
enum : unsigned {
    TouchDown = 1 << 0,
    TouchDownRepeat = 1 << 1,
    TouchDragInside = 1 << 2,
    TouchDragOutside = 1 << 3,
    TouchDragEnter = 1 << 4,
    TouchDragExit = 1 << 5,
    TouchUpInside = 1 << 6,
    TouchUpOutside = 1 << 7,
    TouchCancel = 1 << 8,
    ValueChanged = 1 << 12,
    PrimaryActionTriggered = 1 << 13,
    EditingDidBegin = 1 << 16,
    EditingChanged = 1 << 17,
    EditingDidEnd = 1 << 18,
    EditingDidEndOnExit = 1 << 19,
    AllTouchEvents = 0x0FFF,
    AllEditingEvents = 0x000F0000,
    AllEvents = 0xFFFFFFFF,
};
}

namespace ControlState {
enum : unsigned { Normal = 0, Highlighted = 1, Disabled = 2, Selected = 4 };
}

class Control : public View {
public:
    using Action = std::function<void(Control&)>;
    using View::View;

    // Returns an id for removeAction.
    int addAction(unsigned events, Action action);
    void removeAction(int id);
    void removeAllActions() { m_actions.clear(); }
    bool hasActions(unsigned events) const;
    // Calls every action registered for any of the events, in the order added.
    void sendActions(unsigned events);

    bool isEnabled() const { return m_enabled; }
    virtual void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected) { m_selected = selected; }
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted) { m_highlighted = highlighted; }
    bool isTracking() const { return m_tracking; }
    bool isTouchInside() const { return m_touchInside; }
    // Normal, or the highlighted/disabled/selected bits that apply now.
    unsigned state() const;

    // Tracking hooks for custom controls; returning false from begin/continue stops tracking.
    virtual bool beginTracking(const Touch&) { return true; }
    virtual bool continueTracking(const Touch&) { return true; }
    virtual void endTracking(const Touch*) { }
    virtual void cancelTracking() { }

    // Whether a recogniser on an ancestor is kept from this control's touches (taps by default).
    virtual bool blocksAncestorGesture(const class GestureRecognizer&) const;

    std::shared_ptr<View> hitTest(Point) override;
    void touchesBegan(const std::vector<Touch*>&) override;
    void touchesMoved(const std::vector<Touch*>&) override;
    void touchesEnded(const std::vector<Touch*>&) override;
    void touchesCancelled(const std::vector<Touch*>&) override;

private:
    struct Entry {
        int id;
        unsigned events;
        Action action;
    };
    std::vector<Entry> m_actions;
    int m_nextId = 1;
    bool m_enabled = true;
    bool m_selected = false;
    bool m_highlighted = false;
    bool m_tracking = false;
    bool m_touchInside = false;
};

} // namespace kit
