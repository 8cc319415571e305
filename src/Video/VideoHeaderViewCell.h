// VideoHeaderViewCell: the info row of a local file in the player's detail
// table (nib "VideoHeaderViewCell"): the title and a favourite button, with
// the export-audio, capture-frame, rate and share buttons. Its delegate
// (the player, held weakly) takes the favourite switch and the buttons that
// act on the file. Main thread only.
#pragma once

#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

#include <memory>

class VideoHeaderViewCellDelegate {
public:
    virtual ~VideoHeaderViewCellDelegate() = default;
    virtual void videoHeaderDidChangeFavorite(bool isFavorite) = 0;
    virtual void videoHeaderDidTapExportAudio(const std::shared_ptr<kit::Button>& sender) = 0;
    virtual void videoHeaderDidTapCaptureFrame() = 0;
    virtual void videoHeaderDidTapGetFrame() = 0;
    virtual void videoHeaderDidTapShare() = 0;
};

class VideoHeaderViewCell : public kit::TableViewCell {
public:
    static constexpr const char* nibName = "VideoHeaderViewCell";

    VideoHeaderViewCell();

    static void registerNib();
    static std::shared_ptr<kit::View> loadNib();

    // The button image: "liked" for a favourite, "love" otherwise.
    void setFavorite(bool isFavorite);

    // Button actions.
    void btnLikeOrDislike_Clicked(int senderTag);
    void favorite_Click();
    void btnExportAudio_Click();
    void btnCaptureFrame_Clicked();
    void btnGetFrame_Clicked();
    void btnFeeling_Clicked();
    void btnShare_Clicked();
    void channel_Click();

    std::weak_ptr<kit::Label> lblVideoTitle;
    std::weak_ptr<kit::Label> lblLikeNumber;
    std::weak_ptr<kit::Label> lblDislikeNumber;
    std::weak_ptr<kit::Label> lblViewNumbers;
    std::weak_ptr<kit::Button> btnViewNumber;
    std::weak_ptr<kit::Button> btnLike;
    std::weak_ptr<kit::Button> btnDislike;
    std::weak_ptr<kit::Button> btnShare;
    std::weak_ptr<kit::Button> btnFavorite;
    std::weak_ptr<kit::Button> btnExportAudio;
    std::weak_ptr<kit::Button> btnCaptureFrame;
    std::weak_ptr<kit::ImageView> imgThumbnail;
    std::weak_ptr<kit::View> vLine;

    // Held weakly: the delegate usually owns this view.
    std::shared_ptr<VideoHeaderViewCellDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<VideoHeaderViewCellDelegate> delegate) { m_delegate = std::move(delegate); }
    bool isFavoritedVideo() const { return m_isFavoritedVideo; }
    // The flag only; setFavorite shows it.
    void setFavoritedVideo(bool favorited) { m_isFavoritedVideo = favorited; }
    bool isCheckedFavorite = false;

private:
    std::weak_ptr<VideoHeaderViewCellDelegate> m_delegate;
    bool m_isFavoritedVideo = false;
    void awakeFromNib();
};
