// TabBar: the bar at the bottom of a tab bar controller. Its items are the
// controllers' tab bar items, read live so badge changes show at once.
#pragma once

#include "kit/ui/Font.h"
#include "kit/ui/TabBarItem.h"
#include "kit/ui/View.h"

#include <optional>
#include <vector>

namespace kit {

class TabBarController;

class TabBar : public View {
public:
    static constexpr double barHeight = 49;

    std::optional<Color> barTintColor;
    std::optional<Color> unselectedItemTintColor;
    std::optional<Font> titleFont;
    bool isTranslucent = true;

    std::vector<TabBarItem> items() const;
    int selectedIndex() const;
    // The bar's full height on this device (49 plus the bottom safe area).
    static double heightOnScreen();

private:
    friend class TabBarController;
    std::weak_ptr<TabBarController> m_controller;
};

} // namespace kit
