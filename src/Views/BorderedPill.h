// BorderedPill: the behaviour of the bordered controls (CustomBorderButton,
// EmptyCustomBorderButton, EmptyBorderLabel): a border colour and width
// that reach the layer only when set, and a pill shape (corner radius half
// the height, content clipped) renewed on every layout pass.
//
// The defaults (white, 2) are only what the control reports until they are
// set; a control whose properties were never set shows no border.
#pragma once

#include "kit/ui/Color.h"

template <typename Base>
class BorderedPill : public Base {
public:
    using Base::Base;

    kit::Color borderColor() const { return m_borderColor; }
    void setBorderColor(kit::Color color)
    {
        m_borderColor = color;
        this->layer().borderColor = color;
    }
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width)
    {
        m_borderWidth = width;
        this->layer().borderWidth = width;
    }

    void layoutSubviews() override
    {
        Base::layoutSubviews();
        this->layer().cornerRadius = this->bounds().height() / 2;
        this->setClipsToBounds(true);
    }

private:
    kit::Color m_borderColor = kit::Color::white();
    double m_borderWidth = 2;
};
