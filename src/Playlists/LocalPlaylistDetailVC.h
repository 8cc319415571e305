// LocalPlaylistDetailVC: the videos of one local list, named by the key of
// its playlistItem: "recent" (the videos played lately), "category" (the
// videos of all the user's playlists) or a playlist's own key.
//
// The sections come from the bundle's "localPlaylistDetailItems"; the videos
// fill its "lcplaylist" section once the video service has given their
// counts and durations (the stored rows as they are when it fails). The
// "recent" and "category" lists read the 50 newest rows and list each video
// once, at its newest row; a playlist lists all its videos. A tap plays the
// video with the whole list, the play button a random one; the more menu
// removes one video (with its membership mark), the remove button all of
// them after asking. In the "category" list a removal deletes the rows the
// shown video stands for in every playlist. The loading cover goes on every
// path; the playlist-change observers are owned. Storyboard "Vororovur",
// identifier "LocalPlaylistDetailVC". Main thread only.
#pragma once

#include "Core/PlaylistItem.h"
#include "Core/VideoItem.h"
#include "Home/VideoCollectionViewCell.h"
#include "Playlists/OwnRowsGrid.h"
#include "Views/DPArrowMenuViewModel.h"
#include "Views/LoadingOverlay.h"
#include "Views/NavigationBackView.h"
#include "Views/NoDataView.h"
#include "kit/base/NotificationCenter.h"
#include "kit/ui/Button.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class YoutubeModel;

class LocalPlaylistDetailVC : public kit::ViewController,
                              public OwnRowsGrid,
                              public VideoCollectionViewCellDelegate,
                              public NoDataViewDelegate {
public:
    static constexpr const char* storyboardName = "Vororovur";
    static constexpr const char* identifier = "LocalPlaylistDetailVC";
    static constexpr const char* recentKey = "recent";
    static constexpr const char* categoryKey = "category";
    static constexpr size_t storedListLimit = 50;

    static void registerScene();
    LocalPlaylistDetailVC();

    std::shared_ptr<NavigationBackView> headerView;
    std::shared_ptr<kit::CollectionView> collectionDataView;
    std::shared_ptr<NoDataView> noDataView;
    std::shared_ptr<kit::Button> btnRemoveAll;
    std::shared_ptr<kit::Button> btnPlay;
    std::shared_ptr<kit::Button> btnAddPlaylist;

    // The grid's sections and their cells are the shared grid's.
    std::string videoItemCellId = "videoCollectionItemCell";
    std::optional<PlaylistItem> playlistItem;
    std::vector<VideoItem> videoItems;
    bool isShouldReloadData = false;
    // The video service (the shared one unless a test gives its own).
    std::shared_ptr<YoutubeModel> client;

    // The stored list with repeated videos left out: each video once, at
    // its first (newest) row, order kept.
    static std::vector<VideoItem> uniqueVideos(std::vector<VideoItem> videos);
    static DPArrowMenuViewModels localPlaylistDetailMoreActionItems();

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    bool canBecomeFirstResponder() const override { return true; }
    void remoteControlReceived(const kit::RemoteControlEvent& event) override;

    void reloadVideos();
    void showEmptyState();
    void didLoadVideoDetails(std::vector<VideoItem> items);
    void openVideoSearch();
    void playRandomVideo();
    void removeVideo(const VideoItem& video);
    void confirmRemoveAllVideos();
    void didConfirmRemoveAllVideos();
    void presentPlaylistDialog();

    // VideoCollectionViewCellDelegate: row 0 of the more menu removes.
    void didSelectMoreAction(int index, const VideoItem& item) override;
    // NoDataViewDelegate: the empty state's button.
    void didClickedOKButton() override { openVideoSearch(); }

    bool isLoading() const { return m_loading; }

private:
    LoadingCover m_cover; // the loading cover this screen shows
    void loadStoredVideos(std::vector<VideoItem> rows);
    void fetchVideoDetails(std::vector<VideoItem> videos);
    void removeFromPlaylist(const std::string& playlistID, const std::string& videoId);
    // The grid's own rows: the playlist's videos; a tap plays one among them.
    size_t ownRowCount() const override { return videoItems.size(); }
    std::shared_ptr<kit::CollectionViewCell> ownRowCell(kit::CollectionView&, kit::IndexPath, size_t row) override;
    kit::Size ownRowSize() const override { return { cellWidth, cellHeight }; }
    void didSelectOwnRow(size_t row) override;

    void showLoading();
    void hideLoading();
    bool m_loading = false;
    // One per presented dialog, kept as long as the screen.
    std::vector<kit::ObserverToken> m_playlistObservers;
};
