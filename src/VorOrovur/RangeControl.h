// RangeControl: a two-thumb span selector over background content (the trim
// editor lays it over the waveform picture and reads the span as fractions).
//
// Values are not clamped when set in code; dragging clamps them to 0…1 and
// minValue…maxValue and keeps the thumbs 0.02 apart. Every write of a value,
// every layout pass and every frame change lays the layers out and reports
// (lowValue, upValue) through onRangeValueChanged — a drag step of one thumb
// reports three times, of both five times. A touch on a thumb drags it (the
// lower one when they overlap), a touch between them drags both; anywhere
// else starts nothing. A control whose maxValue equals its minValue, or that
// is no wider than a thumb, puts the thumbs at its left edge and moves
// nothing when dragged. Main thread only.
#pragma once

#include "kit/ui/Control.h"
#include "kit/ui/Layer.h"
#include "kit/ui/StackView.h"

#include <functional>
#include <memory>

class RangeControl;

// The dimmed outside of the span and the span's top and bottom edges.
class RangeControlTrackLayer : public kit::Layer {
public:
    std::weak_ptr<RangeControl> rangeControl;
    void draw(kit::GraphicsContext&, const kit::Rect& bounds) override;
};

// A thumb: a rounded bar with a white chevron pointing out of the span.
class RangeControlThumbLayer : public kit::Layer {
public:
    static constexpr double arrowHeight = 0.28125;
    static constexpr double arrowWidth = 0.03125;
    bool isLeft = false;
    bool highlighted = false;
    std::weak_ptr<RangeControl> rangeControl;
    void draw(kit::GraphicsContext&, const kit::Rect& bounds) override;
};

class RangeControl : public kit::Control {
public:
    static std::shared_ptr<RangeControl> make(const kit::Rect& frame);
    explicit RangeControl(const kit::Rect& frame);

    double margin = 4;
    std::shared_ptr<RangeControlTrackLayer> trackLayer = std::make_shared<RangeControlTrackLayer>();
    std::shared_ptr<RangeControlThumbLayer> lowThumbLayer = std::make_shared<RangeControlThumbLayer>();
    std::shared_ptr<RangeControlThumbLayer> upThumbLayer = std::make_shared<RangeControlThumbLayer>();
    std::function<void(float lowValue, float upValue)> onRangeValueChanged;

    const std::shared_ptr<kit::StackView>& backgroundView() const { return m_backgroundView; }

    float minValue() const { return m_minValue; }
    float maxValue() const { return m_maxValue; }
    float lowValue() const { return m_lowValue; }
    float upValue() const { return m_upValue; }
    void setMinValue(float value);
    void setMaxValue(float value);
    void setLowValue(float value);
    void setUpValue(float value);

    const kit::Color& trackColor() const { return m_trackColor; }
    const kit::Color& thumbColor() const { return m_thumbColor; }
    void setTrackColor(kit::Color color);
    void setThumbColor(kit::Color color);

    double thumbWidth() const { return bounds().size.height / 6; }
    double thumbHeight() const { return bounds().size.height; }
    // The x of a value's thumb centre.
    double centre(float value) const;

    void setFrame(const kit::Rect&) override;
    void layoutSubviews() override;
    bool beginTracking(const kit::Touch&) override;
    bool continueTracking(const kit::Touch&) override;
    void endTracking(const kit::Touch*) override;

private:
    void setupLayers();
    void layoutLayers();

    std::shared_ptr<kit::StackView> m_backgroundView;
    std::shared_ptr<kit::View> m_contentView;
    kit::Point m_previousLocation;
    float m_minValue = 0;
    float m_maxValue = 1;
    float m_lowValue = 0.8f;
    float m_upValue = 1.0f;
    kit::Color m_trackColor = kit::Color::rgba(2.0 / 3, 2.0 / 3, 2.0 / 3, 0.35);
    kit::Color m_thumbColor = kit::Color::rgba(2.0 / 3, 2.0 / 3, 2.0 / 3, 0.7);
};
