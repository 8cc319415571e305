// NavigationBar: the bar at the top of a navigation controller, and the
// app-wide appearance that new and existing bars follow (the app toggles
// the global "hidden" flag around share sheets).
#pragma once

#include "kit/ui/Font.h"
#include "kit/ui/View.h"

#include <optional>

namespace kit {

struct NavigationBarAppearance {
    bool hidden = false;
    std::optional<Color> tintColor;
    std::optional<Color> barTintColor;
    std::optional<Color> titleColor;
    std::optional<Font> titleFont;
    bool translucent = true;

    // The global appearance (reset between tests).
    static NavigationBarAppearance& global();
};

class NavigationBar : public View {
public:
    static constexpr double height = 44;
    std::optional<Color> barTintColor;
    std::optional<Color> titleColor;
    std::optional<Font> titleFont;
    bool isTranslucent = true;
    // The title shown now (the top controller's navigation item).
    std::string title;

    // Own settings, else the global appearance.
    Color effectiveBarTint() const;
    Color effectiveTitleColor() const;
    Font effectiveTitleFont() const;
};

} // namespace kit
