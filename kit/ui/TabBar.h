// TabBar: the bar at the bottom of a tab bar controller. Its items are the
// controllers' tab bar items, read live so badge changes show at once; each
// layout pass shows them as real buttons (image, title, badge) whose taps
// select the tab through the controller, as a finger on the bar would.
// When the tabs overflow, the last item is the More tab's ("More", three
// dots, never a badge of its own).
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

    // The items on the bar (with the More item when the tabs overflow).
    std::vector<TabBarItem> items() const;
    // The selected item's position on the bar.
    int selectedIndex() const;
    // The bar's full height on this device (49 plus the bottom safe area).
    static double heightOnScreen();

    // One button per item, in order (rebuilt by layoutSubviews).
    const std::vector<std::shared_ptr<class Button>>& itemButtons() const { return m_buttons; }
    void layoutSubviews() override;

private:
    friend class TabBarController;
    std::weak_ptr<TabBarController> m_controller;
    std::vector<std::shared_ptr<class Button>> m_buttons;
    std::string m_shown; // what the buttons show, to rebuild only on change
};

} // namespace kit
