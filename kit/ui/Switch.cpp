/*
 * Flips a stored on/off state when a touch ends on or near the control, then reports the change.
 */
#include "kit/ui/Switch.h"

namespace kit {

Switch::Switch()
    : Control(Rect { 0, 0, 51, 31 })
{
    setOpaque(false);
}

void Switch::setOn(bool on, bool) { m_on = on; }

void Switch::endTracking(const Touch* touch)
{
    // The negative inset widens the target by 70 points on each side, so a finger that slid off a
    // little still toggles.
    if (!touch || !bounds().insetBy(-70, -70).contains(touch->location(this)))
        return;
    m_on = !m_on;
    sendActions(ControlEvent::ValueChanged);
}

} // namespace kit
