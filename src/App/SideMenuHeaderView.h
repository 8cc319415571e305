// SideMenuHeaderView: the side menu's table header, a bar as wide as the
// screen and 75 points high showing the menu title ("Menu" unless the
// settings name one). Made in code; both constructors build it.
#pragma once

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

private:
    void setupView();
    std::weak_ptr<kit::Label> m_lblHeader;
};
