// PhotoItemCollectionViewCell: a grid tile of a photo-library asset (the
// camera-roll browser, the home feed) or of a made video (the made-videos
// list): thumbnail, duration, a play or live-photo badge, a title and a
// size or time line, and a more button.
//
// Taps go to the delegate (held weakly): the badge plays the asset (a made
// video's badge is a tap on its tile, which plays it), the more button asks
// for the asset's action sheet or, for a made video, its more menu. A thumbnail that arrives after the tile moved on to another asset is
// dropped. Nibs "PhotoItemCollectionViewCell" and "AsetItemCollectionViewCell".
// Main thread only.
#pragma once

#include "Core/MediaItem.h"

#include "kit/services/PhotoAsset.h"
#include "kit/ui/Button.h"
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <memory>
#include <optional>

class PhotoItemCollectionViewCell;

class PhotoItemCollectionViewCellDelegate {
public:
    virtual ~PhotoItemCollectionViewCellDelegate() = default;
    virtual void didSelectedActionSheet(const kit::PhotoAsset&, int /*index*/, PhotoItemCollectionViewCell&) { }
    virtual void didPlayAsset(const kit::PhotoAsset&, int /*index*/) { }
    virtual void didSelectedMore(const MediaItem&, int /*index*/, const std::shared_ptr<kit::View>& /*button*/) { }
};

class PhotoItemCollectionViewCell : public kit::CollectionViewCell {
public:
    static constexpr const char* nibName = "PhotoItemCollectionViewCell";
    static constexpr const char* madeVideoNibName = "AsetItemCollectionViewCell";

    std::weak_ptr<PhotoItemCollectionViewCellDelegate> delegate;
    const std::optional<kit::PhotoAsset>& currentAsset() const { return m_currentAsset; }
    const std::optional<MediaItem>& currentMediaItem() const { return m_currentMediaItem; }
    int assetIndex() const { return m_assetIndex; }

    void setAsset(const kit::PhotoAsset& asset, int index);
    void setMediaItem(const MediaItem& item, int index);
    void setPlayIcon(bool isVideo);
    void btnPlayVideo_Clicked();
    void btnAction_Clicked();

    std::shared_ptr<kit::View> containerView() const { return m_containerView.lock(); }
    std::shared_ptr<kit::ImageView> imgPhoto() const { return m_imgPhoto.lock(); }
    std::shared_ptr<kit::Label> lblDuration() const { return m_lblDuration.lock(); }
    std::shared_ptr<kit::Button> btnPlay() const { return m_btnPlay.lock(); }
    std::shared_ptr<kit::Label> lblVideoTitle() const { return m_lblVideoTitle.lock(); }
    std::shared_ptr<kit::Label> lblViews() const { return m_lblViews.lock(); }
    std::shared_ptr<kit::Label> lblPublishDate() const { return m_lblPublishDate.lock(); }
    std::shared_ptr<kit::Button> btnMore() const { return m_btnMore.lock(); }

    // The nibs' builder: a tile (`wide` false) or a one-line row.
    static std::shared_ptr<kit::View> loadNib(bool wide);
    void layoutSubviews() override;

private:
    void awakeFromNib();

    bool m_wide = false;
    std::optional<kit::PhotoAsset> m_currentAsset;
    std::optional<MediaItem> m_currentMediaItem;
    int m_assetIndex = 0;
    std::weak_ptr<kit::View> m_containerView;
    std::weak_ptr<kit::ImageView> m_imgPhoto;
    std::weak_ptr<kit::Label> m_lblDuration;
    std::weak_ptr<kit::Button> m_btnPlay;
    std::weak_ptr<kit::Label> m_lblVideoTitle;
    std::weak_ptr<kit::Label> m_lblViews;
    std::weak_ptr<kit::Label> m_lblPublishDate;
    std::weak_ptr<kit::Button> m_btnMore;
};
