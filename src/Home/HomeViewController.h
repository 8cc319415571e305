// HomeViewController: the home feed, scene "HomeViewController" of the
// "Main" storyboard: one vertical collection with a section per item of the
// settings' home sections, loaded by a HomeFeedLoader.
//
// Set-up covers the screen for two seconds, lays the collection out,
// registers the section cells, loads every section and adds pull to
// refresh. Appearing runs the interstitial gate, shows the tab bar and the
// banner as the settings say, reloads when the reload flag is set and
// applies the stale-feed rule: 300 seconds or more since the last full load
// shows the reload button marked stale (tag 99); a tap on it reloads when
// marked, scrolls to the top and hides it. A video page arriving while the
// user pages stops the bottom spinner. Remote controls go through
// handleRemoteControl with the prefix "home". Observers are owned tokens.
// The sections' cells, sizes and taps belong to the feed's layout.
// Main thread only.
#pragma once

#include "Home/HomeFeedLoader.h"
#include "Views/LoadingOverlay.h"
#include "kit/base/NotificationCenter.h"
#include "kit/net/RequestToken.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/Button.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <string>

class YoutubeModel;

class HomeViewController : public kit::ViewController,
                           public kit::CollectionViewDataSource,
                           public kit::CollectionViewDelegate {
public:
    static constexpr const char* storyboardIdentifier = "HomeViewController";
    static constexpr int staleTag = 99;
    static constexpr double staleFeedSeconds = 300;

    static void registerScene();

    // Reuse identifiers.
    std::string videoItemCellId = "videoCollectionItemCell";
    std::string playlistCollectionViewCell = "playlistCollectionViewCell";
    std::string carouselVideCollectionViewCell = "carouselVideCollectionViewCell";
    std::string recentChannelCollectionViewCell = "recentChannelCollectionViewCell";
    std::string channelCollectionViewCell = "channelCollectionViewCell";
    std::string carouselCellId = "carouselItemCell";
    std::string highlightCellId = "videoItemCell";

    std::shared_ptr<kit::CollectionView> collectionDataView;
    std::shared_ptr<kit::Button> btnReload;
    std::shared_ptr<kit::ActivityIndicatorView> loadingBottom;
    // The loader (made at set-up; tests may give their own client first).
    std::shared_ptr<HomeFeedLoader> feed;
    std::shared_ptr<YoutubeModel> videoClient;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void remoteControlReceived(const kit::RemoteControlEvent& event) override;

    void loadHomeData();
    void reloadCollectionOnMain();
    void registerSectionCells();
    void showReloadButton(bool show, bool markStale);
    void btnReload_Clicked();
    // Pushes the match list ("Sports" storyboard) for the section.
    void openScheduleList(const PlaylistItem& section);
    // Now-playing information for the current radio channel: its name and
    // detail with the channel picture (the bundle's "launchicon" when it has
    // none); nothing when the picture cannot be had.
    void updateNowPlayingInfo();

    int numberOfSections(kit::CollectionView&) override;
    int numberOfItems(kit::CollectionView&, int section) override;
    std::shared_ptr<kit::CollectionViewCell> cellForItem(kit::CollectionView&, kit::IndexPath) override;

private:
    LoadingCover m_cover; // the loading cover this screen shows
    void setupLayout();
    kit::ObserverToken m_didBecomeActive;
    kit::RequestToken m_artworkLoad;
};
