// SegmentContent: what one segment of a StripSegmentedControl shows, a text
// or a picture. The control asks each segment once per layout; a segment
// answers with exactly one of the two.
#pragma once

#include "kit/image/Image.h"

#include <optional>
#include <string>

class SegmentContent {
public:
    virtual ~SegmentContent() = default;
    virtual std::optional<std::string> segmentText() const { return std::nullopt; }
    virtual kit::ImagePtr segmentImage() const { return nullptr; }
};
