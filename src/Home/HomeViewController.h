// HomeViewController: the home feed, scene "HomeViewController" of the
// "Main" storyboard: one vertical collection with a section per item of the
// settings' home sections, loaded by a HomeFeedLoader, under a title bar
// with search and favourites.
//
// Set-up covers the screen for two seconds, lays the collection out,
// registers the section cells, loads every section and adds pull to
// refresh. Appearing runs the interstitial gate, shows the tab bar and the
// banner as the settings say, reloads when the reload flag is set and
// applies the stale-feed rule: 300 seconds or more since the last full load
// shows the reload button marked stale (tag 99); a tap on it reloads when
// marked, scrolls to the top and hides it. Remote controls go through
// handleRemoteControl with the prefix "home". Observers are owned tokens.
//
// The screen places the views and owns the objects that do the work, each
// reached directly and given what it works with (the loader, the collection,
// the views), none knowing the screen: HomeFeedLayout (the collection's data
// source and delegate: items, cells, sizes and headers per section type),
// HomeFeedRouter (what a tap opens; the delegate of the title bar, the
// headers and the cells), HomeFeedScroller (a further page near the end,
// and the title bar folding with the scroll), HomeReloadButton (the
// stale-feed rule and its button) and HomeFeedRefresher (pull to refresh).
// The collection and the bottom spinner are made with the screen, so its
// objects work before it is shown. Main thread only.
#pragma once

#include "Core/DelayedBlocks.h"
#include "Home/HomeFeedLayout.h"
#include "Home/HomeFeedLoader.h"
#include "Home/HomeFeedRouter.h"
#include "Home/HomeFeedScroller.h"
#include "Home/HomeReloadButton.h"
#include "Views/LoadingOverlay.h"
#include "kit/base/NotificationCenter.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/RefreshControl.h"
#include "kit/ui/ViewController.h"

#include <memory>

class HeaderView;
class HomeFeedRefresher;

class HomeViewController : public kit::ViewController, public HomeFeedLoader::Delegate {
public:
    static constexpr const char* storyboardIdentifier = "HomeViewController";
    static constexpr int staleTag = HomeReloadButton::staleTag;
    static constexpr double staleFeedSeconds = HomeReloadButton::staleFeedSeconds;
    static constexpr double maxHeaderHeight = HomeFeedScroller::maxHeaderHeight;
    static constexpr double minHeaderHeight = HomeFeedScroller::minHeaderHeight;

    // The screen and every nib its sections use.
    static void registerScene();

    HomeViewController();

    // The objects that do the work.
    HomeFeedLayout& layout() const { return *m_layout; }
    HomeFeedRouter& router() const { return *m_router; }
    HomeFeedScroller& scroller() const { return *m_scroller; }
    HomeReloadButton& reloadButton() const { return *m_reloadButton; }

    const std::shared_ptr<kit::CollectionView>& collectionDataView() const { return m_collectionDataView; }
    const std::shared_ptr<HeaderView>& headerView() const { return m_headerView; }
    const std::shared_ptr<kit::ActivityIndicatorView>& loadingBottom() const { return m_loadingBottom; }
    const std::shared_ptr<kit::RefreshControl>& refreshControl() const { return m_refreshControl; }
    // The loader of the sections and their lists (made at set-up unless a
    // test gave its own first, through useFeed, which hands it to the
    // objects that read it).
    const std::shared_ptr<HomeFeedLoader>& feed() const { return m_feed; }
    void useFeed(std::shared_ptr<HomeFeedLoader> loader);

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void remoteControlReceived(const kit::RemoteControlEvent& event) override;

private:
    // The loader's reports.
    void feedDidChange() override;
    void feedDidEndPage() override;
    void feedHasNewLiveList() override;
    void feedLoadsDatabaseRadio(bool loading) override;

    DelayedBlocks m_delays; // work delayed for later, dropped with this object
    LoadingCover m_cover; // the loading cover this screen shows
    std::shared_ptr<kit::CollectionView> m_collectionDataView;
    std::shared_ptr<kit::ActivityIndicatorView> m_loadingBottom;
    std::shared_ptr<HeaderView> m_headerView;
    std::shared_ptr<kit::RefreshControl> m_refreshControl;
    std::shared_ptr<HomeFeedLoader> m_feed;
    std::shared_ptr<HomeFeedLayout> m_layout;
    std::shared_ptr<HomeFeedRouter> m_router;
    std::shared_ptr<HomeFeedScroller> m_scroller;
    std::shared_ptr<HomeReloadButton> m_reloadButton;
    std::shared_ptr<HomeFeedRefresher> m_refresher;
    kit::ObserverToken m_didBecomeActive;
    std::shared_ptr<kit::View> m_headerArea;
};
