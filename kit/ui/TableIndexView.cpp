/*
 * Turns the height of a touch on the strip into a title index. Both tracking calls go through
 * choose(), which uses the same line geometry as rectForTitle() and sends ValueChanged only when
 * the index changes.
 */
#include "kit/ui/TableIndexView.h"

#include "kit/ui/Touch.h"

#include <algorithm>
#include <cmath>

namespace kit {

void TableIndexView::setTitles(std::vector<std::string> titles)
{
    m_titles = std::move(titles);
    m_chosen = -1;
    setNeedsDisplay();
}

double TableIndexView::lineHeightNow() const
{
    if (m_titles.empty())
        return lineHeight;
    // 26 titles in a strip 260 high get 10 each instead of 14.
    return std::min(lineHeight, bounds().height() / static_cast<double>(m_titles.size()));
}

Rect TableIndexView::rectForTitle(int index) const
{
    double line = lineHeightNow();
    double top = bounds().midY() - line * static_cast<double>(m_titles.size()) / 2;
    return { bounds().minX(), top + line * index, bounds().width(), line };
}

void TableIndexView::choose(Point p)
{
    double line = lineHeightNow();
    // A strip squeezed to no height picks nothing.
    if (m_titles.empty() || line <= 0)
        return;
    double top = rectForTitle(0).minY();
    int index = static_cast<int>(std::floor((p.y - top) / line));
    // Touches above or below the titles pick the first or the last one.
    index = std::clamp(index, 0, static_cast<int>(m_titles.size()) - 1);
    if (index == m_chosen)
        return;
    m_chosen = index;
    sendActions(ControlEvent::ValueChanged);
}

bool TableIndexView::beginTracking(const Touch& touch)
{
    // Forgetting the last choice lets a new touch on the same title send the action again.
    m_chosen = -1;
    choose(touch.location(this));
    return true;
}

bool TableIndexView::continueTracking(const Touch& touch)
{
    choose(touch.location(this));
    return true;
}

} // namespace kit
