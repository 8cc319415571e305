// LayoutConstraint: the small part of constraint layout the app uses. A
// constraint ties one edge or dimension of a view to its superview's bounds
// with a constant (pin the four edges, fix a height); changing `constant`
// re-lays out the superview on the next layout pass. There is no general
// solver: constraints on one view are applied in a fixed order (size, then
// edges, then centres), which is enough for pinned and fixed-size views.
#pragma once

#include <memory>

namespace kit {

class View;

class LayoutConstraint {
public:
    enum class Attribute { Top, Leading, Bottom, Trailing, Width, Height, CenterX, CenterY };

    LayoutConstraint(std::weak_ptr<View> item, Attribute attribute, double constant);

    Attribute attribute() const { return m_attribute; }
    std::shared_ptr<View> item() const { return m_item.lock(); }
    double constant() const { return m_constant; }
    void setConstant(double);
    bool isActive() const { return m_active; }
    void setActive(bool);

private:
    void invalidate();
    std::weak_ptr<View> m_item;
    Attribute m_attribute;
    double m_constant;
    bool m_active = true;
};

} // namespace kit
