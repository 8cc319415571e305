// ChoosePlaylistVC: the add-to-playlists chooser ("Add to playlists").
//
// Lists the user's local playlists, each ticked when it holds the video,
// in the sections the bundle's "choosePlaylistItems" list names. Taps only
// mark a pending change in the row (a state code in `priority`, the video id
// in `subnote` while ticked); Done writes the changes and closes, the back
// button closes without saving. Membership is read from the user-defaults
// marks "<playlist key>-<video id>", written on adding and flipped on
// removing. Each playlist stores its own copy of the video. The toast and
// "AddVideoItemTpPlaylistNotify" follow only changes the store took. A
// playlist created from here (the dialog's "AddPlaylistItemNotify", heard
// through a token the chooser owns) comes back first and ticked; an
// "addnew" section is the one row that opens that dialog. The sections
// are the shared SectionGrid's; the chooser's own rows are the video
// ("videoInfo"), the playlists ("lcplaylist") and "addnew". Made from the
// storyboard "Vororovur"; main thread only.
#pragma once

#include "Core/PlaylistItem.h"
#include "Core/VideoItem.h"
#include "Home/SectionGrid.h"
#include "Views/NavigationBackView.h"
#include "Views/NoDataView.h"
#include "kit/base/NotificationCenter.h"
#include "kit/ui/Button.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A screen whose list shows videos that the chooser can add to a playlist
// (the video search, the category videos): it reloads its list when the app
// delegate hears that a video was added.
class VideoAddedReloading {
public:
    virtual ~VideoAddedReloading() = default;
    virtual void reloadAfterVideoAdded() = 0;
};

class ChoosePlaylistVC : public kit::ViewController,
                         public SectionGrid,
                         public NavigationBackViewDelegate,
                         public NoDataViewDelegate {
public:
    static constexpr const char* storyboardName = "Vororovur";
    static constexpr const char* identifier = "ChoosePlaylistVC";
    static constexpr const char* addVideoNotification = "AddVideoItemTpPlaylistNotify";

    // Pending states of a row.
    static constexpr long long unchanged = 1;
    static constexpr long long toAdd = 100;
    static constexpr long long keptAfterUndo = 200;
    static constexpr long long toRemove = 300;

    // Registers the scene with its storyboard (start-up, tests).
    static void registerScene();

    std::shared_ptr<NavigationBackView> headerView;
    std::shared_ptr<kit::CollectionView> collectionDataView;
    std::shared_ptr<NoDataView> noDataView;
    std::shared_ptr<kit::Button> btnDone;

    bool isDismiss = false;
    std::optional<PlaylistItem> sectionItem;
    std::optional<VideoItem> addVideoItem;
    std::vector<PlaylistItem> playlistItems;
    bool shouldAutoAddVideo = false;
    const std::vector<PlaylistItem>& sectionsItems() const;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void setupViews();
    void loadPlaylistItems();
    void togglePlaylistItem(size_t index);
    void savePlaylistChanges();
    void presentAddPlaylist(const std::optional<PlaylistItem>& playlist);
    // The empty state's button: a new playlist.
    void didClickedOKButton() override { presentAddPlaylist(std::nullopt); }
    void dismissChooser();
    void btnAddPlaylist_Clicked();
    // The "addnew" row: the dialog that creates a playlist.
    void btnCreateNewPlaylist_Clicked();
    void didClickBack() override;

    // A row's state after a tap: (priority, subnote).
    static std::pair<long long, std::optional<std::string>> nextState(long long priority,
        const std::optional<std::string>& subnote, const std::string& videoId);
    // The user-defaults key of the membership mark.
    static std::string membershipKey(const std::string& playlistKey, const std::string& videoId);

protected:
    // SectionGrid: the chooser's own rows.
    const std::vector<PlaylistItem>& sections() const override { return sectionsItems(); }
    int rowCount(const PlaylistItem& section, int index) const override;
    std::shared_ptr<kit::CollectionViewCell> rowCell(kit::CollectionView&, kit::IndexPath,
        const PlaylistItem& section) override;
    kit::Size rowSize(kit::IndexPath, const PlaylistItem& section) const override;
    void didSelectRow(kit::IndexPath, const PlaylistItem& section) override;

private:
    std::shared_ptr<ChoosePlaylistVC> self();
    void updateTabbar(bool visible);

    // The bundle's sections, read at first use.
    mutable std::optional<std::vector<PlaylistItem>> m_sectionsItems;
    kit::ObserverToken m_addPlaylistObserver;
};
