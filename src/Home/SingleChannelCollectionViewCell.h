// SingleChannelCollectionViewCell: the "recent" section of the home feed
// (nib "SingleChannelCollectionViewCell"): the section's title, subtitle
// and action button over the video played last (thumbnail, title,
// duration).
//
// The action button plays that video again (the shared player with the
// section as its related playlist, or the platform player when the app's
// own player is off); only a "recent" section plays. The clear button
// forgets the video ("VideoRecentPlayedKey" removed), clears the feed's
// copy and has the feed reload, which then gives the section no cell. Both
// do nothing without a delegate (held weakly) or before the cell has a
// section and a video. Main thread only.
#pragma once

#include "Core/PlaylistItem.h"
#include "Core/VideoItem.h"
#include "kit/net/RequestToken.h"
#include "kit/ui/Button.h"
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <memory>
#include <optional>

class SingleChannelCollectionViewCellDelegate {
public:
    virtual ~SingleChannelCollectionViewCellDelegate() = default;
    // The feed's recentPlayedVideo.
    virtual void setRecentPlayedVideo(std::optional<VideoItem> video) = 0;
    // The feed's reload of every section.
    virtual void loadHomeData() = 0;
};

class SingleChannelCollectionViewCell : public kit::CollectionViewCell {
public:
    static constexpr const char* nibName = "SingleChannelCollectionViewCell";
    static constexpr const char* recentPlayedKey = "VideoRecentPlayedKey";

    SingleChannelCollectionViewCell();
    static void registerNib();
    static std::shared_ptr<kit::View> loadNib();

    void awakeFromNib();
    void configureSection(const PlaylistItem& section);
    void configureVideo(const VideoItem& video);
    void btnAction_Clicked();
    void btnClear_Clicked();
    void prepareForReuse() override;

    std::weak_ptr<kit::View> containerView;
    std::weak_ptr<kit::Label> lblTitle;
    std::weak_ptr<kit::Label> lblSubTitle;
    std::weak_ptr<kit::Button> btnAction;
    std::weak_ptr<kit::Button> btnClear;
    std::weak_ptr<kit::ImageView> imvChannel;
    std::weak_ptr<kit::Label> lblChannelTitle;
    std::weak_ptr<kit::Label> lblChannelFrequency;
    std::weak_ptr<SingleChannelCollectionViewCellDelegate> delegate;
    std::optional<PlaylistItem> currentSection;
    std::optional<VideoItem> currentVideo;

private:
    kit::RequestToken m_thumbnailLoad;
};
