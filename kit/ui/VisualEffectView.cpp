/*
 * Builds a see-through view with a see-through content view that fills it and resizes along with
 * it.
 */
#include "kit/ui/VisualEffectView.h"

namespace kit {

VisualEffectView::VisualEffectView(BlurStyle s)
    : style(s)
    , m_contentView(std::make_shared<View>())
{
    setOpaque(false);
    m_contentView->setOpaque(false);
    m_contentView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    addSubview(m_contentView);
}

} // namespace kit
