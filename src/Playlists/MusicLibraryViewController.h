// MusicLibraryViewController: "My Library", every video the store holds as a
// playlist or recent row, each video once, in sections by the first
// character of its title with a section index at the side.
//
// A tap plays the one video; the shuffle button plays the whole library
// shuffled (in load order); the swipe action and the row's "Remove" ask
// first, then delete the shown row of the video under its playlist (with
// the playlist's membership mark); the video stays when another row holds
// it. An empty store shows the empty state, whose button opens the video
// search. The side menu hands over its entry (title and back button);
// without one the screen is a tab root. Storyboard "Main", identifier
// "MusicLibraryViewController". Main thread only.
#pragma once

#include "Core/MenuItemReceiver.h"
#include "Core/PlaylistItem.h"
#include "Core/VideoItem.h"
#include "Playlists/MusicLibaryViewCell.h"
#include "Views/NavigationBackView.h"
#include "Views/NoDataView.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class MusicLibraryViewController : public kit::ViewController,
                                   public kit::TableViewDataSource,
                                   public kit::TableViewDelegate,
                                   public MusicLibaryViewCellDelegate,
                                   public NoDataViewDelegate,
                                   public NavigationBackViewDelegate,
                                   public MenuItemReceiver {
public:
    static constexpr const char* storyboardName = "Main";
    static constexpr const char* identifier = "MusicLibraryViewController";
    static constexpr double rowHeight = 50;
    static constexpr double footerHeight = 30;

    struct Section {
        std::string letter;
        std::vector<VideoItem> videoItems;
        bool operator==(const Section&) const = default;
    };

    static void registerScene();
    MusicLibraryViewController() = default;

    std::shared_ptr<NavigationBackView> headerView;
    std::shared_ptr<kit::TableView> tblData;
    std::shared_ptr<NoDataView> noDataView;
    std::shared_ptr<kit::Button> btnShufflePlay;
    // The tab's own menu button covers this one's place; it has no action.
    std::shared_ptr<kit::Button> btnMenu;
    std::shared_ptr<kit::Label> lblVideoNumber;

    std::string videoCell = "videoViewCell";
    std::vector<Section> sections;
    std::vector<VideoItem> videoItems;
    std::optional<PlaylistItem> sectionItem;
    // Presented modally: the back button shows "close" and dismisses.
    bool isDismiss = false;

    // Each video once, at its first (most recently updated) row, order kept.
    static std::vector<VideoItem> removeDuplicateVideos(std::vector<VideoItem> videos);
    // Groups by the first character of the title (no folding), groups in
    // canonical order, each group's titles from z to a (stable).
    static std::vector<Section> buildSections(const std::vector<VideoItem>& videos);
    std::vector<std::string> sectionLetters() const;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewDidAppear(bool animated) override;
    bool canBecomeFirstResponder() const override { return true; }
    void remoteControlReceived(const kit::RemoteControlEvent& event) override;
    void receiveMenuItem(const PlaylistItem& item, bool showBack) override;

    void setupViews();
    void reloadVideos();
    void shufflePlay();
    void openVideoSearch();
    void playVideo(const VideoItem& video);
    void confirmRemoveVideo(const VideoItem& video);
    void removeVideo(const VideoItem& video);

    // MusicLibaryViewCellDelegate: 0 plays, 1 removes after asking.
    void didSelectMoreAction(int index, const VideoItem& video) override;
    void didClickedOKButton() override { openVideoSearch(); }
    void didClickBack() override;

    int numberOfSections(kit::TableView&) override { return static_cast<int>(sections.size()); }
    int numberOfRows(kit::TableView&, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView&, kit::IndexPath) override;
    std::optional<std::string> titleForHeader(kit::TableView&, int section) override;
    std::vector<std::string> sectionIndexTitles(kit::TableView&) override { return sectionLetters(); }
    bool canEditRow(kit::TableView&, kit::IndexPath) override { return true; }
    void commitEditingStyle(kit::TableView&, kit::TableViewCellEditingStyle, kit::IndexPath) override;
    std::optional<double> heightForRow(kit::TableView&, kit::IndexPath) override { return rowHeight; }
    void willDisplayHeaderView(kit::TableView&, kit::View& header, int section) override;
    void didSelectRow(kit::TableView&, kit::IndexPath) override;

private:
    const VideoItem* videoAt(kit::IndexPath path) const;
};
