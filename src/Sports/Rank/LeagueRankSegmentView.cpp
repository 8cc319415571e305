/*
 * Turns the settings' league list into a segmented strip and passes picks on to a delegate. Taps
 * and the timed first pick both go through the control's value-changed action into
 * didSelectSegmentAtIndex, which looks the index up in the settings. The delegate can only be set
 * after construction, so the delayed first pick gives the owner time to set it.
 */
#include "Sports/Rank/LeagueRankSegmentView.h"

#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Views/TextSegment.h"

LeagueRankSegmentView::LeagueRankSegmentView(const kit::Rect& frame)
    : kit::View(frame)
{
    // This has to come first: it creates menuItems, which loadSegmentItems appends to.
    setupSegmentControl();
    loadSegmentItems();
}

void LeagueRankSegmentView::setupSegmentControl()
{
    const auto& theme = CMSConfig::settings().themeStyle;
    menuItems = std::make_shared<StripSegmentedControl>();
    menuItems->setBackgroundColor(theme.gradientBackgoundColor ? theme.gradientBackgoundColor : theme.bgColorNavigationBar);
    if (theme.textColor)
        menuItems->setTextColor(*theme.textColor);
    if (theme.highlightColor)
        menuItems->setSelectedTextColor(*theme.highlightColor);
    menuItems->setIndicatorStyle(StripSegmentedControl::IndicatorStyle::Arrow);
    menuItems->setIndicatorColor(kit::Color::white());
    menuItems->setArrowSize({ 14, 6 });
    menuItems->setShowsSlideway(true);
    menuItems->setSlidewayHeight(1);
    menuItems->setSlidewayColor(kit::Color::rgba(2.0 / 3, 2.0 / 3, 2.0 / 3));
    // The control is this view's descendant, so the view outlives its reports.
    menuItems->addAction(kit::ControlEvent::ValueChanged,
        [this](kit::Control&) { didSelectSegmentAtIndex(menuItems->selectedSegmentIndex()); });
    // The strip starts at the screen's width, whatever the view's own width; the resizing mask
    // then makes it follow later size changes.
    menuItems->setFrame({ 0, 0, screenBounds().width(), bounds().height() });
    menuItems->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleHeight);
    addSubview(menuItems);
}

void LeagueRankSegmentView::loadSegmentItems()
{
    const auto& leagues = CMSConfig::settings().leagueRank;
    if (!leagues)
        return;
    // Segments are added in list order, so segment i stands for league i as long as the list stays
    // the same.
    for (const auto& league : *leagues)
        menuItems->appendSegment(std::make_shared<TextSegment>(league.title, ""));
    // Owned by the view, so the pick never reaches a view that is gone.
    m_firstPick = kit::Timer::scheduled(firstPickDelay, false, [this](kit::Timer&) { menuItems->setSelectedSegmentIndex(0); });
}

void LeagueRankSegmentView::didSelectSegmentAtIndex(int index)
{
    const auto& leagues = CMSConfig::settings().leagueRank;
    // The list may have changed since the strip was built: with five segments and three leagues
    // left, index 3 or 4 is dropped here. An empty list stops index 0 the same way.
    if (!leagues || index < 0 || static_cast<size_t>(index) >= leagues->size())
        return;
    // A copy: the delegate may change the settings it came from.
    const PlaylistItem item = (*leagues)[static_cast<size_t>(index)];
    if (auto target = delegate.lock())
        target->didSelectedDateViewIndexWithMenuItem(item);
}
