/*
 * Keeps an ordered list of segments and the index of the selected one. Inserts pull a bad index
 * into range, while the per-segment getters and setters ignore one or return an empty value. When
 * a touch ends, its position is turned into an index by splitting the width equally, and the
 * selection changes if that segment is enabled and not already selected.
 */
#include "kit/ui/SegmentedControl.h"

#include <algorithm>

namespace kit {

SegmentedControl::SegmentedControl(std::vector<std::string> titles)
{
    for (auto& t : titles)
        m_segments.push_back({ t, nullptr, true });
}

void SegmentedControl::insertSegment(std::string title, int index)
{
    // With three segments, index 9 becomes 3 and appends, and index -2 becomes 0.
    index = std::clamp(index, 0, numberOfSegments());
    m_segments.insert(m_segments.begin() + index, { std::move(title), nullptr, true });
    // Keeps the same segment selected as it shifts right: with 1 selected, an insert at 0 or 1
    // makes it 2, and an insert at 2 leaves it. noSegment is -1, below any clamped index, so no
    // selection stays no selection.
    if (m_selected >= index)
        ++m_selected;
}

void SegmentedControl::insertSegment(ImagePtr image, int index)
{
    index = std::clamp(index, 0, numberOfSegments());
    m_segments.insert(m_segments.begin() + index, { {}, std::move(image), true });
    if (m_selected >= index)
        ++m_selected;
}

void SegmentedControl::removeAllSegments()
{
    m_segments.clear();
    m_selected = noSegment;
}

std::string SegmentedControl::titleForSegment(int index) const
{
    return index >= 0 && index < numberOfSegments() ? m_segments[static_cast<size_t>(index)].title : std::string();
}

void SegmentedControl::setTitle(std::string title, int index)
{
    if (index >= 0 && index < numberOfSegments())
        m_segments[static_cast<size_t>(index)].title = std::move(title);
}

ImagePtr SegmentedControl::imageForSegment(int index) const
{
    return index >= 0 && index < numberOfSegments() ? m_segments[static_cast<size_t>(index)].image : nullptr;
}

void SegmentedControl::setEnabled(bool enabled, int index)
{
    if (index >= 0 && index < numberOfSegments())
        m_segments[static_cast<size_t>(index)].enabled = enabled;
}

bool SegmentedControl::isEnabled(int index) const
{
    return index >= 0 && index < numberOfSegments() && m_segments[static_cast<size_t>(index)].enabled;
}

void SegmentedControl::setSelectedSegmentIndex(int index)
{
    // An index out of range, noSegment included, clears the selection. The enabled flag isn't
    // checked here, so code can select a segment that a tap can't.
    m_selected = index >= 0 && index < numberOfSegments() ? index : noSegment;
}

int SegmentedControl::segmentAt(Point p) const
{
    // The empty test also keeps the division below from dividing by zero segments.
    if (m_segments.empty() || !bounds().contains(p))
        return noSegment;
    double width = bounds().width() / numberOfSegments();
    // At 300 points wide with three segments, x = 250 gives 2.5, cut to 2. The clamp stops a point
    // on the right edge from giving 3, one past the end.
    return std::clamp(static_cast<int>((p.x - bounds().minX()) / width), 0, numberOfSegments() - 1);
}

void SegmentedControl::endTracking(const Touch* touch)
{
    if (!touch)
        return;
    int index = segmentAt(touch->location(this));
    if (index == noSegment || !isEnabled(index) || index == m_selected)
        return;
    // Stored before the actions go out, so a handler that asks for the selection gets the new
    // index.
    m_selected = index;
    sendActions(ControlEvent::ValueChanged);
}

} // namespace kit
