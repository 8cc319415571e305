// VideoFilesVC: the made score videos, newest first, one per line.
//
// Shown through a section whose type is "VideoFilesVC". It reloads the
// "makevideo" media items every time it is about to show and clears its
// tab's badge once on screen. A tap plays the video in the shared player;
// each line's more menu shares, watches or removes it. Removing asks first,
// then removes the file and only then its record: a file that cannot be
// removed is reported and its record kept. Main thread only.
#pragma once

#include "Core/MediaItem.h"
#include "VideoEditor/PhotoItemCollectionViewCell.h"
#include "Views/DPArrowMenuViewModel.h"
#include "Views/HeaderView.h"
#include "Views/NoDataView.h"

#include "kit/ui/CollectionView.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

class VideoFilesVC : public kit::ViewController,
                     public kit::CollectionViewDataSource,
                     public kit::CollectionViewDelegate,
                     public PhotoItemCollectionViewCellDelegate {
public:
    static constexpr const char* storyboardName = "Main";
    static constexpr const char* identifier = "VideoFilesVC";
    static constexpr double padding = 5;

    static void registerScene();

    const std::string identifierCell = "mediaitemviewcell";
    double cellWidth = 0;
    double cellHeight = 0;
    std::vector<std::shared_ptr<MediaItem>> mediaItems;
    const DPArrowMenuViewModels& moreActionModel();

    std::shared_ptr<HeaderView> headerView() const { return m_headerView.lock(); }
    std::shared_ptr<kit::CollectionView> dataCollectionView() const { return m_dataCollectionView.lock(); }
    std::shared_ptr<NoDataView> messageView() const { return m_messageView.lock(); }

    void reloadVideos();
    void playVideo(const MediaItem& item);
    void showMoreMenu(const MediaItem& item, const std::shared_ptr<kit::View>& anchor);
    void didSelectMenuAction(int index, const MediaItem& item, const std::shared_ptr<kit::View>& anchor);
    void shareVideo(const MediaItem& item, const std::shared_ptr<kit::View>& anchor);
    void confirmRemove(const MediaItem& item);
    void removeVideo(const MediaItem& item);

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    int numberOfItems(kit::CollectionView&, int section) override;
    std::shared_ptr<kit::CollectionViewCell> cellForItem(kit::CollectionView&, kit::IndexPath) override;
    void didSelectItem(kit::CollectionView&, kit::IndexPath) override;
    std::optional<kit::Size> sizeForItem(kit::CollectionView&, kit::IndexPath) override;
    std::optional<kit::EdgeInsets> insetForSection(kit::CollectionView&, int section) override;
    void didSelectedMore(const MediaItem& item, int index, const std::shared_ptr<kit::View>& button) override;

private:
    void setupView();

    std::optional<DPArrowMenuViewModels> m_moreActionModel;
    std::weak_ptr<HeaderView> m_headerView;
    std::weak_ptr<kit::CollectionView> m_dataCollectionView;
    std::weak_ptr<NoDataView> m_messageView;
};
