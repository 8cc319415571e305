// SoundStripFolding: how the sound board's segment strip folds while its
// grid scrolls (when the settings turn widgets on).
//
// Moving down folds the strip by the distance moved, moving up opens it,
// within its closed and open heights, and only while the grid's content is
// taller than the frame plus what the strip could still give; while the
// strip changes, the grid is held where it was. When scrolling ends the
// strip snaps open past half its range, else closed. Main thread only.
#pragma once

#include "kit/ui/ScrollView.h"

#include <functional>
#include <optional>

class SoundStripFolding {
public:
    // The strip's new height while the grid moves from `previousOffset` to
    // `offset`; none when it stays as it is.
    static std::optional<double> foldedStripHeight(double offset, double previousOffset, double contentHeight,
        double frameHeight, double currentHeight, double minHeight, double maxHeight);
    // Where the strip snaps when scrolling ends.
    static double snappedStripHeight(double currentHeight, double minHeight, double maxHeight);

    SoundStripFolding(double minHeight, double maxHeight);

    // The last vertical offset seen while scrolling.
    double previousScrollOffset() const { return m_previousScrollOffset; }
    // The grid moved: `apply` gets the strip's new height when it changes,
    // before the grid is held back.
    void didScroll(kit::ScrollView& scroll, double currentHeight, const std::function<void(double)>& apply);
    double snapped(double currentHeight) const { return snappedStripHeight(currentHeight, m_minHeight, m_maxHeight); }
    // The strip's alpha at `height`: 0 closed, 1 open.
    double alpha(double height) const { return (height - m_minHeight) / (m_maxHeight - m_minHeight); }

private:
    double m_minHeight;
    double m_maxHeight;
    double m_previousScrollOffset = 0;
};
