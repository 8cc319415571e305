// IconSegment: a segment that shows a picture.
#pragma once

#include "Views/SegmentContent.h"

class IconSegment final : public SegmentContent {
public:
    explicit IconSegment(kit::ImagePtr icon)
        : icon(std::move(icon))
    {
    }

    kit::ImagePtr segmentImage() const override { return icon; }

    kit::ImagePtr icon;
};
