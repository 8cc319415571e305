// SegmentedControl: a row of segments, one selected (or none: -1). A tap
// selects the segment under it and sends ValueChanged; setting the
// selection in code sends nothing.
#pragma once

#include "kit/image/Image.h"
#include "kit/ui/Control.h"
#include "kit/ui/Font.h"

#include <optional>
#include <string>
#include <vector>

namespace kit {

class SegmentedControl : public Control {
public:
    static constexpr int noSegment = -1;
    SegmentedControl() = default;
    explicit SegmentedControl(std::vector<std::string> titles);

    int numberOfSegments() const { return static_cast<int>(m_segments.size()); }
    void insertSegment(std::string title, int index);
    void insertSegment(ImagePtr image, int index);
    void removeAllSegments();
    std::string titleForSegment(int index) const;
    void setTitle(std::string title, int index);
    ImagePtr imageForSegment(int index) const;
    void setEnabled(bool enabled, int index);
    bool isEnabled(int index) const;
    int selectedSegmentIndex() const { return m_selected; }
    void setSelectedSegmentIndex(int index);
    std::optional<Color> selectedSegmentTintColor;
    std::optional<Font> titleFont;
    // The segment under a point in the control's coordinates, or -1.
    int segmentAt(Point) const;

    void endTracking(const Touch*) override;

private:
    struct Segment {
        std::string title;
        ImagePtr image;
        bool enabled = true;
    };
    std::vector<Segment> m_segments;
    int m_selected = noSegment;
};

} // namespace kit
