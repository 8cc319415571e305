// StripSegmentedControl: a horizontal row of text or picture segments with
// a coloured strip under the selected one, as menu bars use it.
//
// Segments are at least minimumSegmentWidth wide (all as wide as the widest
// one needs); a row narrower than the control is centred or starts at the
// leading edge, a wider one scrolls sideways. Selection is one segment or
// none (-1). Every change of the selection to another existing segment
// sends ValueChanged, whether it came from a tap or from code, so one
// handler sees both; a tap on the selected segment, setting the current
// index again, clearing the selection and emptying the control send
// nothing. Text segments are drawn in appFont "-Regular" at textSize.
// The selection mark is a strip along the bottom edge or a small arrow
// pointing up at the selected segment. Main thread only.
#pragma once

#include "Views/SegmentContent.h"
#include "kit/ui/Button.h"
#include "kit/ui/Control.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/ShapeLayer.h"

#include <memory>
#include <optional>
#include <vector>

class StripSegmentedControl : public kit::Control {
public:
    static constexpr int noSegment = -1;
    enum class IndicatorWidth { Segment, Content };
    enum class Distribution { Leading, Centered };
    enum class IndicatorStyle { Strip, Arrow };

    StripSegmentedControl();
    explicit StripSegmentedControl(const kit::Rect& frame);

    int numberOfSegments() const { return static_cast<int>(m_segments.size()); }
    std::shared_ptr<SegmentContent> segment(int index) const;
    void appendSegment(std::shared_ptr<SegmentContent> content);
    // Leaves no segment selected, without a report.
    void removeAllSegments();

    int selectedSegmentIndex() const { return m_selected; }
    // A negative index clears the selection silently; an index past the
    // last segment is ignored.
    void setSelectedSegmentIndex(int index);

    // Look.
    double textSize() const { return m_textSize; }
    void setTextSize(double size);
    kit::Color textColor() const { return m_textColor; }
    void setTextColor(kit::Color color);
    kit::Color selectedTextColor() const { return m_selectedTextColor; }
    void setSelectedTextColor(kit::Color color);
    kit::Color indicatorColor() const { return m_indicatorColor; }
    void setIndicatorColor(kit::Color color);
    double indicatorHeight() const { return m_indicatorHeight; }
    void setIndicatorHeight(double height);
    IndicatorWidth indicatorWidth() const { return m_indicatorWidth; }
    void setIndicatorWidth(IndicatorWidth width);
    IndicatorStyle indicatorStyle() const { return m_indicatorStyle; }
    void setIndicatorStyle(IndicatorStyle style);
    // The arrow's width and height (Arrow style).
    kit::Size arrowSize() const { return m_arrowSize; }
    void setArrowSize(kit::Size size);
    // The thin line along the strip's track across the whole row: the
    // indicator's height in a faint indicator colour unless set here.
    bool showsSlideway() const { return m_showsSlideway; }
    void setShowsSlideway(bool shows);
    void setSlidewayColor(std::optional<kit::Color> color);
    void setSlidewayHeight(std::optional<double> height);
    Distribution distribution() const { return m_distribution; }
    void setDistribution(Distribution distribution);
    double minimumSegmentWidth() const { return m_minimumSegmentWidth; }
    void setMinimumSegmentWidth(double width);

    // Where segment i sits in the control's coordinates (scrolling included).
    kit::Rect segmentFrame(int index) const;
    const std::shared_ptr<kit::View>& indicatorView() const { return m_indicator; }
    // Scrolls the row so segment i sits in the middle of the control (as far
    // as the row allows); the selection does not change.
    void scrollSegmentToCenter(int index, bool animated);
    double contentOffsetX() const;

    void layoutSubviews() override;

private:
    void build();
    void refreshLook();
    kit::Font segmentFont() const;
    double naturalWidth(const SegmentContent&) const;
    void select(int index);
    void refreshIndicatorShape();

    std::vector<std::shared_ptr<SegmentContent>> m_segments;
    std::vector<std::shared_ptr<kit::Button>> m_buttons;
    std::shared_ptr<kit::ScrollView> m_scrollView;
    std::shared_ptr<kit::View> m_slideway;
    std::shared_ptr<kit::View> m_indicator;
    int m_selected = noSegment;

    double m_textSize = 16;
    kit::Color m_textColor = kit::Color::black();
    kit::Color m_selectedTextColor = kit::Color::black();
    kit::Color m_indicatorColor = kit::Color::fromRGB(0x34B5E5);
    double m_indicatorHeight = 5;
    IndicatorWidth m_indicatorWidth = IndicatorWidth::Content;
    bool m_showsSlideway = true;
    std::optional<kit::Color> m_slidewayColor;
    std::optional<double> m_slidewayHeight;
    IndicatorStyle m_indicatorStyle = IndicatorStyle::Strip;
    kit::Size m_arrowSize { 14, 6 };
    std::shared_ptr<kit::ShapeLayer> m_arrow;
    Distribution m_distribution = Distribution::Leading;
    double m_minimumSegmentWidth = 0;
};
