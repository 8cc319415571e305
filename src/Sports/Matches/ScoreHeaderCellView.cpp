/*
 * Makes the header band and fills it from its own nib. The constructor registers the nibs, then
 * loads one with itself as owner; that load reaches loadNib(), which builds the logo and title and
 * writes them into the owner's weak outlets. Only after this can the constructor colour the title
 * through its accessor.
 */
#include "Sports/Matches/ScoreHeaderCellView.h"

#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Sports/Matches/MatchRowNibs.h"
#include "Sports/Rows/RowParts.h"
#include "Views/AppFont.h"
#include "kit/ui/Nib.h"

ScoreHeaderCellView::ScoreHeaderCellView()
    : kit::View(kit::Rect { 0, 0, screenBounds().width(), height })
{
    // Made from code, so its nib may be asked for before start-up registered it.
    registerMatchRowNibs();
    auto content = kit::Nib::loadInto(nibName, *this);
    // With no content the outlets stay empty, so both accessors return null.
    if (!content)
        return;
    const auto& theme = CMSConfig::settings().themeStyle;
    content->setBackgroundColor(theme.gradientBackgoundColor);
    // The text colour is optional; without one the title keeps the colour it was built with.
    if (auto title = lblLeageName(); title && theme.textColor)
        title->setTextColor(*theme.textColor);
}

std::shared_ptr<kit::View> ScoreHeaderCellView::loadNib(kit::Responder* owner)
{
    auto content = std::make_shared<kit::View>(kit::Rect { 0, 0, screenBounds().width(), height });
    double width = content->bounds().width();
    // The logo ends 16 points from the right edge, and (30 - 16) / 2 = 7 centres it vertically.
    auto logo = std::make_shared<kit::ImageView>(kit::Rect { width - 16 - 16, 7, 16, 16 });
    logo->setContentMode(kit::ContentMode::ScaleAspectFit);
    logo->setAutoresizingMask(kit::Autoresizing::FlexibleLeftMargin);
    logo->setIdentifier("imvLeageLogo");
    content->addSubview(logo);
    auto title = RowParts::label(appFont("-Semibold", 15), kit::TextAlignment::Left);
    // At width 375 the title runs from 16 to 335, 8 points before the logo at 343.
    title->setFrame({ 16, 0, width - 16 - 8 - 16 - 16, height });
    title->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleHeight);
    title->setIdentifier("lblLeageName");
    content->addSubview(title);
    // A null owner or one of another type still gets the content, just no outlets.
    if (auto header = dynamic_cast<ScoreHeaderCellView*>(owner)) {
        header->m_imvLeageLogo = logo;
        header->m_lblLeageName = title;
    }
    return content;
}
