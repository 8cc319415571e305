/*
 * Keeps a spinner's running flag and its visibility in step, and derives its size from its style.
 */
#include "kit/ui/ActivityIndicatorView.h"

namespace kit {

ActivityIndicatorView::ActivityIndicatorView()
    : ActivityIndicatorView(Style::Medium)
{
}

ActivityIndicatorView::ActivityIndicatorView(Style s)
    : style(s)
{
    // The style is already set by the initialiser list: Large gives 37 x 37, Gray 20 x 20.
    Size size = sizeThatFits({});
    setFrame({ 0, 0, size.width, size.height });
    // Hidden until startAnimating, whatever hidesWhenStopped says.
    setHidden(true);
    setOpaque(false);
    setUserInteractionEnabled(false);
    if (s == Style::White || s == Style::WhiteLarge)
        color = Color::white();
}

void ActivityIndicatorView::startAnimating()
{
    m_animating = true;
    setHidden(false);
}

void ActivityIndicatorView::stopAnimating()
{
    m_animating = false;
    if (hidesWhenStopped)
        setHidden(true);
}

Size ActivityIndicatorView::sizeThatFits(Size) const
{
    bool large = style == Style::Large || style == Style::WhiteLarge;
    return large ? Size { 37, 37 } : Size { 20, 20 };
}

} // namespace kit
