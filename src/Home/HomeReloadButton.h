// HomeReloadButton: the home feed's "New videos" button, owned by the
// screen. It is shown fresh when a new live list arrives, and shown marked
// stale (tag 99) by the stale-feed rule when the screen appears 300 seconds
// or more after the last full load. A tap reloads every section when it is
// marked, opens the title bar, scrolls the feed to the top and hides the
// button (tag 0). It is given the feed, the collection and the scroller it
// works with, and never knows the screen. Main thread only.
#pragma once

#include "kit/ui/Button.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/View.h"

#include <memory>

class HomeFeedLoader;
class HomeFeedScroller;

class HomeReloadButton : public std::enable_shared_from_this<HomeReloadButton> {
public:
    static constexpr int staleTag = 99;
    static constexpr double staleFeedSeconds = 300;

    HomeReloadButton(std::weak_ptr<kit::CollectionView> collection, std::weak_ptr<HomeFeedScroller> scroller);

    void useFeed(std::shared_ptr<HomeFeedLoader> feed) { m_feed = std::move(feed); }
    // Makes the button, hidden, over the screen's view.
    void install(kit::View& root);
    const std::shared_ptr<kit::Button>& button() const { return m_button; }

    void show(bool show, bool markStale);
    void tap();
    // The stale-feed rule: shows the button marked and restarts the feed's clock.
    void applyStaleFeedRule();

private:
    std::weak_ptr<kit::CollectionView> m_collection;
    std::weak_ptr<HomeFeedScroller> m_scroller;
    std::shared_ptr<HomeFeedLoader> m_feed;
    std::shared_ptr<kit::Button> m_button;
};
