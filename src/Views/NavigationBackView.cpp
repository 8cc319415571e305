/*
 * The constructor loads the nib, and loadNib hands the new background, title and back button to
 * the bar that owns it; the theme colours are applied after that. Taps on the button reach
 * btnBack_Clicked, which lets a delegate decide alone and otherwise pops the top screen. The bar
 * keeps weak pointers to its parts, so each use locks and checks them first.
 */
#include "Views/NavigationBackView.h"

#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Views/AppFont.h"
#include "Views/BackNavigation.h"
#include "Views/NibParts.h"
#include "Views/SharedViewNibs.h"
#include "kit/image/NamedImage.h"
#include "kit/ui/Nib.h"

NavigationBackView::NavigationBackView()
    : kit::View(kit::Rect { 0, statusBarHeight(), screenWidth(), height })
{
    setupView();
}

void NavigationBackView::setupView()
{
    registerSharedViewNibs();
    kit::Nib::loadInto("NavigationBackView", *this);
    const auto& theme = CMSConfig::settings().themeStyle;
    if (auto background = headerView())
        background->setBackgroundColor(theme.bgColorNavigationBar);
    // Without a theme colour the title keeps the label's own.
    if (auto title = lblHeaderTitle(); title && theme.textColorNavigationBar)
        title->setTextColor(*theme.textColorNavigationBar);
}

void NavigationBackView::showCloseButton()
{
    auto back = btnBack();
    if (!back)
        return;
    // The chevron is the button's title, a glyph of the icon font, so it is emptied or it would
    // stay beside the picture.
    back->setTitle("");
    back->setImage(kit::namedImage("close"));
    back->setHidden(false);
}

void NavigationBackView::btnBack_Clicked()
{
    if (auto target = m_delegate.lock()) {
        target->didClickBack();
        // Returning here keeps a screen from being popped on top of whatever the delegate did.
        return;
    }
    popTopScreen();
}

std::shared_ptr<kit::View> NavigationBackView::loadNib(kit::Responder* owner)
{
    auto content = std::make_shared<kit::View>(kit::Rect { 0, 0, screenWidth(), height });
    content->setBackgroundColor(std::nullopt);
    double width = content->bounds().width();

    auto background = std::make_shared<kit::View>(content->bounds());
    background->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleHeight);
    background->setIdentifier("headerView");
    content->addSubview(background);

    auto back = makeGlyphButton("chevron-left", 20, barContentColor());
    back->setFrame({ 4, 0, 44, 44 });
    back->setIdentifier("btnBack");
    background->addSubview(back);

    auto title = makeLabel(appFont("-Semibold", 17), kit::TextAlignment::Center);
    // Margins of 56 on both sides keep the title centred on the bar: at width 390 it is 278 wide.
    // The button ends at 48, which leaves 8 between them.
    title->setFrame({ 56, 0, width - 112, 44 });
    title->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);
    title->setIdentifier("lblHeaderTitle");
    background->addSubview(title);

    if (auto bar = dynamic_cast<NavigationBackView*>(owner)) {
        bar->m_headerView = background;
        bar->m_lblHeaderTitle = title;
        bar->m_btnBack = back;
        // The action holds a raw pointer, so it relies on the button living no longer than the
        // bar.
        back->addAction(kit::ControlEvent::TouchUpInside, [bar](kit::Control&) { bar->btnBack_Clicked(); });
    }
    return content;
}
