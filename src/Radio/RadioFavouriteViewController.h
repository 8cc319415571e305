// RadioFavouriteViewController: the user's favourite channels, oldest
// first, as a grid of channel tiles, with an empty-state view in place of
// the grid when there are none.
//
// It reloads when it will appear and on every "updateNotiKey", whoever
// posts it; a failed fetch keeps the list it had. A tap plays the channel in
// the audio mini bar when the bar is already in the window, else hands the
// channel, the list and its index to the full audio player. Remote play and
// pause go to the radio stream player, next and previous to the full audio
// player's list. The side menu gives it its item (title, back button); the
// home screen opens it with "Favorites Radio". Storyboard "Main",
// identifier "RadioFavouriteViewController". Main thread only.
#pragma once

#include "Core/MenuItemReceiver.h"
#include "Core/PlaylistItem.h"
#include "Core/RadioItem.h"
#include "Views/NavigationBackView.h"
#include "kit/base/NotificationCenter.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <optional>
#include <vector>

class RadioFavouriteViewController : public kit::ViewController,
                                     public kit::CollectionViewDataSource,
                                     public kit::CollectionViewDelegate,
                                     public NavigationBackViewDelegate,
                                     public MenuItemReceiver {
public:
    static constexpr const char* storyboardName = "Main";
    static constexpr const char* identifier = "RadioFavouriteViewController";
    static constexpr const char* updateNotiKey = "updateNotiKey";
    static constexpr const char* cellId = "radioFavouriteItemCell";

    static void registerScene();
    RadioFavouriteViewController();

    std::shared_ptr<kit::CollectionView> collectionDataView;
    std::shared_ptr<kit::View> hideView;
    std::shared_ptr<NavigationBackView> headerView;
    double cellWidth;
    double cellHeight = 90;
    bool isShowBack = false;
    std::optional<PlaylistItem> sectionItem;
    std::vector<RadioItem> radioItems;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    bool canBecomeFirstResponder() const override { return true; }
    void remoteControlReceived(const kit::RemoteControlEvent& event) override;
    void receiveMenuItem(const PlaylistItem& item, bool showBack) override;

    void updateData();
    void setupCollectionLayout();
    void updateEmptyState();
    void playFavourite(const RadioItem& channel, int row);
    void btnClose_Click();
    void didClickBack() override { btnClose_Click(); }

    int numberOfItems(kit::CollectionView&, int section) override;
    std::shared_ptr<kit::CollectionViewCell> cellForItem(kit::CollectionView&, kit::IndexPath) override;
    std::optional<kit::Size> sizeForItem(kit::CollectionView&, kit::IndexPath) override;
    std::optional<kit::EdgeInsets> insetForSection(kit::CollectionView&, int section) override;
    void didSelectItem(kit::CollectionView&, kit::IndexPath) override;

private:
    void loadFavourites();
    kit::ObserverToken m_updateObserver;
};
