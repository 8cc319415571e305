// StarRatingView: a row of stars the user taps or drags across to pick a
// whole number of stars, between minimumValue and maximumValue. A value set
// in code keeps its fraction (3.5 stays 3.5).
//
// Filled stars up to the value, a half star for a remaining half or more,
// outlined ones after, drawn with the icon font's star glyphs (nothing
// shows without the icon font). The value
// follows the touch; ValueChanged is sent once, when the touch ends (the
// control is not continuous). setValue in code sends nothing.
#pragma once

#include "kit/ui/Control.h"
#include "kit/ui/Label.h"

#include <memory>
#include <vector>

class StarRatingView : public kit::Control {
public:
    explicit StarRatingView(const kit::Rect& frame = {});

    double value() const { return m_value; }
    void setValue(double value);
    int maximumValue() const { return m_maximum; }
    int minimumValue() const { return m_minimum; }
    // The lowest value setValue keeps; values already set stay.
    void setMinimumValue(int minimum) { m_minimum = minimum; }
    const kit::Color& starColor() const { return m_starColor; }
    // Redraws the stars in the colour.
    void setStarColor(const kit::Color& color);

    bool beginTracking(const kit::Touch&) override;
    bool continueTracking(const kit::Touch&) override;
    void endTracking(const kit::Touch*) override;
    bool blocksAncestorGesture(const kit::GestureRecognizer&) const override { return true; }
    void layoutSubviews() override;

    // How the star at `index` (from 0) is drawn for the current value.
    enum class StarFill { Empty, Half, Full };
    StarFill fillOf(int index) const;

private:
    void track(const kit::Touch&);
    void refresh();

    int m_maximum = 5;
    int m_minimum = 0;
    kit::Color m_starColor = kit::Color::fromRGB(0xFFC107);
    double m_value = 0;
    std::vector<std::shared_ptr<kit::Label>> m_stars;
};
