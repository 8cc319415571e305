/*
 * Turns touches on two thumbs into a pair of values and draws the chosen span. layoutLayers is the
 * hub: value changes, frame changes and layout passes go through it, and it places the thumbs,
 * asks for a redraw and reports the pair. centre maps a value to an x, and continueTracking does
 * the reverse for the distance a finger has moved. The layers keep no values of their own but read
 * them from the control through a weak pointer when they draw. That pointer needs a shared
 * control, so instances come from make().
 */
#include "VorOrovur/RangeControl.h"

#include "kit/draw/GraphicsContext.h"
#include "kit/ui/BezierPath.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Touch.h"

#include <algorithm>

namespace {

// The smallest rectangle holding both.
kit::Rect spanning(const kit::Rect& a, const kit::Rect& b)
{
    double minX = std::min(a.minX(), b.minX()), minY = std::min(a.minY(), b.minY());
    double maxX = std::max(a.maxX(), b.maxX()), maxY = std::max(a.maxY(), b.maxY());
    return {minX, minY, maxX - minX, maxY - minY};
}

} // namespace

std::shared_ptr<RangeControl> RangeControl::make(const kit::Rect& frame)
{
    // The layers hold the control weakly, so it is shared before they are set up.
    auto control = std::make_shared<RangeControl>(frame);
    control->setupLayers();
    return control;
}

// Leaves the control without subviews and the layers without their way back to it; make()
// completes the set-up.
RangeControl::RangeControl(const kit::Rect& frame) : kit::Control(frame) {}

void RangeControl::setupLayers()
{
    // Added before the content view, so the background stays under the track and thumbs. Neither
    // view takes touches, which leaves them to the control's own tracking.
    m_backgroundView = std::make_shared<kit::StackView>();
    m_backgroundView->setUserInteractionEnabled(false);
    addSubview(m_backgroundView);
    m_contentView = std::make_shared<kit::View>(bounds());
    m_contentView->setUserInteractionEnabled(false);
    m_contentView->setBackgroundColor(kit::Color::clear());
    addSubview(m_contentView);
    lowThumbLayer->isLeft = true;
    for (const std::shared_ptr<kit::Layer>& layer :
        std::initializer_list<std::shared_ptr<kit::Layer>>{trackLayer, lowThumbLayer, upThumbLayer}) {
        // The layers cover the whole background, so they must let it show through wherever they
        // draw nothing.
        layer->opaque = false;
        layer->contentsScale = kit::Screen::main().scale();
        m_contentView->layer().addSublayer(layer);
    }
    // Set before layoutLayers runs. Until then setFrame and layoutSubviews find the weak pointer
    // empty and skip the layers.
    auto self = std::static_pointer_cast<RangeControl>(sharedView());
    trackLayer->rangeControl = self;
    lowThumbLayer->rangeControl = self;
    upThumbLayer->rangeControl = self;
    setNeedsLayout();
    layoutLayers();
    setNeedsDisplay();
}

// Maps minValue to half a thumb from the left edge and maxValue to half a thumb from the right, so
// thumbs stay inside the bounds. At 110 by 60 a thumb is 10 wide and travel is 100: with the range
// 0 to 1, the value 0.8 gives 0.8 * 100 + 5 = 85.
double RangeControl::centre(float value) const
{
    float travel = static_cast<float>(bounds().size.width - thumbWidth());
    float span = m_maxValue - m_minValue;
    float half = static_cast<float>(thumbWidth() / 2);
    // Nothing to travel along: every value sits at the start.
    if (travel <= 0 || span == 0)
        return half;
    return static_cast<double>((value - m_minValue) * travel / span + half);
}

void RangeControl::layoutLayers()
{
    trackLayer->frame = bounds();
    double tw = thumbWidth();
    lowThumbLayer->frame = {centre(m_lowValue) - tw / 2, 0, tw, thumbHeight()};
    upThumbLayer->frame = {centre(m_upValue) - tw / 2, 0, tw, thumbHeight()};
    trackLayer->setNeedsDisplay();
    lowThumbLayer->setNeedsDisplay();
    upThumbLayer->setNeedsDisplay();
    // Reported even if the pair is unchanged. A handler must not call the value setters, since
    // each comes back here and would report again without end.
    if (onRangeValueChanged)
        onRangeValueChanged(m_lowValue, m_upValue);
}

void RangeControl::setMinValue(float value)
{
    m_minValue = value;
    layoutLayers();
}

void RangeControl::setMaxValue(float value)
{
    m_maxValue = value;
    layoutLayers();
}

void RangeControl::setLowValue(float value)
{
    m_lowValue = value;
    layoutLayers();
}

void RangeControl::setUpValue(float value)
{
    m_upValue = value;
    layoutLayers();
}

// A colour moves nothing, so this redraws without a layout and without a report.
void RangeControl::setTrackColor(kit::Color color)
{
    m_trackColor = color;
    trackLayer->setNeedsDisplay();
}

void RangeControl::setThumbColor(kit::Color color)
{
    m_thumbColor = color;
    lowThumbLayer->setNeedsDisplay();
    upThumbLayer->setNeedsDisplay();
}

// Thumb width comes from the height and travel from the width, so a new frame moves the thumbs
// although the values stay.
void RangeControl::setFrame(const kit::Rect& frame)
{
    kit::Control::setFrame(frame);
    if (trackLayer->rangeControl.lock())
        layoutLayers();
}

void RangeControl::layoutSubviews()
{
    kit::Control::layoutSubviews();
    kit::Rect b = bounds();
    // The default margin of 4 matches the strip the track layer leaves undimmed at top and bottom.
    // The lower bound of 0 keeps a very flat control from getting a negative height.
    if (m_backgroundView)
        m_backgroundView->setFrame({0, margin, b.size.width, std::max(0.0, b.size.height - 2 * margin)});
    if (m_contentView)
        m_contentView->setFrame(b);
    if (trackLayer->rangeControl.lock())
        layoutLayers();
}

bool RangeControl::beginTracking(const kit::Touch& touch)
{
    // Stored first, because the hit tests below read it and the first drag step is measured from
    // it.
    m_previousLocation = touch.location(this);
    auto inside = [&](const kit::Rect& r) { return r.contains(m_previousLocation); };
    if (inside(lowThumbLayer->frame))
        lowThumbLayer->highlighted = true;
    else if (inside(upThumbLayer->frame))
        upThumbLayer->highlighted = true;
    else if (inside(spanning(lowThumbLayer->frame, upThumbLayer->frame)))
        lowThumbLayer->highlighted = upThumbLayer->highlighted = true;
    return lowThumbLayer->highlighted || upThumbLayer->highlighted;
}

bool RangeControl::continueTracking(const kit::Touch& touch)
{
    kit::Point location = touch.location(this);
    float dx = static_cast<float>(location.x - m_previousLocation.x);
    float travel = static_cast<float>(bounds().size.width - thumbWidth());
    // The inverse of centre's scale: with a travel of 100 and the range 0 to 1, moving 10 points
    // changes the value by 0.1. Zero travel would divide by zero, so it gives no change.
    float dv = travel > 0 ? (m_maxValue - m_minValue) * dx / travel : 0;
    m_previousLocation = location;
    // The raw step is written first and then limited. With low at 0.5, up at 0.6 and a step of
    // 0.2, low becomes 0.7 and then 0.58.
    if (lowThumbLayer->highlighted) {
        setLowValue(m_lowValue + dv);
        setLowValue(std::max(0.0f, std::min(std::max(m_lowValue, m_minValue), m_upValue - 0.02f)));
    }
    // The lower limit uses the low value as it stands after the block above. With low at 0.5 and
    // up at 0.55, a step of -0.1 gives 0.45 and then 0.52.
    if (upThumbLayer->highlighted) {
        setUpValue(m_upValue + dv);
        setUpValue(std::min(1.0f, std::min(std::max(m_upValue, m_lowValue + 0.02f), m_maxValue)));
    }
    layoutLayers();
    return kit::Control::continueTracking(touch);
}

// The touch isn't read, so it may be null. Both flags must be cleared, because beginTracking only
// sets them and returns them as its answer.
void RangeControl::endTracking(const kit::Touch*)
{
    lowThumbLayer->highlighted = false;
    upThumbLayer->highlighted = false;
}

void RangeControlTrackLayer::draw(kit::GraphicsContext& context, const kit::Rect& bounds)
{
    auto control = rangeControl.lock();
    if (!control)
        return;
    double w = bounds.size.width, h = bounds.size.height, tw = control->thumbWidth();
    double cL = control->centre(control->lowValue()), cU = control->centre(control->upValue());
    // The reversed inner rectangle cuts a hole in the outer one, so just the outside is filled.
    // The hole runs to the outer sides of both thumbs: centres at 25 and 85 with thumbs 10 wide
    // leave 20 to 90 clear.
    auto outside = kit::BezierPath::rect({0, 4, w, h - 8});
    outside.append(kit::BezierPath::rect({cL - tw / 2, 4, cU - cL + tw, h - 8}).reversed());
    context.setFillColor(control->trackColor());
    context.fillPath(outside);
    // The same cut-out leaves two strips one point high, running between the thumb centres.
    auto edges = kit::BezierPath::rect({cL, 0, cU - cL, h});
    edges.append(kit::BezierPath::rect({cL, 1, cU - cL, h - 2}).reversed());
    context.setFillColor(control->thumbColor());
    context.fillPath(edges);
}

void RangeControlThumbLayer::draw(kit::GraphicsContext& context, const kit::Rect& bounds)
{
    auto control = rangeControl.lock();
    if (!control)
        return;
    double w = bounds.size.width, h = bounds.size.height;
    context.setFillColor(control->thumbColor());
    context.fillPath(kit::BezierPath::roundedRect({0, 0, w, h}, 2));
    double aw = w * arrowWidth / 1.5, ah = h * arrowHeight;
    double minX = w / 2 - aw / 2, maxX = minX + aw, minY = h / 2 - ah / 2, maxY = minY + ah, midY = h / 2;
    kit::BezierPath chevron;
    // The point of the chevron lies at minX for the left thumb and at maxX for the right one.
    if (isLeft) {
        chevron.moveTo({maxX, minY});
        chevron.lineTo({minX, midY});
        chevron.lineTo({maxX, maxY});
    } else {
        chevron.moveTo({minX, minY});
        chevron.lineTo({maxX, midY});
        chevron.lineTo({minX, maxY});
    }
    context.setStrokeColor(kit::Color::white());
    context.setLineWidth(2.5);
    context.setLineCap(kit::LineCap::Round);
    context.strokePath(chevron);
}
