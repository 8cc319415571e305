/*
 * Turns scroll movement into a strip height and keeps the grid still while that height changes.
 * The two static functions are pure arithmetic; didScroll feeds them the grid's state and
 * remembers the offset the next movement is measured from.
 */
#include "Sounds/SoundStripFolding.h"

#include <algorithm>
#include <cmath>

std::optional<double> SoundStripFolding::foldedStripHeight(double offset, double previousOffset,
    double contentHeight, double frameHeight, double currentHeight, double minHeight, double maxHeight)
{
    const double delta = offset - previousOffset;
    // Offsets at or above the top do not fold the strip, so a bounce from -20 back to -5 changes
    // nothing.
    const bool movingDown = delta > 0 && offset > 0;
    const bool movingUp = delta < 0 && offset < contentHeight - frameHeight;
    if (!(contentHeight > frameHeight + currentHeight - minHeight))
        return std::nullopt;
    double height = currentHeight;
    if (movingDown)
        height = std::max(minHeight, currentHeight - std::abs(delta));
    else if (movingUp)
        height = std::min(maxHeight, currentHeight + std::abs(delta));
    return height;
}

double SoundStripFolding::snappedStripHeight(double currentHeight, double minHeight, double maxHeight)
{
    // Exactly half closes: between 0 and 50, 25 gives 0 and 26 gives 50.
    return currentHeight > minHeight + (maxHeight - minHeight) * 0.5 ? maxHeight : minHeight;
}

SoundStripFolding::SoundStripFolding(double minHeight, double maxHeight)
    : m_minHeight(minHeight)
    , m_maxHeight(maxHeight)
{
}

void SoundStripFolding::didScroll(kit::ScrollView& scroll, double currentHeight,
    const std::function<void(double)>& apply)
{
    const kit::Point offset = scroll.contentOffset();
    auto height = foldedStripHeight(offset.y, m_previousScrollOffset, scroll.contentSize().height,
        scroll.frame().height(), currentHeight, m_minHeight, m_maxHeight);
    if (!height)
        return;
    if (*height != currentHeight) {
        apply(*height);
        // Going from 10 to 30 with a strip of 50 and a minimum of 0 applies 30, then puts the grid
        // back at 10.
        scroll.setContentOffset({ offset.x, m_previousScrollOffset });
    }
    m_previousScrollOffset = scroll.contentOffset().y;
}
