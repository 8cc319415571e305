// TextSegment: a segment that shows a text. otherAttr travels with the
// segment for whoever made it; the control never reads it.
#pragma once

#include "Views/SegmentContent.h"

class TextSegment final : public SegmentContent {
public:
    TextSegment(std::string text, std::string otherAttr)
        : text(std::move(text))
        , otherAttr(std::move(otherAttr))
    {
    }

    std::optional<std::string> segmentText() const override { return text; }

    std::optional<std::string> text;
    std::optional<std::string> otherAttr;
};
