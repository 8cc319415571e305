/*
 * Keeps the current page within the page count and turns taps into page steps.
 */
#include "kit/ui/PageControl.h"

#include <algorithm>

namespace kit {

void PageControl::setNumberOfPages(int pages)
{
    m_pages = std::max(0, pages);
    // Clamps again for the new count: at index 4 of 5 pages, a cut to 3 gives index 2.
    setCurrentPage(m_current);
}

void PageControl::setCurrentPage(int page) { m_current = std::clamp(page, 0, std::max(0, m_pages - 1)); }

void PageControl::endTracking(const Touch* touch)
{
    if (!touch || !bounds().contains(touch->location(this)))
        return;
    int old = m_current;
    setCurrentPage(touch->location(this).x < bounds().midX() ? m_current - 1 : m_current + 1);
    // A tap that would step past either end sends nothing.
    if (m_current != old)
        sendActions(ControlEvent::ValueChanged);
}

} // namespace kit
