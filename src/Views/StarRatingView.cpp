#include "Views/StarRatingView.h"

#include "kit/draw/IconFont.h"
#include "kit/ui/Touch.h"

#include <algorithm>
#include <cmath>

StarRatingView::StarRatingView(const kit::Rect& frame)
    : kit::Control(frame)
{
    for (int index = 0; index < m_maximum; ++index) {
        auto star = std::make_shared<kit::Label>();
        star->setTextAlignment(kit::TextAlignment::Center);
        star->setUserInteractionEnabled(false);
        addSubview(star);
        m_stars.push_back(star);
    }
    refresh();
}

void StarRatingView::setValue(double value)
{
    m_value = std::clamp(std::round(value), double(minimumValue), double(m_maximum));
    refresh();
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
    if (touch)
        track(*touch);
    sendActions(kit::ControlEvent::ValueChanged);
}

void StarRatingView::track(const kit::Touch& touch)
{
    double width = bounds().width();
    if (width <= 0)
        return;
    double x = touch.location(this).x;
    // A touch anywhere on a star selects up to and including that star.
    setValue(std::ceil(x / (width / m_maximum)));
}

void StarRatingView::layoutSubviews()
{
    kit::Control::layoutSubviews();
    double side = bounds().width() / m_maximum;
    double fontSize = std::min(side, bounds().height()) * 0.8;
    for (int index = 0; index < m_maximum; ++index) {
        m_stars[index]->setFrame({ side * index, 0, side, bounds().height() });
        bool filled = index < m_value;
        m_stars[index]->setFont(kit::IconFont::uiFont(filled ? kit::IconStyle::Solid : kit::IconStyle::Regular, fontSize));
    }
}

void StarRatingView::refresh()
{
    for (int index = 0; index < m_maximum; ++index) {
        bool filled = index < m_value;
        auto style = filled ? kit::IconStyle::Solid : kit::IconStyle::Regular;
        m_stars[index]->setText(kit::IconFont::glyph("star", style).value_or(""));
        m_stars[index]->setTextColor(tintColor);
    }
    setNeedsLayout();
}
