/*
 * Shows a floating button over the feed and carries out its tap. The button's tag holds the state
 * between showing and tapping: the stale tag makes the tap reload the feed, and without it the tap
 * just returns to the top. install has to run before show has any effect, and useFeed before a
 * reload or the stale rule can work.
 */
#include "Home/HomeReloadButton.h"

#include "Core/AnaEvent.h"
#include "Home/HomeCellParts.h"
#include "Home/HomeFeedLoader.h"
#include "Home/HomeFeedScroller.h"
#include "Views/AppFont.h"
#include "kit/base/WeakBind.h"

#include <cmath>

HomeReloadButton::HomeReloadButton(std::weak_ptr<kit::CollectionView> collection, std::weak_ptr<HomeFeedScroller> scroller)
    : m_collection(std::move(collection))
    , m_scroller(std::move(scroller))
{
}

void HomeReloadButton::install(kit::View& root)
{
    // Centred by hand: in a 375-point view the left edge is at 112.5. The flexible margins set
    // below keep it centred when the width changes.
    m_button = std::make_shared<kit::Button>(kit::Rect { (root.bounds().width() - 150) / 2, 80, 150, 34 });
    m_button->setTitle(std::string("New videos"));
    m_button->setTitleColor(kit::Color::white());
    m_button->titleLabel()->setFont(appFont("-Semibold", 14));
    m_button->setBackgroundColor(themeHighlightColor());
    // Half of the 34-point height, which rounds the ends fully.
    m_button->layer().cornerRadius = 17;
    m_button->setAutoresizingMask(kit::Autoresizing::FlexibleLeftMargin | kit::Autoresizing::FlexibleRightMargin);
    // weak_from_this needs the object to be owned by a shared_ptr already, so install cannot be
    // called from the constructor.
    m_button->addAction(kit::ControlEvent::TouchUpInside,
        kit::weakBind(weak_from_this(), [](HomeReloadButton& self, kit::Control&) { self.tap(); }));
    m_button->setAlpha(0);
    m_button->setHidden(true);
    root.addSubview(m_button);
}

void HomeReloadButton::show(bool show, bool markStale)
{
    if (!m_button)
        return;
    auto button = m_button;
    if (show) {
        button->setHidden(false);
        // A fresh show does not remove an earlier stale mark, so a button already marked still
        // reloads when tapped.
        if (markStale)
            button->setTag(staleTag);
        kit::View::animate(0.3, [button] { button->setAlpha(1); });
        return;
    }
    button->setTag(0);
    // Hiding waits for the fade to end, while the tag is cleared at once. The lambdas hold their
    // own reference to the button.
    kit::View::animate(0.3, [button] { button->setAlpha(0); }, [button](bool) { button->setHidden(true); });
}

void HomeReloadButton::tap()
{
    // The tag must be read before show(false, false) below, which resets it to 0.
    if (m_button && m_button->tag() == staleTag && m_feed)
        m_feed->loadHomeData();
    auto collection = m_collection.lock();
    if (!collection)
        return;
    auto& feed = *collection;
    // At the top the title bar shows whole: opened first, it takes none of
    // the scroll's movement.
    if (auto scroller = m_scroller.lock())
        scroller->expandHeader();
    // Scrolling to an item needs that item to exist, so an empty first section falls back to a
    // plain offset.
    if (feed.numberOfSections() > 0 && feed.numberOfItems(0) > 0)
        feed.scrollToItem(kit::IndexPath::forItem(0, 0), kit::CollectionViewScrollPosition::Top, true);
    else
        feed.setContentOffset({ 0, 0 }, true);
    show(false, false);
    AnaEvent::logEvent("home-reload-data-clicked");
}

void HomeReloadButton::applyStaleFeedRule()
{
    if (!m_feed)
        return;
    // The check also restarts the age, so coming back to the screen shortly afterwards does not
    // mark the button again.
    if (m_feed->restartAgeIfOlderThan(staleFeedSeconds))
        show(true, true);
}
