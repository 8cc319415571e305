// LocalPlaylistVC: the "Playlists" screen: the sections the settings name
// ("localPlaylistItems") in one grid: shortcut tiles to other screens, the
// user's playlists and bookmarks, an ad tile and a deep-link card.
//
// Each reload reads every playlist record, newest first, and rewrites its
// note: a playlist's stored video count, "Youtube Playlist" for a bookmarked
// source, a sound category's own note. Without records the empty state
// invites the first playlist and no section shows a header. Tiles open the
// playlist detail, the sound board or the category list, play a playlist
// shuffled (an empty one opens its detail), and edit or delete it (after
// asking); deleting a playlist also deletes its stored videos and their
// marks. It reloads on "AddPlaylistItemNotify" (owned observers), on the
// reload flag and on a pull. Storyboard "Main", identifier
// "LocalPlaylistVC". Main thread only.
#pragma once

#include "Core/DelayedBlocks.h"
#include "Core/MenuItemReceiver.h"
#include "Core/PlaylistItem.h"
#include "Core/VideoItem.h"
#include "Playlists/LocalPlaylistCollectionViewCell.h"
#include "Playlists/OwnRowsGrid.h"
#include "Views/LoadingOverlay.h"
#include "Views/NavigationBackView.h"
#include "Views/NoDataView.h"
#include "kit/base/NotificationCenter.h"
#include "kit/ui/Button.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/RefreshControl.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class YoutubeModel;

class LocalPlaylistVC : public kit::ViewController,
                        public OwnRowsGrid,
                        public LocalPlaylistCollectionViewCellDelegate,
                        public NoDataViewDelegate,
                        public kit::RefreshControlDelegate,
                        public MenuItemReceiver {
public:
    static constexpr const char* storyboardName = "Main";
    static constexpr const char* identifier = "LocalPlaylistVC";

    static void registerScene();
    LocalPlaylistVC();

    std::shared_ptr<NavigationBackView> headerView;
    std::shared_ptr<kit::CollectionView> collectionDataView;
    std::shared_ptr<NoDataView> noDataView;
    std::shared_ptr<kit::Button> btnMenu;
    std::shared_ptr<kit::Button> btnAddPlaylist;
    std::shared_ptr<kit::RefreshControl> refreshControl;

    // The grid's sections and their cells are the shared grid's.
    std::string playlistCollectionViewCell = "playlistCollectionViewCell";
    std::optional<PlaylistItem> sectionItem;
    std::vector<PlaylistItem> playlistItems;
    // The video service (the shared one unless a test gives its own).
    std::shared_ptr<YoutubeModel> client;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    bool canBecomeFirstResponder() const override { return true; }
    void remoteControlReceived(const kit::RemoteControlEvent& event) override;
    void receiveMenuItem(const PlaylistItem& item, bool showBack) override;

    void registerCells();
    void reloadPlaylists();
    void openMenuHeaderItem(const PlaylistItem& item);
    void openPlaylistTile(const PlaylistItem& record);
    void openPlaylistDetail(const PlaylistItem& record);
    void playPlaylist(const PlaylistItem& record);
    void didLoadPlaylistVideos(const PlaylistItem& record, const std::vector<VideoItem>& videos);
    void confirmRemovePlaylist(const PlaylistItem& record);
    void didConfirmRemovePlaylist(const PlaylistItem& record);
    void presentPlaylistDialog(const std::optional<PlaylistItem>& record);

    // LocalPlaylistCollectionViewCellDelegate.
    void didSelectPlayPlaylist(const PlaylistItem& item) override { playPlaylist(item); }
    void didSelectEditPlaylist(const PlaylistItem& item) override { presentPlaylistDialog(item); }
    void didSelectRemovePlaylist(const PlaylistItem& item) override { confirmRemovePlaylist(item); }
    // NoDataViewDelegate: "Create New Playlist".
    void didClickedOKButton() override { presentPlaylistDialog(std::nullopt); }
    // RefreshControlDelegate.
    void refreshControlDidPull(kit::RefreshControl&, kit::Point offset, double threshold) override;
    void refreshControlDidStartLoading(kit::RefreshControl&, kit::OnceCallback<void()> completion) override;
    void refreshControlDidReset(kit::RefreshControl&) override;

public:
    // Whether the dim cover of a play request still shows.
    bool isLoading() const { return m_cover.isShowing(); }

private:
    DelayedBlocks m_delays; // work delayed for later, dropped with this object
    void push(const std::shared_ptr<kit::ViewController>& screen);
    void showDimCover();
    // The grid's own rows: the playlists; headers only when there are some.
    size_t ownRowCount() const override { return playlistItems.size(); }
    std::shared_ptr<kit::CollectionViewCell> ownRowCell(kit::CollectionView&, kit::IndexPath, size_t row) override;
    kit::Size ownRowSize() const override { return { cellWidth, 70 }; }
    void didSelectOwnRow(size_t row) override { openPlaylistTile(playlistItems[row]); }
    void didSelectCategory(const PlaylistItem& item) override { openMenuHeaderItem(item); }
    bool showsHeader(const PlaylistItem&) const override { return !playlistItems.empty(); }

    LoadingCover m_cover; // the dim cover this screen shows
    std::vector<kit::ObserverToken> m_playlistObservers;
};
