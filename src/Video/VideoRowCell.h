// VideoRowCell: what the player's detail table needs of a video row. The
// video browsing cells provide the row (nibs "VideoViewCell" and
// "VideoItemViewCell"); the player finds it through this interface, since
// the browsing library builds on this one.
#pragma once

#include "Core/VideoItem.h"
#include "kit/ui/Color.h"

class VideoRowCell {
public:
    virtual ~VideoRowCell() = default;
    // Fills the row from the item and hides its highlight.
    virtual void configure(const VideoItem& item) = 0;
    virtual void setShowMore(bool show) = 0;
    // Shows the highlight in the colour.
    virtual void showHighlight(kit::Color color) = 0;
};
