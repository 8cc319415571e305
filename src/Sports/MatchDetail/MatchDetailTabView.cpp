/*
 * Builds a strip of segments from the configured items and reports picks to a weakly held
 * delegate. Construction does all the setup, so later calls only move the selection. A touch and
 * selectIndex() both travel through the control's value-changed action to didPickSegment(), while
 * moveSelectionMark() raises a flag that makes that same path stop before the delegate.
 */
#include "Sports/MatchDetail/MatchDetailTabView.h"

#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Views/IconSegment.h"
#include "Views/TextSegment.h"
#include "kit/base/Log.h"
#include "kit/image/NamedImage.h"


MatchDetailTabView::MatchDetailTabView()
    : MatchDetailTabView(kit::Rect { 0, 0, screenBounds().width(), height })
{
}

MatchDetailTabView::MatchDetailTabView(const kit::Rect& frame)
    : kit::View(frame)
{
    setupViews();
}

void MatchDetailTabView::setupViews()
{
    KIT_LOG_INFO() << "frame : " << frame().x() << ", " << frame().y() << ", " << frame().width() << ", " << frame().height() << "\n";
    const auto& items = CMSConfig::settings().matchDetailSegmentItems;
    if (!items || items->empty())
        return;
    const auto& theme = CMSConfig::settings().themeStyle;
    // Sized first, so selecting the first segment has nothing to scroll.
    const double width = screenBounds().width();
    menuItems = std::make_shared<StripSegmentedControl>(kit::Rect { 0, 0, width, bounds().height() });
    menuItems->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleHeight);
    // Equal shares of the screen width: four items on a 400-point screen get at least 100 points
    // each. An empty list has already returned, so the divisor is at least 1.
    menuItems->setMinimumSegmentWidth(width / static_cast<double>(items->size()));
    menuItems->setBackgroundColor(theme.bgColorNavigationBar);
    menuItems->setTextSize(titleFontSize);
    if (theme.textColor)
        menuItems->setTextColor(*theme.textColor);
    if (theme.highlightColor) {
        menuItems->setSelectedTextColor(*theme.highlightColor);
        menuItems->setIndicatorColor(*theme.highlightColor);
    }
    for (const auto& item : *items) {
        if (item.note && kit::namedImageExists(*item.note))
            menuItems->appendSegment(std::make_shared<IconSegment>(kit::namedImage(*item.note)));
        else
            menuItems->appendSegment(std::make_shared<TextSegment>(item.title, ""));
    }
    // Selected before the action is added below, so this first selection is not reported.
    menuItems->setSelectedSegmentIndex(0);
    menuItems->setIndicatorWidth(StripSegmentedControl::IndicatorWidth::Segment);
    menuItems->setIndicatorHeight(2);
    menuItems->setShowsSlideway(true);
    // The control is this view's descendant, so the view outlives its reports.
    menuItems->addAction(kit::ControlEvent::ValueChanged,
        [this](kit::Control&) { didPickSegment(menuItems->selectedSegmentIndex()); });
    addSubview(menuItems);
}

void MatchDetailTabView::didPickSegment(int index)
{
    if (m_movingSilently)
        return;
    if (auto target = delegate.lock())
        target->didSelectedTabbarViewWithIdx(index);
}

void MatchDetailTabView::selectIndex(int index)
{
    // Null when the setting had no items.
    if (menuItems)
        menuItems->setSelectedSegmentIndex(index);
}

void MatchDetailTabView::moveSelectionMark(int index)
{
    if (!menuItems)
        return;
    // The flag covers reports raised inside the setter call; lowered right after, it lets the next
    // touch through again.
    m_movingSilently = true;
    menuItems->setSelectedSegmentIndex(index);
    m_movingSilently = false;
}
