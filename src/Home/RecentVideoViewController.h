// RecentVideoViewController: the videos the user marked as favourites in the
// video player, newest first, as video rows; a row plays its video, a swipe
// removes the favourite (its stored row and its mark under the bare id).
//
// Every appearance reads the store anew and asks the video service once for
// the rows' counts and durations; the rows shown are the service's answer
// (the stored ones when the service fails). The loading cover goes on every
// path. The side menu and the local playlists screen give it their item
// (title and back button); as a tab it reads "Favorite Video". Storyboard
// "Main", identifier "RecentVideoViewController". Main thread only.
#pragma once

#include "Core/DelayedBlocks.h"
#include "Core/MenuItemReceiver.h"
#include "Core/PlaylistItem.h"
#include "Core/VideoItem.h"
#include "Views/LoadingOverlay.h"
#include "Views/NavigationBackView.h"
#include "Views/NoDataView.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <optional>
#include <vector>

class YoutubeModel;

class RecentVideoViewController : public kit::ViewController,
                                  public kit::TableViewDataSource,
                                  public kit::TableViewDelegate,
                                  public MenuItemReceiver {
public:
    static constexpr const char* storyboardName = "Main";
    static constexpr const char* identifier = "RecentVideoViewController";
    static constexpr const char* cellId = "recentViewCell";

    static void registerScene();

    std::shared_ptr<NavigationBackView> headerView;
    std::shared_ptr<NoDataView> messageView;
    std::shared_ptr<kit::TableView> recentVideosTbl;
    bool isShowBtnBack = false;
    std::vector<VideoItem> recentVideos;
    std::vector<VideoItem> videoItems;
    std::optional<PlaylistItem> sectionItem;
    // The video service (the shared one unless a test gives its own).
    std::shared_ptr<YoutubeModel> client;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void receiveMenuItem(const PlaylistItem& item, bool showBack) override;

    void loadFavouriteVideoItems();
    void appendFavouriteVideoDetails(std::vector<VideoItem> items);
    void removeFavouriteVideoItem(int row);
    void openFavouriteVideoItem(int row);

    int numberOfRows(kit::TableView&, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView&, kit::IndexPath) override;
    std::optional<double> heightForRow(kit::TableView&, kit::IndexPath) override;
    bool canEditRow(kit::TableView&, kit::IndexPath) override { return true; }
    void commitEditingStyle(kit::TableView&, kit::TableViewCellEditingStyle, kit::IndexPath path) override;
    void didSelectRow(kit::TableView&, kit::IndexPath path) override;

    // Whether the loading cover of the last load still shows.
    bool isLoading() const { return m_loading; }

private:
    void showLoading();
    void hideLoading();
    LoadingCover m_cover; // the loading cover this screen shows
    bool m_loading = false;
    DelayedBlocks m_delays; // work delayed for later, dropped with this object
};
