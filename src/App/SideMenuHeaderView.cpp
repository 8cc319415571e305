/*
 * Builds a fixed-height bar out of a coloured content view, a glyph button and a title label; the
 * view tree owns the controls and the members only point at them weakly.
 */
#include "App/SideMenuHeaderView.h"

#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Views/AppFont.h"
#include "Views/NibParts.h"

SideMenuHeaderView::SideMenuHeaderView() { setupView(); }

SideMenuHeaderView::SideMenuHeaderView(const kit::Rect& frame)
    : kit::View(frame)
{
    setupView();
}

void SideMenuHeaderView::setupView()
{
    // Replaces whatever frame the constructor was given, and has to come first because the content
    // view and label take their sizes from bounds().
    setFrame({ 0, 0, screenBounds().width(), height });
    const auto& settings = CMSConfig::settings();
    auto content = std::make_shared<kit::View>(bounds());
    content->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleHeight);
    content->setBackgroundColor(settings.themeStyle.bgColorNavigationBar);
    addSubview(content);

    // The glyph where the tabs show theirs, the title beside it.
    auto button = makeGlyphButton("bars", 20, barContentColor());
    button->setIdentifier("btnMenu");
    // Centres the 44-point button in the 55 points below the top 20: y is 20 + (75 - 20 - 44) / 2
    // = 25.5.
    button->setFrame({ 0, 20 + (height - 20 - 44) / 2, 44, 44 });
    content->addSubview(button);
    m_btnMenu = button;

    // Leaves 20 points free on the right: on a 320-point screen the label is 248 wide and ends at
    // 300.
    auto label = std::make_shared<kit::Label>(kit::Rect { 52, 20, bounds().width() - 72, height - 20 });
    label->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);
    label->setFont(appFont("-Bold", 20));
    label->setText(defaultTitle);
    label->setTextColor(kit::Color::white());
    content->addSubview(label);
    m_lblHeader = label;
    if (settings.localize.menuHeaderTitle) {
        label->setText(*settings.localize.menuHeaderTitle);
        if (settings.themeStyle.textColorNavigationBar)
            label->setTextColor(*settings.themeStyle.textColorNavigationBar);
    }
}
