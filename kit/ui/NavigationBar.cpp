#include "kit/ui/NavigationBar.h"

namespace kit {

NavigationBarAppearance& NavigationBarAppearance::global()
{
    static NavigationBarAppearance appearance;
    return appearance;
}

Color NavigationBar::effectiveBarTint() const
{
    return barTintColor.value_or(NavigationBarAppearance::global().barTintColor.value_or(Color::rgba(0.97, 0.97, 0.97)));
}

Color NavigationBar::effectiveTitleColor() const
{
    return titleColor.value_or(NavigationBarAppearance::global().titleColor.value_or(Color::black()));
}

Font NavigationBar::effectiveTitleFont() const
{
    return titleFont.value_or(NavigationBarAppearance::global().titleFont.value_or(Font::system(17, FontWeight::Semibold)));
}

} // namespace kit
