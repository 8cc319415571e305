/*
 * Stores one constraint and asks for layout when its constant or active state really changes. Both
 * setters return early on an unchanged value, which avoids needless layout passes. The view is
 * held weakly, so changing a constraint whose view is gone only updates the stored value.
 */
#include "kit/ui/LayoutConstraint.h"

#include "kit/ui/Animator.h"
#include "kit/ui/View.h"

namespace kit {

LayoutConstraint::LayoutConstraint(std::weak_ptr<View> item, Attribute attribute, double constant)
    : m_item(std::move(item))
    , m_attribute(attribute)
    , m_constant(constant)
{
}

void LayoutConstraint::setConstant(double constant)
{
    if (constant == m_constant)
        return;
    m_constant = constant;
    invalidate();
}

void LayoutConstraint::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    invalidate();
}

void LayoutConstraint::invalidate()
{
    if (auto view = m_item.lock()) {
        auto parent = view->superview();
        if (parent)
            parent->setNeedsLayout();
        // Both views are marked before Animator is told, so a layout it runs finds them dirty. A
        // view without a superview stands in for the parent itself.
        view->setNeedsLayout();
        // Inside an animation block the frames this moves animate.
        Animator::needsLayout(parent ? *parent : *view);
    }
}

} // namespace kit
