// SideMenuHeaderView: the side menu's table header, a bar as wide as the
// screen and 75 points high showing the menu title ("Menu" unless the
// settings name one) beside the menu button (the tabs' glyph), whose action
// the menu screen sets: it closes the menu. Made in code; both constructors
// build it.
#pragma once

#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

#include <memory>

class SideMenuHeaderView : public kit::View {
public:
    static constexpr double height = 75;
    static constexpr const char* defaultTitle = "Menu";

    SideMenuHeaderView();
    explicit SideMenuHeaderView(const kit::Rect& frame);

    std::shared_ptr<kit::Label> lblHeader() const { return m_lblHeader.lock(); }
    std::shared_ptr<kit::Button> btnMenu() const { return m_btnMenu.lock(); }

private:
    void setupView();
    std::weak_ptr<kit::Label> m_lblHeader;
    std::weak_ptr<kit::Button> m_btnMenu;
};
