/*
 * Turns scroll distance into a bar height and, once scrolling ends, animates that height to one
 * end. Height changes here go through setHeight, which keeps the fade and the layout in step.
 */
#include "Home/SearchSegmentFolding.h"

#include <algorithm>
#include <cmath>

void SearchSegmentFolding::attach(const std::shared_ptr<kit::View>& container, const std::shared_ptr<kit::View>& screen)
{
    m_views = { container, screen };
}

void SearchSegmentFolding::followScroll(kit::ScrollView& scrollView)
{
    const double offset = scrollView.contentOffset().y;
    const double delta = offset - m_previousScrollOffset;
    const double frame = scrollView.frame().height();
    const double content = scrollView.contentSize().height;
    const double height = m_height;
    // The content must be taller than the frame even after the bar has folded: with a 600 frame
    // and a bar of 40, it must exceed 640.
    if (!(content > frame + height - minHeaderHeight))
        return;
    // From height 40, scrolling from offset 0 to 12 gives 28 and puts the offset back to 0. The
    // offset tests ignore the bounce past either end.
    double next = height;
    if (delta > 0 && offset > 0)
        next = std::max(minHeaderHeight, height - std::abs(delta));
    else if (delta < 0 && offset < content - frame)
        next = std::min(maxHeaderHeight, height + std::abs(delta));
    if (next != height) {
        setHeight(next);
        scrollView.setContentOffset({ scrollView.contentOffset().x, m_previousScrollOffset });
    }
    m_previousScrollOffset = scrollView.contentOffset().y;
}

void SearchSegmentFolding::snap()
{
    m_views.layOut(true);
    const bool open = m_height > minHeaderHeight + (maxHeaderHeight - minHeaderHeight) * 0.5;
    kit::View::animate(0.2, [this, open] {
        setHeight(open ? maxHeaderHeight : minHeaderHeight);
        m_views.layOut(true);
    });
}

void SearchSegmentFolding::setHeight(double height)
{
    m_height = height;
    m_views.fade((height - minHeaderHeight) / (maxHeaderHeight - minHeaderHeight));
    m_views.layOut(false);
}
