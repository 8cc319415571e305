// NavigationBar: the bar at the top of a navigation controller, and the
// app-wide appearance that new and existing bars follow (the app toggles
// the global "hidden" flag around share sheets).
#pragma once

#include "kit/ui/Font.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/View.h"

#include <functional>
#include <memory>
#include <vector>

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

class Button;
class Label;

// The bar shows the top item's title, its bar button items and, below the
// root, a back button; all are real subviews so taps in the desktop
// window work.
class NavigationBar : public View {
public:
    NavigationBar();

    static constexpr double height = 44;
    std::optional<Color> barTintColor;
    std::optional<Color> titleColor;
    std::optional<Font> titleFont;
    bool isTranslucent = true;
    // The title shown now (the top controller's navigation item).
    std::string title;

    // Shows an item; onBack (if set) is what the back button does.
    void show(const NavigationItem& item, const std::string& backTitle, std::function<void()> onBack);
    const std::shared_ptr<Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<Button>& backButton() const { return m_backButton; }
    const std::vector<std::shared_ptr<Button>>& itemButtons() const { return m_itemButtons; }
    void layoutSubviews() override;

    // Own settings, else the global appearance.
    Color effectiveBarTint() const;
    Color effectiveTitleColor() const;
    Font effectiveTitleFont() const;

private:
    std::shared_ptr<Button> makeItemButton(const std::shared_ptr<BarButtonItem>&);
    std::shared_ptr<Label> m_titleLabel;
    std::shared_ptr<Button> m_backButton;
    std::function<void()> m_onBack;
    std::vector<std::shared_ptr<Button>> m_itemButtons;
    std::vector<std::shared_ptr<Button>> m_leftButtons;
    std::vector<std::shared_ptr<Button>> m_rightButtons;
    std::shared_ptr<View> m_titleView;
};

} // namespace kit
