/*
 * Builds a strip of segments from the settings list and turns a change of selection into a
 * delegate call and an analytics event. The constructor runs setupView(), which loads the
 * container view through the nib registry and then puts the control inside it. Changes arrive
 * through the control's ValueChanged action and are compared with m_selected before they are
 * reported. Segment indexes are used directly as indexes into videoSegment, so the two must keep
 * the same order and length.
 */
#include "Video/VideoSegmentView.h"

#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Video/VideoActions.h"
#include "Views/IconSegment.h"
#include "Views/TextSegment.h"
#include "kit/image/NamedImage.h"
#include "kit/ui/Nib.h"

VideoSegmentView::VideoSegmentView()
    : kit::View(kit::Rect { 0, 0, screenBounds().width(), height })
{
    setupView();
}

std::shared_ptr<kit::View> VideoSegmentView::loadNib(kit::Responder* owner)
{
    auto content = std::make_shared<kit::View>(kit::Rect { 0, 0, screenBounds().width(), height });
    content->setBackgroundColor(std::nullopt);
    auto container = std::make_shared<kit::View>(content->bounds());
    container->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleHeight);
    content->addSubview(container);
    // The bar keeps just a weak pointer; the container lives as long as the content view that
    // holds it. An owner of another type still gets the content.
    if (auto bar = dynamic_cast<VideoSegmentView*>(owner))
        bar->m_containerView = container;
    return content;
}

void VideoSegmentView::setupView()
{
    videoSegment = CMSConfig::settings().videoSengmentItems;
    // The registry outlives a single bar, so later bars find the name already registered.
    if (!kit::Nib::has(nibName))
        kit::Nib::registerView(nibName, &VideoSegmentView::loadNib);
    if (auto top = kit::Nib::loadInto(nibName, *this)) {
        top->setFrame(bounds());
        top->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleHeight);
    }
    const auto& theme = CMSConfig::settings().themeStyle;
    menuItems = std::make_shared<StripSegmentedControl>(kit::Rect { 0, 0, screenBounds().width(), height });
    menuItems->setTextSize(segmentTextSize);
    // Without a highlight colour the strip keeps the control's own colour.
    if (theme.highlightColor)
        menuItems->setIndicatorColor(*theme.highlightColor);
    menuItems->setShowsSlideway(false);
    menuItems->setDistribution(StripSegmentedControl::Distribution::Centered);
    menuItems->setTextColor(kit::Color::rgba(1, 1, 1, 0.6));
    menuItems->setSelectedTextColor(kit::Color::white());
    menuItems->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);
    // Each entry adds exactly one segment, with its title standing in when there is no picture;
    // skipping one would shift the indexes after it.
    for (const auto& item : videoSegment) {
        kit::ImagePtr icon;
        if (item.note && kit::namedImageExists(*item.note))
            icon = kit::namedImage(*item.note);
        if (icon)
            menuItems->appendSegment(std::make_shared<IconSegment>(icon));
        else
            menuItems->appendSegment(std::make_shared<TextSegment>(item.title, ""));
    }
    // Selected and read back before the action is added, so the initial choice is not reported.
    menuItems->setSelectedSegmentIndex(0);
    m_selected = menuItems->selectedSegmentIndex();
    // The control is this bar's descendant, so the bar outlives its reports.
    menuItems->addAction(kit::ControlEvent::ValueChanged, [this](kit::Control&) {
        // The control has already moved when this runs, so the old index survives only in
        // m_selected. It is updated before reporting, so a delegate that changes the selection
        // again is compared with the new index.
        int old = m_selected;
        m_selected = menuItems->selectedSegmentIndex();
        didChangeSelection(m_selected, old);
    });
    if (auto container = containerView())
        container->addSubview(menuItems);
}

void VideoSegmentView::selectIndex(int index)
{
    if (index < 0 || index >= static_cast<int>(videoSegment.size()))
        return;
    menuItems->setSelectedSegmentIndex(index);
}

void VideoSegmentView::didChangeSelection(int newIndex, int oldIndex)
{
    if (newIndex == oldIndex || newIndex < 0 || newIndex >= static_cast<int>(videoSegment.size()))
        return;
    // A copy: the delegate may rebuild the list.
    const PlaylistItem item = videoSegment[static_cast<size_t>(newIndex)];
    if (auto receiver = m_delegate.lock())
        receiver->didSelectedSegmentItemWithItem(item);
    // Logged even when the delegate is gone.
    AnaEvent::logEvent(VideoActions::videoSegmentPrefix + item.type);
}
