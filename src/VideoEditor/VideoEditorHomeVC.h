// VideoEditorHomeVC: the camera-roll browser — the photo library's videos
// and live photos as a grid of tiles, newest first.
//
// The filter sheet narrows the grid to videos (the start), live photos, or
// both; the camera records a video into the library; a tile's badge plays
// its video in the shared player; a tile tap opens the audio extractor for
// it. Without photo-library permission the permission page shows instead of
// a fetch. Every fetch reloads the grid on the main queue, so the grid never
// asks for a tile outside the current result. The foreground observer is a
// token the screen owns. Main thread only.
#pragma once

#include "Core/MenuItemReceiver.h"
#include "Core/PlaylistItem.h"
#include "VideoEditor/PhotoItemCollectionViewCell.h"
#include "Views/HeaderBackView.h"

#include "kit/base/NotificationCenter.h"
#include "kit/services/PhotoLibrary.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/ImagePickerController.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class VideoEditorHomeVC : public kit::ViewController,
                          public kit::CollectionViewDataSource,
                          public kit::CollectionViewDelegate,
                          public kit::ImagePickerDelegate,
                          public PhotoItemCollectionViewCellDelegate,
                          public MenuItemReceiver {
public:
    static constexpr const char* storyboardName = "Main";
    static constexpr const char* identifier = "VideoEditorHomeVC";
    static constexpr double padding = 5;
    enum Filter { all = 0, video = 1, livePhoto = 2 };

    static void registerScene();
    // The photo-library query of a filter value.
    static kit::PhotoFetchOptions fetchOptions(int filter);

    const std::string identifierCell = "homemenuviewcell";
    double numberOfColumn() const;
    double cellWidth = 0;
    double cellHeight = 0;
    int currentFilterOption = video;
    std::optional<PlaylistItem> sectionItem;
    bool isShowBack = false;
    // The last fetch's result.
    std::optional<std::vector<kit::PhotoAsset>> photos;

    std::shared_ptr<HeaderBackView> headerView() const { return m_headerView.lock(); }
    std::shared_ptr<kit::CollectionView> homeCollectionView() const { return m_homeCollectionView.lock(); }
    std::shared_ptr<kit::View> messageView() const { return m_messageView.lock(); }
    std::shared_ptr<kit::Button> btnFilter() const { return m_btnFilter.lock(); }
    std::shared_ptr<kit::Button> btnCamera() const { return m_btnCamera.lock(); }
    std::shared_ptr<kit::Button> btnMenu() const { return m_btnMenu.lock(); }

    void loadAssets(int filter);
    void fetchAssets(int filter);
    void filter_Clicked();
    void openCamera_Clicked();
    void didPlayAsset(const kit::PhotoAsset& asset, int index) override;
    void imagePickerDidFinishPicking(kit::ImagePickerController&, const kit::PickedMedia&) override;
    // From the side menu: the item gives the title, and a back button shows.
    void receiveMenuItem(const PlaylistItem& item, bool showBack) override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    int numberOfSections(kit::CollectionView&) override;
    int numberOfItems(kit::CollectionView&, int section) override;
    std::shared_ptr<kit::CollectionViewCell> cellForItem(kit::CollectionView&, kit::IndexPath) override;
    void didSelectItem(kit::CollectionView&, kit::IndexPath) override;
    std::optional<kit::Size> sizeForItem(kit::CollectionView&, kit::IndexPath) override;
    std::optional<kit::EdgeInsets> insetForSection(kit::CollectionView&, int section) override;

private:
    void setupViews();
    void appDidBecomeActive();
    void showFetched(std::vector<kit::PhotoAsset> assets, int filter);
    void chooseFilter(int filter, const std::string& title, const char* action);

    kit::ObserverToken m_activeObserver;
    kit::ObserverToken m_permissionObserver;
    std::weak_ptr<HeaderBackView> m_headerView;
    std::weak_ptr<kit::CollectionView> m_homeCollectionView;
    std::weak_ptr<kit::View> m_messageView;
    std::weak_ptr<kit::Button> m_btnFilter;
    std::weak_ptr<kit::Button> m_btnCamera;
    std::weak_ptr<kit::Button> m_btnMenu;
};
