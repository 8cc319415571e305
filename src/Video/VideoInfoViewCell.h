// VideoInfoViewCell: the info row of an online video in the player's detail
// table (nib "VideoInfoViewCell"): title, like, dislike and view counts
// (each hidden while its text is empty), the channel picture, and the like,
// dislike, favourite, rate, share, more, channel and add-to-playlist
// buttons.
//
// Like and dislike only colour the buttons; nothing is sent or stored. The
// favourite button flips the flag and tells the delegate (held weakly). The
// rate button opens the store page through the application's URL opener.
// The add-to-playlist button works on the video the cell last showed.
// Main thread only.
#pragma once

#include "Core/VideoItem.h"
#include "Video/ChannelItem.h"
#include "kit/net/RequestToken.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

#include <memory>
#include <optional>

class VideoInfoViewCellDelegate {
public:
    virtual ~VideoInfoViewCellDelegate() = default;
    virtual void videoInfoDidChangeFavorite(bool isFavorite) = 0;
    virtual void videoInfoDidTapMore(const std::shared_ptr<kit::Button>& sender) = 0;
    virtual void videoInfoDidTapChannel() = 0;
    virtual void videoInfoDidTapShare() = 0;
};

class VideoInfoViewCell : public kit::TableViewCell {
public:
    static constexpr const char* nibName = "VideoInfoViewCell";
    // The tag of the like button; any other tag on that action is dislike.
    static constexpr int likeTag = 1;

    VideoInfoViewCell();

    static void registerNib();
    static std::shared_ptr<kit::View> loadNib();

    void configure(const VideoItem& item, bool isFavorite);
    void showChannel(const ChannelItem& channel);
    void setFavorite(bool isFavorite);
    // On a later turn of the main queue, starts or stops the busy indicator.
    void showLoading(bool loading);

    // Button actions.
    void btnLikeOrDislike_Clicked(int senderTag);
    void favorite_Click();
    void btnFeeling_Clicked();
    void btnShare_Clicked();
    void btnMore_Clicked();
    void channel_Click();
    void btnSaveVideo_Click();

    std::weak_ptr<kit::Label> lblVideoTitle;
    std::weak_ptr<kit::Label> lblLikeNumber;
    std::weak_ptr<kit::Label> lblDislikeNumber;
    std::weak_ptr<kit::Label> lblViewNumbers;
    std::weak_ptr<kit::Button> btnViewNumber;
    std::weak_ptr<kit::Button> btnLike;
    std::weak_ptr<kit::Button> btnDislike;
    std::weak_ptr<kit::Button> btnShare;
    std::weak_ptr<kit::Button> btnFavorite;
    std::weak_ptr<kit::Button> btnMore;
    std::weak_ptr<kit::Button> btnSave;
    std::weak_ptr<kit::ImageView> imgThumbnail;
    std::weak_ptr<kit::View> vLine;
    std::shared_ptr<kit::ActivityIndicatorView> loadingIndicator;

    // Held weakly: the delegate usually owns this view.
    std::shared_ptr<VideoInfoViewCellDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<VideoInfoViewCellDelegate> delegate) { m_delegate = std::move(delegate); }
    // Set by setFavorite, with the button's look.
    bool isFavoritedVideo() const { return m_isFavoritedVideo; }
    bool isCheckedFavorite = false;
    double fontSize = 18;
    std::optional<VideoItem> currentVideoItem;

    // Counts from the left, after the channel picture, each as wide as its
    // number; the buttons that show from the right, never over the counts.
    void layoutSubviews() override;

private:
    std::weak_ptr<kit::Button> m_rate;
    std::weak_ptr<VideoInfoViewCellDelegate> m_delegate;
    bool m_isFavoritedVideo = false;
    void awakeFromNib();

    kit::RequestToken m_channelImage;
};
