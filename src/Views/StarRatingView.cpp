/*
 * Turns a value into drawn stars and a touch position back into a value. Touches pass through
 * track to setValue, which limits the number and calls refresh; refresh sets glyphs and colours
 * and requests a layout, where the fonts are chosen. Both steps ask fillOf, so glyph and font
 * style agree.
 */
#include "Views/StarRatingView.h"

#include "kit/draw/IconFont.h"
#include "kit/ui/Touch.h"

#include <algorithm>
#include <cmath>

namespace {

kit::IconStyle styleOfStar(StarRatingView::StarFill fill)
{
    return fill == StarRatingView::StarFill::Empty ? kit::IconStyle::Regular : kit::IconStyle::Solid;
}

} // namespace

StarRatingView::StarRatingView(const kit::Rect& frame)
    : kit::Control(frame)
{
    // The labels must exist before refresh, which indexes all of them. They take no touches,
    // leaving those to the control.
    for (int index = 0; index < m_maximum; ++index) {
        auto star = std::make_shared<kit::Label>();
        star->setTextAlignment(kit::TextAlignment::Center);
        star->setUserInteractionEnabled(false);
        addSubview(star);
        m_stars.push_back(star);
    }
    refresh();
}

void StarRatingView::setStarColor(const kit::Color& color)
{
    m_starColor = color;
    refresh();
}

// NaN would slip through std::clamp, as its comparisons are false, so it becomes the minimum. The
// minimum must not exceed the maximum.
void StarRatingView::setValue(double value)
{
    // The value is a number of stars, fractions kept: whoever reads it
    // counts it its own way.
    m_value = std::isnan(value) ? double(m_minimum) : std::clamp(value, double(m_minimum), double(m_maximum));
    refresh();
}

StarRatingView::StarFill StarRatingView::fillOf(int index) const
{
    // At 3.5, indexes 0 to 2 are full, 3 is half and 4 is empty; at 3.4, index 3 is empty too.
    if (m_value >= index + 1)
        return StarFill::Full;
    if (m_value >= index + 0.5)
        return StarFill::Half;
    return StarFill::Empty;
}

bool StarRatingView::beginTracking(const kit::Touch& touch)
{
    track(touch);
    return true;
}

bool StarRatingView::continueTracking(const kit::Touch& touch)
{
    track(touch);
    return true;
}

void StarRatingView::endTracking(const kit::Touch* touch)
{
    // Without a touch the last tracked value stands and is still reported.
    if (touch)
        track(*touch);
    sendActions(kit::ControlEvent::ValueChanged);
}

void StarRatingView::track(const kit::Touch& touch)
{
    double width = bounds().width();
    if (width <= 0)
        return;
    // At width 200 a star is 40 wide, so x = 90 gives 2.25, rounded up to 3. Positions outside the
    // row are limited by setValue.
    double x = touch.location(this).x;
    // A touch anywhere on a star selects up to and including that star.
    setValue(std::ceil(x / (width / m_maximum)));
}

void StarRatingView::layoutSubviews()
{
    kit::Control::layoutSubviews();
    double side = bounds().width() / m_maximum;
    // The font depends on both size and fill, which is why refresh ends by requesting a layout.
    double fontSize = std::min(side, bounds().height()) * 0.8;
    for (int index = 0; index < m_maximum; ++index) {
        m_stars[index]->setFrame({ side * index, 0, side, bounds().height() });
        m_stars[index]->setFont(kit::IconFont::uiFont(styleOfStar(fillOf(index)), fontSize));
    }
}

void StarRatingView::refresh()
{
    for (int index = 0; index < m_maximum; ++index) {
        const StarFill fill = fillOf(index);
        const char* glyph = fill == StarFill::Half ? "star-half-stroke" : "star";
        m_stars[index]->setText(kit::IconFont::glyph(glyph, styleOfStar(fill)).value_or(""));
        m_stars[index]->setTextColor(m_starColor);
    }
    setNeedsLayout();
}
