// Slider: a value between a minimum and a maximum, set by dragging the
// thumb (the value follows the touch's x position along the track). Value
// changes from touches send ValueChanged (continuously unless
// isContinuous is off, then on release); setValue in code sends nothing.
// Ancestors' gesture recognisers never take a slider's touches.
#pragma once

#include "kit/image/Image.h"
#include "kit/ui/Control.h"

#include <map>
#include <optional>

namespace kit {

class Slider : public Control {
public:
    Slider();
    explicit Slider(const Rect& frame);

    double value() const { return m_value; }
    void setValue(double value, bool animated = false);
    double minimumValue() const { return m_min; }
    void setMinimumValue(double v);
    double maximumValue() const { return m_max; }
    void setMaximumValue(double v);
    bool isContinuous = true;
    std::optional<Color> minimumTrackTintColor;
    std::optional<Color> maximumTrackTintColor;
    std::optional<Color> thumbTintColor;
    void setThumbImage(ImagePtr image, unsigned state = ControlState::Normal);
    ImagePtr thumbImage(unsigned state) const;
    ImagePtr currentThumbImage() const { return thumbImage(state()); }
    // Where the thumb's centre is, in the slider's coordinates.
    Rect thumbRect() const;

    bool beginTracking(const Touch&) override;
    bool continueTracking(const Touch&) override;
    void endTracking(const Touch*) override;
    bool blocksAncestorGesture(const class GestureRecognizer&) const override { return true; }
    Size sizeThatFits(Size size) const override { return { size.width > 0 ? size.width : 118, 31 }; }

private:
    void track(const Touch&);
    double m_value = 0;
    double m_min = 0;
    double m_max = 1;
    std::map<unsigned, ImagePtr> m_thumbs;
};

} // namespace kit
