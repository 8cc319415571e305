/*
 * Keeps segments, their buttons and the selected index in step and lays them out in a scrolling
 * row. m_segments and m_buttons run parallel, so one index serves both. Colours, fonts and
 * visibility are applied by refreshLook, while sizes and positions wait for layoutSubviews. Taps
 * and selections from code meet in select, which updates both, scrolls and then reports.
 */
#include "Views/StripSegmentedControl.h"

#include "Views/AppFont.h"
#include "kit/ui/TextMeasurer.h"

#include <algorithm>

namespace {
// Space on each side of a segment's text or picture.
constexpr double segmentPadding = 16;
}

StripSegmentedControl::StripSegmentedControl() { build(); }

StripSegmentedControl::StripSegmentedControl(const kit::Rect& frame)
    : kit::Control(frame)
{
    build();
}

void StripSegmentedControl::build()
{
    m_scrollView = std::make_shared<kit::ScrollView>(bounds());
    m_scrollView->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleHeight);
    m_scrollView->showsHorizontalScrollIndicator = false;
    m_scrollView->showsVerticalScrollIndicator = false;
    m_scrollView->scrollsToTop = false;
    m_scrollView->setOpaque(false);
    addSubview(m_scrollView);
    // Neither the slideway nor the indicator takes touches, so a tap on the bottom edge still
    // reaches the button beneath. The indicator is added second and so draws over the slideway.
    m_slideway = std::make_shared<kit::View>();
    m_slideway->setUserInteractionEnabled(false);
    m_scrollView->addSubview(m_slideway);
    m_indicator = std::make_shared<kit::View>();
    m_indicator->setUserInteractionEnabled(false);
    m_indicator->setHidden(true);
    m_scrollView->addSubview(m_indicator);
    // As a sublayer of the indicator, the arrow moves and hides with it.
    m_arrow = std::make_shared<kit::ShapeLayer>();
    m_arrow->hidden = true;
    m_indicator->layer().addSublayer(m_arrow);
    refreshLook();
}

std::shared_ptr<SegmentContent> StripSegmentedControl::segment(int index) const
{
    return index >= 0 && index < numberOfSegments() ? m_segments[static_cast<size_t>(index)] : nullptr;
}

void StripSegmentedControl::appendSegment(std::shared_ptr<SegmentContent> content)
{
    if (!content)
        return;
    // Read before the push, so it equals the position this segment is about to get. It stays right
    // because segments are only appended or all removed together.
    int index = numberOfSegments();
    auto button = kit::Button::make();
    // Text wins if a segment offers both. The button takes its title or picture once, here, while
    // naturalWidth asks the segment again at each layout.
    if (auto text = content->segmentText())
        button->setTitle(*text);
    else
        button->setImage(content->segmentImage());
    button->adjustsImageWhenHighlighted = false;
    // The button is a descendant of this control, so it never outlives it.
    button->addAction(kit::ControlEvent::TouchUpInside, [this, index](kit::Control&) { select(index); });
    // Buttons go beneath the slideway, which keeps the slideway and indicator drawn on top of
    // them.
    m_scrollView->insertSubviewBelow(button, m_slideway.get());
    m_segments.push_back(std::move(content));
    m_buttons.push_back(std::move(button));
    refreshLook();
    setNeedsLayout();
}

void StripSegmentedControl::removeAllSegments()
{
    // The scroll view holds the buttons as subviews too, so clearing the vector alone would leave
    // them on screen.
    for (auto& button : m_buttons)
        button->removeFromSuperview();
    m_buttons.clear();
    m_segments.clear();
    // Must be reset along with the vectors, since layoutSubviews uses it to index them.
    m_selected = noSegment;
    refreshLook();
    setNeedsLayout();
}

void StripSegmentedControl::setSelectedSegmentIndex(int index)
{
    // Negative indexes are dealt with here because select has no lower check and would index
    // m_buttons with them.
    if (index < 0) {
        m_selected = noSegment;
        refreshLook();
        setNeedsLayout();
        return;
    }
    select(index);
}

void StripSegmentedControl::select(int index)
{
    if (index >= numberOfSegments() || index == m_selected)
        return;
    // Set first, because refreshLook and layoutSubviews both read it. The event goes out last, so
    // a handler finds the new index and the new frames.
    m_selected = index;
    refreshLook();
    // Layout is called directly so the indicator's frame changes inside the animation block;
    // setNeedsLayout would put it off until after the block.
    kit::View::animate(0.2, [this] { layoutSubviews(); });
    // Uses the frame that the layout above has just set.
    m_scrollView->scrollRectToVisible(m_buttons[static_cast<size_t>(index)]->frame(), true);
    sendActions(kit::ControlEvent::ValueChanged);
}

void StripSegmentedControl::setTextSize(double size)
{
    // Text size affects both the buttons' font and the measured widths, so look and layout are
    // both refreshed.
    m_textSize = size;
    refreshLook();
    setNeedsLayout();
}

void StripSegmentedControl::setTextColor(kit::Color color)
{
    // A colour changes no width, so no layout is requested.
    m_textColor = color;
    refreshLook();
}

void StripSegmentedControl::setSelectedTextColor(kit::Color color)
{
    m_selectedTextColor = color;
    refreshLook();
}

void StripSegmentedControl::setIndicatorColor(kit::Color color)
{
    m_indicatorColor = color;
    refreshLook();
}

void StripSegmentedControl::setIndicatorHeight(double height)
{
    m_indicatorHeight = height;
    setNeedsLayout();
}

void StripSegmentedControl::setIndicatorWidth(IndicatorWidth width)
{
    m_indicatorWidth = width;
    setNeedsLayout();
}

void StripSegmentedControl::setShowsSlideway(bool shows)
{
    m_showsSlideway = shows;
    refreshLook();
}

void StripSegmentedControl::setIndicatorStyle(IndicatorStyle style)
{
    m_indicatorStyle = style;
    refreshLook();
    setNeedsLayout();
}

void StripSegmentedControl::setArrowSize(kit::Size size)
{
    m_arrowSize = size;
    setNeedsLayout();
}

void StripSegmentedControl::setSlidewayColor(std::optional<kit::Color> color)
{
    m_slidewayColor = color;
    refreshLook();
}

void StripSegmentedControl::setSlidewayHeight(std::optional<double> height)
{
    m_slidewayHeight = height;
    setNeedsLayout();
}

void StripSegmentedControl::setDistribution(Distribution distribution)
{
    m_distribution = distribution;
    setNeedsLayout();
}

void StripSegmentedControl::setMinimumSegmentWidth(double width)
{
    m_minimumSegmentWidth = width;
    setNeedsLayout();
}

kit::Font StripSegmentedControl::segmentFont() const { return appFont("-Regular", m_textSize); }

void StripSegmentedControl::refreshLook()
{
    kit::Font font = segmentFont();
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        auto& button = *m_buttons[i];
        button.titleLabel()->setFont(font);
        button.setTitleColor(m_textColor);
        button.setTitleColor(m_selectedTextColor, kit::ControlState::Selected);
        button.setSelected(static_cast<int>(i) == m_selected);
    }
    bool arrow = m_indicatorStyle == IndicatorStyle::Arrow;
    // In Arrow style the view itself turns clear and only its triangle layer carries the colour.
    m_indicator->setBackgroundColor(arrow ? kit::Color::clear() : m_indicatorColor);
    m_arrow->fillColor = m_indicatorColor;
    m_arrow->hidden = !arrow;
    m_indicator->setHidden(m_selected == noSegment);
    // The default keeps a fifth of the indicator's own alpha, so an alpha of 0.5 becomes 0.1.
    m_slideway->setBackgroundColor(m_slidewayColor.value_or(m_indicatorColor.withAlpha(m_indicatorColor.alpha * 0.2)));
    m_slideway->setHidden(!m_showsSlideway || m_segments.empty());
}

// A text measuring 40 needs 72 with its padding; a segment with neither text nor picture still
// takes 32.
double StripSegmentedControl::naturalWidth(const SegmentContent& content) const
{
    if (auto text = content.segmentText())
        return kit::measureText(*text, segmentFont()).width + 2 * segmentPadding;
    if (auto image = content.segmentImage())
        return image->width() + 2 * segmentPadding;
    return 2 * segmentPadding;
}

void StripSegmentedControl::layoutSubviews()
{
    kit::Control::layoutSubviews();
    kit::Rect area = bounds();
    m_scrollView->setFrame(area);
    // All segments share the largest width. With natural widths 72, 100 and 80 the row is 300
    // wide; centred in a 400-point control it starts at 50, with buttons at 50, 150 and 250.
    double width = m_minimumSegmentWidth;
    for (auto& content : m_segments)
        width = std::max(width, naturalWidth(*content));
    double rowWidth = width * numberOfSegments();
    double start = 0;
    if (rowWidth < area.width() && m_distribution == Distribution::Centered)
        start = (area.width() - rowWidth) / 2;
    // Never narrower than the control, so the slideway below spans the full width even under a
    // short row.
    m_scrollView->setContentSize({ std::max(rowWidth, area.width()), area.height() });
    for (size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setFrame({ start + static_cast<double>(i) * width, 0, width, area.height() });
    // Strip and slideway both rest on the bottom edge. In a 50-point control, a 5-point strip
    // starts at 45 and a 1-point slideway at 49.
    double stripY = area.height() - m_indicatorHeight;
    double slidewayHeight = m_slidewayHeight.value_or(m_indicatorHeight);
    m_slideway->setFrame({ 0, area.height() - slidewayHeight, std::max(rowWidth, area.width()), slidewayHeight });
    if (m_selected != noSegment) {
        kit::Rect cell = m_buttons[static_cast<size_t>(m_selected)]->frame();
        if (m_indicatorStyle == IndicatorStyle::Arrow) {
            kit::Size arrow = m_arrowSize;
            // For a cell centred at 150 in a 50-point control, the 14 by 6 arrow gets x 143 and y
            // 44. Its shape is rebuilt after this, since it is drawn from the indicator's bounds.
            m_indicator->setFrame({ cell.midX() - arrow.width / 2, area.height() - arrow.height, arrow.width, arrow.height });
            refreshIndicatorShape();
            return;
        }
        if (m_indicatorWidth == IndicatorWidth::Content) {
            // Taken from the segment's own content, as the cell is as wide as the widest segment.
            // A 40-point text in a cell from 50 to 150 gets a strip from 80 to 120.
            double inner = naturalWidth(*m_segments[static_cast<size_t>(m_selected)]) - 2 * segmentPadding;
            cell = { cell.midX() - inner / 2, cell.minY(), inner, cell.height() };
        }
        m_indicator->setFrame({ cell.minX(), stripY, cell.width(), m_indicatorHeight });
    }
}

void StripSegmentedControl::refreshIndicatorShape()
{
    kit::Rect box = m_indicator->bounds();
    kit::BezierPath path;
    // With y growing downwards, a 14 by 6 box gives (0, 6), (7, 0) and (14, 6), a triangle with
    // its tip up.
    path.moveTo({ 0, box.height() });
    path.lineTo({ box.width() / 2, 0 });
    path.lineTo({ box.width(), box.height() });
    path.close();
    m_arrow->frame = box;
    m_arrow->path = path;
}

void StripSegmentedControl::scrollSegmentToCenter(int index, bool animated)
{
    if (index < 0 || index >= numberOfSegments())
        return;
    // Pending changes, such as a segment just appended, must be laid out before the frames are
    // read.
    layoutIfNeeded();
    kit::Rect cell = m_buttons[static_cast<size_t>(index)]->frame();
    double visible = m_scrollView->bounds().width();
    // Not below zero, so the clamp's upper bound cannot fall under its lower one.
    double furthest = std::max(0.0, m_scrollView->contentSize().width - visible);
    // With 300 visible of 800, a cell centred at 400 scrolls to 250; one at 100 gives -50 and
    // stays at 0, and one at 750 gives 600 and stops at 500.
    double x = std::clamp(cell.midX() - visible / 2, 0.0, furthest);
    m_scrollView->setContentOffset({ x, 0 }, animated);
}

double StripSegmentedControl::contentOffsetX() const { return m_scrollView->contentOffset().x; }

kit::Rect StripSegmentedControl::segmentFrame(int index) const
{
    if (index < 0 || index >= numberOfSegments())
        return {};
    // Converting through the scroll view takes in its offset: a button at 200 in a row scrolled by
    // 50 is reported at 150. Unlike scrollSegmentToCenter, this forces no layout first.
    return m_buttons[static_cast<size_t>(index)]->convert(m_buttons[static_cast<size_t>(index)]->bounds(), this);
}
