// GradientButton: a button with a two-colour gradient from top to bottom
// below its title and image. The gradient shows only while both colours are
// set and is fitted to the button's bounds when a colour is set; it does
// not follow later size changes.
#pragma once

#include "kit/ui/Button.h"
#include "kit/ui/GradientLayer.h"

#include <memory>
#include <optional>

class GradientButton : public kit::Button {
public:
    GradientButton();
    explicit GradientButton(const kit::Rect& frame);

    std::optional<kit::Color> topGradientColor() const { return m_topGradientColor; }
    void setTopGradientColor(std::optional<kit::Color> color);
    std::optional<kit::Color> bottomGradientColor() const { return m_bottomGradientColor; }
    void setBottomGradientColor(std::optional<kit::Color> color);

    const std::shared_ptr<kit::GradientLayer>& gradientLayer() const { return m_gradientLayer; }

private:
    void updateGradient();

    std::shared_ptr<kit::GradientLayer> m_gradientLayer = std::make_shared<kit::GradientLayer>();
    std::optional<kit::Color> m_topGradientColor;
    std::optional<kit::Color> m_bottomGradientColor;
};
