/*
 * Holds a value inside a range and converts between it and the thumb's position. thumbRect() maps
 * value to position and track() maps a touch back to a value with the same geometry, so the two
 * must change together. The tracking calls all go through track(), and the range setters clamp the
 * stored value again.
 */
#include "kit/ui/Slider.h"

#include <algorithm>

namespace kit {

Slider::Slider()
    : Slider(Rect { 0, 0, 118, 31 })
{
}

Slider::Slider(const Rect& frame)
    : Control(frame)
{
    setOpaque(false);
}

// std::clamp is undefined when its upper bound is below its lower one, so the upper bound is never
// taken below m_min.
void Slider::setValue(double value, bool) { m_value = std::clamp(value, m_min, std::max(m_min, m_max)); }

void Slider::setMinimumValue(double v)
{
    m_min = v;
    // A minimum above the maximum pushes the maximum up: setting 5 on a 0 to 1 slider gives 5 to
    // 5, and the value follows to 5.
    m_max = std::max(m_max, v);
    setValue(m_value);
}

void Slider::setMaximumValue(double v)
{
    m_max = v;
    m_min = std::min(m_min, v);
    setValue(m_value);
}

void Slider::setThumbImage(ImagePtr image, unsigned state)
{
    // Erasing the entry, rather than storing null, lets thumbImage() fall back to the Normal
    // image.
    if (image)
        m_thumbs[state] = std::move(image);
    else
        m_thumbs.erase(state);
}

ImagePtr Slider::thumbImage(unsigned state) const
{
    if (auto it = m_thumbs.find(state); it != m_thumbs.end())
        return it->second;
    if (auto it = m_thumbs.find(ControlState::Normal); it != m_thumbs.end())
        return it->second;
    return nullptr;
}

Rect Slider::thumbRect() const
{
    double size = 28;
    if (auto image = currentThumbImage())
        size = std::max(image->width(), image->height());
    Rect b = bounds();
    // An empty range would divide by zero, so the thumb rests at the left end.
    double fraction = m_max > m_min ? (m_value - m_min) / (m_max - m_min) : 0;
    // The centre stays half a thumb from either end: at width 118 with a 28 point thumb, fraction
    // 0.5 gives 14 + 45 = 59.
    double x = b.minX() + size / 2 + fraction * std::max(0.0, b.width() - size);
    return { x - size / 2, b.midY() - size / 2, size, size };
}

void Slider::track(const Touch& touch)
{
    Rect b = bounds();
    double size = thumbRect().width();
    // The floor of 1 avoids dividing by zero when the thumb is as wide as the slider.
    double usable = std::max(1.0, b.width() - size);
    double fraction = std::clamp((touch.location(this).x - b.minX() - size / 2) / usable, 0.0, 1.0);
    double old = m_value;
    m_value = m_min + fraction * (m_max - m_min);
    if (isContinuous && m_value != old)
        sendActions(ControlEvent::ValueChanged);
}

bool Slider::beginTracking(const Touch& touch)
{
    track(touch);
    return true;
}

bool Slider::continueTracking(const Touch& touch)
{
    track(touch);
    return true;
}

void Slider::endTracking(const Touch* touch)
{
    if (touch)
        track(*touch);
    // Sent once per ended touch, even if the value is unchanged or there was no touch to track.
    if (!isContinuous)
        sendActions(ControlEvent::ValueChanged);
}

} // namespace kit
