/*
 * The constructor loads the nib, whose builder supplies the container, and then styles one
 * segmented control inside it; setSegmentItems fills that control afterwards. Segments and
 * segmentItems are kept in step by position, so an index reported by the control is enough to find
 * its item. A selection travels from the control's ValueChanged action through
 * didSelectSegmentAtIndex to the delegate, and then to the event log. Theme colours are read once,
 * during set-up.
 */
#include "Views/MenuSegmentView.h"

#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Views/IconSegment.h"
#include "Views/NibParts.h"
#include "Views/SharedViewNibs.h"
#include "Views/TextSegment.h"
#include "kit/image/NamedImage.h"
#include "kit/ui/Nib.h"

MenuSegmentView::MenuSegmentView()
    : kit::View(kit::Rect { 0, 0, screenWidth(), height })
{
    setupView();
}

void MenuSegmentView::setupView()
{
    // The builder has to be registered under its name before loadInto can find it.
    registerSharedViewNibs();
    kit::Nib::loadInto("MenuSegmentView", *this);
    const auto& theme = CMSConfig::settings().themeStyle;
    double width = screenWidth();

    menuItems = std::make_shared<StripSegmentedControl>();
    menuItems->setTextSize(segmentTextSize);
    menuItems->setIndicatorHeight(2);
    menuItems->setIndicatorWidth(StripSegmentedControl::IndicatorWidth::Segment);
    menuItems->setShowsSlideway(false);
    // The control is this bar's descendant, so the bar outlives its reports.
    menuItems->addAction(kit::ControlEvent::ValueChanged,
        [this](kit::Control&) { didSelectSegmentAtIndex(menuItems->selectedSegmentIndex()); });
    menuItems->setDistribution(StripSegmentedControl::Distribution::Centered);
    menuItems->setBackgroundColor(theme.bgColorNavigationBar);
    if (theme.textColor)
        menuItems->setTextColor(*theme.textColor);
    if (theme.highlightColor) {
        menuItems->setSelectedTextColor(*theme.highlightColor);
        menuItems->setIndicatorColor(*theme.highlightColor);
    }
    menuItems->setFrame({ 0, 0, width, height });
    menuItems->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);
    // The action is already attached, but segmentItems is still unset, so a report from here would
    // stop at the guard in didSelectSegmentAtIndex.
    menuItems->setSelectedSegmentIndex(0);
    // Needs the frame set above: a bar 390 wide gives segments of at least 130.
    menuItems->setMinimumSegmentWidth(menuItems->frame().width() / 3);
    if (auto container = containerView())
        container->addSubview(menuItems);

    auto& layer = menuItems->layer();
    if (theme.highlightColor)
        layer.shadowColor = *theme.highlightColor;
    layer.shadowOffset = { 0, 1 };
    layer.shadowRadius = 2;
    layer.shadowOpacity = 0.4;
    // The shadow falls outside the layer's bounds, so clipping would cut it off.
    layer.masksToBounds = false;
}

void MenuSegmentView::setSegmentItems(const std::vector<PlaylistItem>& items)
{
    // Replaced before the segments, so a selection reported during the rebuild is looked up in the
    // new list.
    segmentItems = items;
    menuItems->removeAllSegments();
    for (const auto& item : items) {
        kit::ImagePtr icon;
        if (item.note && kit::namedImageExists(*item.note))
            icon = kit::namedImage(*item.note);
        if (icon)
            menuItems->appendSegment(std::make_shared<IconSegment>(icon));
        else
            menuItems->appendSegment(std::make_shared<TextSegment>(item.title, ""));
    }
}

void MenuSegmentView::didSelectSegmentAtIndex(int index)
{
    if (!segmentItems || index < 0 || static_cast<size_t>(index) >= segmentItems->size())
        return;
    // A copy, because the delegate may call setSegmentItems and replace the vector while the
    // item's type is still needed for the log.
    const PlaylistItem item = (*segmentItems)[static_cast<size_t>(index)];
    if (auto target = m_delegate.lock())
        target->didSelectedSegmentItemWithItem(item);
    AnaEvent::logEvent("segment-" + item.type);
}

std::shared_ptr<kit::View> MenuSegmentView::loadNib(kit::Responder* owner)
{
    auto content = std::make_shared<kit::View>(kit::Rect { 0, 0, screenWidth(), height });
    content->setBackgroundColor(std::nullopt);
    auto container = std::make_shared<kit::View>(content->bounds());
    container->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleHeight);
    container->setIdentifier("containerView");
    content->addSubview(container);
    // The container is held weakly here; its place among the content's subviews keeps it alive.
    if (auto bar = dynamic_cast<MenuSegmentView*>(owner))
        bar->m_containerView = container;
    return content;
}
