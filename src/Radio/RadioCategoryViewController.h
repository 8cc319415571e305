// RadioCategoryViewController: the "Radio Channels" screen: a segment bar
// of radio categories (the settings' "moreSections", else the bundled
// fallback) over a one-column grid of channel tiles.
//
// A segment reads its channels from the bundle (type "local": "all",
// "sports", "music" or "news"), from a child of the cloud database (type
// "firebase", the key naming the child), highest priority first, or from
// the stored favourite channels (type "favorite", read again whenever the
// screen appears and whenever a player posts "updateNotiKey" after a
// favourite changed, so an un-hearted station leaves at once). Any other segment shows
// an empty grid with its empty-state text, as an empty list does. A list
// file with no record leaves the grid as it was; a database reply that
// arrives after the user chose another segment is dropped. A tap hands the
// channel, the whole list and its index to the full audio player. One
// segment collapses the bar. Storyboard "Main", identifier
// "RadioCategoryViewController". Main thread only.
#pragma once

#include "Core/DelayedBlocks.h"
#include "Core/PlaylistItem.h"
#include "Core/RadioItem.h"
#include "Views/HeaderBackView.h"
#include "Views/LoadingOverlay.h"
#include "Views/MenuSegmentView.h"
#include "kit/base/NotificationCenter.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <optional>
#include <vector>

class RadioCategoryViewController : public kit::ViewController,
                                    public kit::CollectionViewDataSource,
                                    public kit::CollectionViewDelegate,
                                    public MenuSegmentViewDelegate {
public:
    static constexpr const char* storyboardName = "Main";
    static constexpr const char* identifier = "RadioCategoryViewController";
    static constexpr const char* cellId = "radioItemCell";
    static constexpr const char* screenName = "radio-category";
    static constexpr const char* emptyText = "No channels here yet";
    static constexpr const char* favouritesEmptyText = "No favourite channels yet";

    static void registerScene();
    RadioCategoryViewController();

    std::shared_ptr<kit::CollectionView> collectionDataView;
    std::shared_ptr<HeaderBackView> headerView;
    std::shared_ptr<kit::View> segmentContainerView;
    // Over the grid while it is empty.
    std::shared_ptr<kit::Label> emptyLabel;
    // The segment bar's height (0 collapses it).
    double segmentHeigth = MenuSegmentView::height;

    const double cellWidth;
    const double cellHeight;
    std::vector<RadioItem> radioItems;
    std::optional<PlaylistItem> currentSegmentItem;
    std::shared_ptr<MenuSegmentView> segment;
    std::vector<PlaylistItem> segmentItems;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void remoteControlReceived(const kit::RemoteControlEvent& event) override;

    void didSelectedSegmentItemWithItem(const PlaylistItem& item) override;
    void loadCurrentSegment();
    // Whether a segment names a source this screen loads (its type, and for
    // a "local" segment its category key); the shipped lists are checked
    // against it.
    static bool answersSegment(const PlaylistItem& item);
    void showChannels(std::vector<RadioItem> channels, const std::string& emptyMessage = emptyText);

    int numberOfItems(kit::CollectionView&, int section) override;
    std::shared_ptr<kit::CollectionViewCell> cellForItem(kit::CollectionView&, kit::IndexPath) override;
    std::optional<kit::Size> sizeForItem(kit::CollectionView&, kit::IndexPath) override;
    std::optional<kit::EdgeInsets> insetForSection(kit::CollectionView&, int section) override;
    void didSelectItem(kit::CollectionView&, kit::IndexPath) override;

private:
    DelayedBlocks m_delays; // work delayed for later, dropped with this object
    LoadingCover m_cover; // the loading cover this screen shows
    kit::ObserverToken m_favouritesObserver;
    void setupSegments();
    void loadLocal(const std::string& key);
    // The favourites segment, when it is the one shown, reads them again.
    void favouritesDidChange();
    void loadFirebase(const std::string& key);

    // Raised by every load, so an answer for an earlier one is known as stale.
    unsigned m_loadGeneration = 0;
};
