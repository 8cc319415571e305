/*
 * Keeps one gradient layer for the button's whole life and attaches or detaches it as the colours
 * change. Both setters store their colour and run the same update.
 */
#include "Views/GradientButton.h"

GradientButton::GradientButton() = default;

GradientButton::GradientButton(const kit::Rect& frame)
    : kit::Button(frame)
{
}

void GradientButton::setTopGradientColor(std::optional<kit::Color> color)
{
    m_topGradientColor = color;
    updateGradient();
}

void GradientButton::setBottomGradientColor(std::optional<kit::Color> color)
{
    m_bottomGradientColor = color;
    updateGradient();
}

void GradientButton::updateGradient()
{
    if (!m_topGradientColor || !m_bottomGradientColor) {
        m_gradientLayer->removeFromSuperlayer();
        return;
    }
    m_gradientLayer->frame = bounds();
    m_gradientLayer->colors = { *m_topGradientColor, *m_bottomGradientColor };
    // Border and corner radius are copied at this moment, so set them on the button before the
    // colours.
    m_gradientLayer->borderColor = layer().borderColor;
    m_gradientLayer->borderWidth = layer().borderWidth;
    m_gradientLayer->cornerRadius = layer().cornerRadius;
    if (m_gradientLayer->superlayer())
        m_gradientLayer->removeFromSuperlayer();
    layer().insertSublayer(m_gradientLayer, 0);
}
