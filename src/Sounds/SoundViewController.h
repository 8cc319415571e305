// SoundViewController: the sound board. A one-column grid of sound tiles for
// one sound section or category, a strip of segments (its sub-categories)
// above it, and, without a section item, the downloaded sounds ("Downloads").
//
// The opener sets sectionItem, parentSection and the flags before the view
// loads; the loaders choose the source from them and hand the reading to
// the screen's SoundBoardSources: bundle files through SoundModel, the cloud
// database through SoundFirebaseModel or FirebaseDBModel, the favourites and
// the downloads store. A loader that finds nothing leaves the list as it
// was; only the favourites and downloads lists show the empty message.
//
// A tapped tile plays through the shell (mini player or audio player
// screen) and the grid reloads to mark it. The bookmark is stored and
// toggled under the key of the item it bookmarks (SoundCategoryBookmark). A cloud reply that
// arrives after the user picked another segment is dropped; the loading
// overlay goes on every path (reply, refused read, time-out, screen gone).
// The segment strip folds while the grid scrolls when the settings ask for
// it and snaps open or closed when scrolling ends (SoundStripFolding). Main thread only.
#pragma once

#include "Core/MenuItemReceiver.h"
#include "Core/PlaylistItem.h"
#include "Core/RadioItem.h"
#include "Sounds/SoundCollectionViewCellDelegate.h"
#include "Sounds/SoundStripFolding.h"
#include "Views/MenuSegmentView.h"
#include "Views/NavigationBackView.h"
#include "kit/ui/Button.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class SoundBoardSources;

class SoundViewController : public kit::ViewController,
                            public kit::CollectionViewDataSource,
                            public kit::CollectionViewDelegate,
                            public SoundCollectionViewCellDelegate,
                            public MenuSegmentViewDelegate,
                            public MenuItemReceiver {
public:
    static constexpr const char* storyboardName = "Main";
    static constexpr const char* identifier = "SoundViewController";
    SoundViewController();
    ~SoundViewController() override;
    static void registerScene();

    // Outlets.
    std::shared_ptr<NavigationBackView> headerView;
    std::shared_ptr<kit::CollectionView> collectionDataView;
    std::shared_ptr<kit::View> messageView;
    std::shared_ptr<kit::Button> btnSearch;
    std::shared_ptr<kit::View> segmentContainerView;
    std::shared_ptr<kit::Button> btnBookmark;

    // Set by the opener.
    std::optional<PlaylistItem> parentSection;
    std::optional<PlaylistItem> sectionItem;
    bool isShowBack = false;
    // Opened from the menu: the tapped row, and a back button when asked.
    void receiveMenuItem(const PlaylistItem& item, bool showBack) override
    {
        sectionItem = item;
        if (showBack)
            isShowBack = true;
    }
    bool isFromSearch = false;
    bool isFromLcPlaylist = false;
    bool isHideMore = false;

    std::vector<RadioItem> soundItems;
    const std::string cellSoundId = "soundItemCell";
    double cellWidth;
    double cellSoundHeight;
    std::optional<PlaylistItem> currentSegmentItem;
    const double maxHeaderHeight = 40;
    const double minHeaderHeight = 0;
    // The last vertical offset seen while the grid scrolled.
    double previousScrollOffset() const { return m_strip.previousScrollOffset(); }
    std::vector<PlaylistItem> segmentItems;
    std::shared_ptr<MenuSegmentView> segment();

    // The segment strip's height (0 hides it).
    double segmentHeigth() const { return m_segmentHeight; }
    void setSegmentHeigth(double height);

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

    void setupViews();
    void setupCollectionLayout();
    void setupSegment();
    void playSound(const RadioItem& sound, int index);
    void btnSearch_Clicked();
    void btnBookmark_Clicked();
    void bookmarkCategory(const PlaylistItem& item);
    void didSelectedSegmentItemWithItem(const PlaylistItem& item) override;
    void remoteControlReceived(const kit::RemoteControlEvent& event) override;

    // Loaders; the sources read what they choose.
    void loadSegmentItems();
    void loadData();
    void didLoadFavouriteSounds(const std::optional<std::vector<RadioItem>>& sounds);
    void loadSegmentSounds();
    SoundBoardSources& sources();

    // Shows the list in the grid.
    void showSounds(std::vector<RadioItem> sounds);
    bool isDownloadsList() const;

    // Data source and delegate.
    int numberOfItems(kit::CollectionView&, int section) override;
    std::shared_ptr<kit::CollectionViewCell> cellForItem(kit::CollectionView&, kit::IndexPath) override;
    std::optional<kit::Size> sizeForItem(kit::CollectionView&, kit::IndexPath) override;
    std::optional<kit::EdgeInsets> insetForSection(kit::CollectionView&, int section) override;
    void didSelectItem(kit::CollectionView&, kit::IndexPath) override;
    void scrollViewDidScroll(kit::ScrollView&) override;
    void scrollViewDidEndDecelerating(kit::ScrollView&) override;
    void scrollViewDidEndDragging(kit::ScrollView&, bool willDecelerate) override;
    void reloadSoundDataWithSoundItem(const RadioItem& sound) override;

private:
    void layoutScreen();
    void snapStrip();

    double m_segmentHeight = 0;
    std::shared_ptr<MenuSegmentView> m_segment;
    std::shared_ptr<SoundBoardSources> m_sources;
    SoundStripFolding m_strip { minHeaderHeight, maxHeaderHeight };
};
