/*
 * Builds the home bar with its title, search and favourites buttons, and forwards taps to a weakly
 * held delegate. The constructor calls setupView, which loads the nib into this view; loadNib
 * stores the title and search button in the header, and setupView then fills and hides them
 * according to the settings. The settings are read once, during construction, so a header already
 * made does not follow later changes.
 */
#include "Views/HeaderView.h"

#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Views/AppFont.h"
#include "Views/NibParts.h"
#include "Views/SharedViewNibs.h"
#include "kit/ui/Nib.h"

HeaderView::HeaderView()
    : kit::View(kit::Rect { 0, 0, screenWidth(), topBarHeight() })
{
    setupView();
}

void HeaderView::setupView()
{
    registerSharedViewNibs();
    auto content = kit::Nib::loadInto("HeaderView", *this);
    m_contentView = content;
    const auto& settings = CMSConfig::settings();
    if (content)
        content->setBackgroundColor(settings.themeStyle.bgColorNavigationBar);
    if (auto title = lblTopTitle())
        title->setText(settings.localize.homeTitle.value_or(""));
    // Hiding search moves nothing else: its 44 points stay empty between the title and the
    // favourites button.
    if (auto search = btnSearch())
        search->setHidden(!settings.isEnableSearch);
}

void HeaderView::btnSearch_Clicked()
{
    if (auto target = m_delegate.lock())
        target->didSelectedOnSearch();
}

void HeaderView::btnFav_Clicked()
{
    if (auto target = m_delegate.lock())
        target->didSelectedOnFavorite();
}

std::shared_ptr<kit::View> HeaderView::loadNib(kit::Responder* owner)
{
    // The bar's items sit in its lower 44 points, below the status bar.
    auto content = std::make_shared<kit::View>(kit::Rect { 0, 0, screenWidth(), height });
    double width = content->bounds().width();
    double barTop = height - 44;
    kit::Color color = barContentColor();

    auto favourite = makeGlyphButton("heart", 20, color);
    // The frames are worked out from the right edge. At a width of 375, favourites spans 323 to
    // 367, search 279 to 323, and the title 52 to 279, so the three meet without overlapping.
    favourite->setFrame({ width - 8 - 44, barTop, 44, 44 });
    // The flexible left margin keeps the button at the right edge when the width changes, while
    // the title's flexible width takes up the difference.
    favourite->setAutoresizingMask(kit::Autoresizing::FlexibleLeftMargin | kit::Autoresizing::FlexibleTopMargin);
    favourite->setIdentifier("btnFav");
    content->addSubview(favourite);

    auto search = makeGlyphButton("magnifying-glass", 20, color);
    search->setFrame({ width - 8 - 88, barTop, 44, 44 });
    search->setAutoresizingMask(kit::Autoresizing::FlexibleLeftMargin | kit::Autoresizing::FlexibleTopMargin);
    search->setIdentifier("btnSearch");
    content->addSubview(search);

    auto title = makeLabel(appFont("-Semibold", 17), kit::TextAlignment::Left);
    title->setTextColor(color);
    // The app puts the side-menu button (44 wide) at the bar's leading edge.
    title->setFrame({ 52, barTop, width - 52 - 8 - 88, 44 });
    title->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleTopMargin);
    title->setIdentifier("lblTopTitle");
    content->addSubview(title);

    // Connects the parts only for a HeaderView owner; any other owner gets the content with
    // buttons that do nothing. The favourites button needs no member, as nothing here changes it
    // after this point.
    if (auto header = dynamic_cast<HeaderView*>(owner)) {
        header->m_lblTopTitle = title;
        header->m_btnSearch = search;
        // The buttons live inside the header, so the header outlives their actions.
        search->addAction(kit::ControlEvent::TouchUpInside, [header](kit::Control&) { header->btnSearch_Clicked(); });
        favourite->addAction(kit::ControlEvent::TouchUpInside, [header](kit::Control&) { header->btnFav_Clicked(); });
    }
    return content;
}
