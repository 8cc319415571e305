// PlayerViewController: the one video player screen.
//
// The app delegate makes it from the nib "PlayerViewController" at first use
// and keeps it for the life of the process; shared() finds that one instance
// for the player's own views, which never hold it. Other screens set its
// lists and flags and call playVideoItem; it routes the item (a direct file
// or stream address, an HLS address probed first, or a service id resolved
// through kit's stream resolver), falls back to the web player stand-in when
// no native stream can be had or the settings ask for it, and handles the
// native view's ready and failure reports. It owns the presentation state
// (full screen, minimized, hidden), tells its delegate (the navigation
// controller, held weakly) where to place its view, follows pan gestures
// and rotation, and shares the current item. Remote media opens only
// through kit's media access rules (http(s) and the app's own folders).
// Replies for an item that is no longer current are dropped.
//
// Below the video lies the detail table (PlayerDetail.cpp): its sections
// come from the settings list videoRelatedSections, its header is the
// segment bar, and it lists the info row, the control row, the up-next
// videos and the photo-library rows. The up-next list (PlayerUpNext.cpp)
// comes from the chosen segment, the list the video was opened from, or
// related videos; a database list is watched through one owned observation
// that each new choice of source replaces.
// Main thread only.
#pragma once

#include "Core/Constant.h"
#include "Core/DelayedBlocks.h"
#include "Core/MediaItem.h"
#include "Core/PlaylistItem.h"
#include "Core/VideoItem.h"
#include "Video/ChannelItem.h"
#include "Video/PlayerVCDelegate.h"
#include "Video/VideoHeaderViewCell.h"
#include "Video/VideoInfoViewCell.h"
#include "Video/VideoSegmentView.h"
#include "Views/DPArrowMenuViewModel.h"
#include "kit/cloud/DatabaseObservation.h"
#include "kit/services/PhotoAsset.h"
#include "kit/ui/TableView.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/RunLoop.h"
#include "kit/net/RequestToken.h"
#include "kit/playback/EmbeddedVideoPlayer.h"
#include "kit/playback/PlayerView.h"
#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class PlayerContainerView;
class YoutubeAPIModel;
class YoutubeModel;

// The device's orientation, numbered as the platform numbers it.
enum class DeviceOrientation {
    unknown = 0,
    portrait = 1,
    portraitUpsideDown = 2,
    landscapeLeft = 3,
    landscapeRight = 4,
    faceUp = 5,
    faceDown = 6,
};

class PlayerViewController : public kit::ViewController,
                             public kit::TableViewDataSource,
                             public kit::TableViewDelegate,
                             public VideoSegmentViewDelegate,
                             public VideoInfoViewCellDelegate,
                             public VideoHeaderViewCellDelegate {
public:
    static constexpr const char* nibName = "PlayerViewController";
    static constexpr const char* recentPlayedKey = "VideoRecentPlayedKey";
    static constexpr double layoutDuration = 0.3;
    // A sideways drag that leaves the view left of this share of the screen hides the player.
    static constexpr double hideDragShare = 0.25;

    // Makes the screen from its nib, registering the plain builder first when
    // nothing has registered one yet.
    static std::shared_ptr<PlayerViewController> instantiateFromNib();
    // The instance instantiateFromNib made last, while it lives.
    static std::shared_ptr<PlayerViewController> shared();

    stateOfVC state = stateOfVC::hidden;
    Direction direction = Direction::none;
    // The player's play list.
    std::vector<VideoItem> playlistItems;
    // The up-next queue.
    std::vector<VideoItem> videoItems;
    std::optional<PlaylistItem> relatedPlaylist;
    bool isShufflePlay = false;
    bool isRepeatPlay = false;
    // Landscape full screen.
    bool isFullscreen = false;
    // The stream address last handed to the container.
    std::string currentPreparePlayVideoURL;
    // True while the player plays in background mode.
    bool isPlayingInBGMode = false;
    // The shell sets it while an interstitial covers the player.
    bool isShowingVideoAds = false;
    // Copy of the add-to-playlist setting, read by the detail table.
    bool isShouldShowMore = true;
    bool isFavoritesVideo = false;
    // Places the player's view in the window (the shell's navigation
    // controller); not owned.
    std::weak_ptr<PlayerVCDelegate> delegate;
    // The item playing or paused now.
    std::optional<VideoItem> currentItem;
    // The chosen segment of the header; kept from item to item until the player closes.
    std::optional<PlaylistItem> currentVideoSegmentItem;
    // The playing video's channel, looked up when the item is ready.
    std::optional<ChannelItem> currentChannelItem;
    // The photo-library rows and the one playing, when a camera-roll video plays.
    std::vector<kit::PhotoAsset> assetItems;
    std::optional<kit::PhotoAsset> currentVideoAsset;
    std::optional<int> currentAssetVideoIndex;
    // The clients the up-next list and the details come from (tests give fakes).
    std::shared_ptr<YoutubeModel> youtubeModel;
    std::shared_ptr<YoutubeAPIModel> youtubeAPIModel;

    void loadView() override;

    // Opens and plays an item; the caller sets the lists and flags first.
    void playVideoItem(const VideoItem& item);
    // Plays a file of the app's Documents folder.
    void playMediaFile(const MediaItem& item);
    // Pauses, empties the player, hides it (telling the delegate), shows the
    // tab bar again and clears the lists; shuffle and repeat stay.
    void closePlayer();

    // The native player's frame; the controller's view owns it.
    std::shared_ptr<PlayerContainerView> playerContainerView() const { return m_playerContainerView.lock(); }
    void setPlayerContainerView(const std::shared_ptr<PlayerContainerView>& container);

    // Whether the video plays (the media player runs without an error).
    virtual bool isPlaying() const;
    // Pauses the media player, shows the play icon and marks the pause as
    // forced; nothing without a player container.
    virtual void pauseVideo();
    // The remote-control handlers' name for pauseVideo.
    void pause() { pauseVideo(); }
    void togglePlayPause();
    // The native view may start playing: a container, a state other than
    // hidden and no failure message.
    bool canPlayVideo() const;
    // Plays the current item again from the start.
    void reloadVideo();
    void setupAudioSession();
    // Queue: the item after the current one (an empty item when there is
    // none; with shuffle a random other item), the item before a given one.
    VideoItem nextVideoItem() const;
    std::optional<VideoItem> previousVideoItem(const VideoItem& item) const;
    virtual void playNext();
    // The camera-roll queue: steps through assetItems (wrapping at both
    // ends) and plays the fetched video.
    void playNextAsset();
    void playPreviousAsset();
    void playFetchedAsset(const std::optional<VideoItem>& item, const kit::PhotoAsset& asset);
    // Shuffle's draw of an index below the count (tests fix it).
    std::function<size_t(size_t count)> randomIndex;

    // Resume offsets, under "Offset_" + the video id, for plain ids only.
    static std::optional<std::string> offsetKey(const std::string& videoId);
    bool shouldRememberOffset() const;
    void saveVideoOffset();

    // Background play, the lock screen and remote controls.
    void appMovedToBackground();
    void appDidBecomeActive();
    void updateNowPlayingInfo();
    void remoteControlReceived(const kit::RemoteControlEvent& event) override;

    // Presentation.
    void minimizePlayer();
    void updateLayoutForState();
    void layoutPlayerView();
    kit::Rect playerFrame();
    void scaleDetailView(double fraction);
    // One event of the pan recogniser on the container, translation and
    // velocity in window coordinates.
    void minimizeGesture(kit::GestureRecognizer::State phase, kit::Point translation, kit::Point velocity);
    // Forces the device's orientation (the zoom button); the rotation
    // follows as the platform's change would.
    void setDeviceOrientation(DeviceOrientation orientation);
    void rotatedPlayerView(DeviceOrientation orientation);
    void shareVideo();

    // The detail table.
    // The settings' section list, copied at first use.
    const std::vector<PlaylistItem>& videoRelatedSections();
    const std::shared_ptr<VideoSegmentView>& videoSegmentView();
    const std::shared_ptr<kit::View>& emptyView();
    // The last info row handed out, while the table keeps it.
    std::shared_ptr<VideoInfoViewCell> videoInfoHeader() const { return m_videoInfoHeader.lock(); }
    void reloadDetail();
    // Marks or unmarks the current video as a favourite ("video" or "local").
    void favouriteVideo(bool isFavourite, const std::string& source);

    // The up-next list, the segment header and the details.
    void setupVideoSegment();
    void loadRelatedVideos();
    void loadChannelInfo();
    void fetchVideoDetails(const VideoItem& item);

    // Table data source and delegate.
    int numberOfSections(kit::TableView&) override;
    int numberOfRows(kit::TableView&, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView&, kit::IndexPath) override;
    std::optional<double> heightForRow(kit::TableView&, kit::IndexPath) override;
    std::optional<double> heightForHeader(kit::TableView&, int section) override;
    std::optional<double> heightForFooter(kit::TableView&, int section) override;
    std::shared_ptr<kit::View> viewForHeader(kit::TableView&, int section) override;
    std::shared_ptr<kit::View> viewForFooter(kit::TableView&, int section) override;
    void didSelectRow(kit::TableView&, kit::IndexPath) override;

    // The detail rows' delegates.
    void didSelectedSegmentItemWithItem(const PlaylistItem& item) override;
    void videoInfoDidChangeFavorite(bool isFavorite) override;
    void videoInfoDidTapMore(const std::shared_ptr<kit::Button>& sender) override;
    void videoInfoDidTapChannel() override;
    void videoHeaderDidChangeFavorite(bool isFavorite) override;
    void videoHeaderDidTapExportAudio(const std::shared_ptr<kit::Button>& sender) override;
    void videoHeaderDidTapCaptureFrame() override;
    void videoHeaderDidTapGetFrame() override;

    // The more menu (PlayerMoreMenu.cpp): the current video's audio is
    // downloaded, listened to and removed; a camera-roll video goes to the
    // audio extractor; a frame is saved to the photo album.
    static constexpr const char* askedConfirmDownloadKey = "hasAskedConfirmDownload";
    // Longer videos are asked about before every download.
    static constexpr int quietDownloadSeconds = 300;
    static std::string audioKey(const std::string& videoId) { return "audio-" + videoId; }
    void updateMoreButton(bool show);
    DPArrowMenuViewModels moreMenuItems() const;
    void didSelectMoreMenuItem(int index);
    DPArrowMenuViewModels exportMenuItems() const;
    void openExtractAudio(const kit::PhotoAsset& asset);
    void saveVideoFrame(bool confirmed, const std::string& videoURL);
    void confirmDownloadAudio(const std::string& videoId);
    void downloadVideoAudio(const VideoItem& item);
    bool isDownloading() const { return m_isDownloading.value_or(false); }

    // The web player stand-in and its close button (hidden unless it plays).
    const std::shared_ptr<kit::EmbeddedVideoPlayer>& webPlayer() const { return m_webPlayer; }
    std::shared_ptr<kit::PlayerView> ytPlayerView() const { return m_ytPlayerView.lock(); }
    std::shared_ptr<kit::Button> btnYTClose() const { return m_btnYTClose.lock(); }
    std::shared_ptr<kit::TableView> tblVideoDetail() const { return m_tblVideoDetail.lock(); }

private:
    DelayedBlocks m_delays; // work delayed for later, dropped with this object
    void setState(stateOfVC newState);
    void setupPlayerView();
    void registerObservers();
    void resetPlayer();
    void openVideo();
    void loadVideo(const VideoItem& item);
    void handleResolvedStream(const std::string& url, const std::string& videoId);
    void playStreamURL(const std::string& url);
    void playInWebPlayer(const std::string& videoId);
    void readyPlayVideoNotification(const kit::Notification& notification);
    void handleReadyToPlay(bool ready);
    void clearNativeItem();
    void handlePlayToEnd(const std::string& url);
    void resumeStoredOffset();
    std::string currentVideoId() const;
    // Up-next sources.
    std::string sectionType(int section);
    std::shared_ptr<kit::TableViewCell> dequeueCell(kit::TableView& table, const std::string& type, const std::string& nib);
    std::shared_ptr<kit::TableViewCell> infoCell(kit::TableView& table);
    void setTableHeader(const std::shared_ptr<kit::View>& header);
    void loadRelatedVideosForSegment(const PlaylistItem& segment);
    void loadRelatedVideosForPlaylist(const PlaylistItem& playlist);
    void relatedVideosSource();
    void detailsStep(std::vector<VideoItem> items, const std::string& videoIds);
    void liveListSource(const std::string& path);
    void liveTabWithoutList();
    void highlightSource(const PlaylistItem& playlist);
    void replaceVideoItems(std::vector<VideoItem> items);
    std::shared_ptr<YoutubeModel> dataClient();
    std::shared_ptr<YoutubeAPIModel> pageClient();
    // The more menu's steps; each takes the video tapped on.
    void didResolveAudioStream(const std::optional<std::string>& url, const VideoItem& item);
    void didDownloadVideoFile(bool success, const std::string& fileName, const VideoItem& item);
    void didExtractAudio(bool success, const std::optional<std::string>& outputName, const VideoItem& item,
        const std::string& downloadedName);
    void finishDownload(bool stored);
    void endDownloading();
    void removeDownloadedAudio(const std::string& key);
    void imageSaved(const std::optional<std::string>& error);
    void fetchAsset(size_t index);

    std::weak_ptr<PlayerContainerView> m_playerContainerView;
    std::weak_ptr<kit::TableView> m_tblVideoDetail;
    std::optional<std::vector<PlaylistItem>> m_videoRelatedSections;
    std::shared_ptr<VideoSegmentView> m_videoSegmentView;
    std::shared_ptr<kit::View> m_emptyView;
    std::weak_ptr<VideoInfoViewCell> m_videoInfoHeader;
    // The database list the up-next rows follow; replaced with the source.
    kit::DatabaseObservation m_upNextObservation;
    // Counts choices of up-next source, so a reply for an earlier one is dropped.
    uint64_t m_upNextCount = 0;
    std::weak_ptr<kit::PlayerView> m_ytPlayerView;
    std::weak_ptr<kit::Button> m_btnYTClose;
    std::shared_ptr<kit::EmbeddedVideoPlayer> m_webPlayer;
    bool m_didSetupPlayerView = false;
    std::string m_playerEndedUrl;
    std::unique_ptr<kit::Timer> m_rememberOffsetTimmer;
    std::optional<bool> m_isDownloading;
    // Counts opened items, so a reply for an earlier one is known stale.
    uint64_t m_openCount = 0;
    kit::RequestToken m_resolveToken;
    kit::RequestToken m_audioResolveToken;
    kit::ObserverToken m_readyObserver;
    kit::ObserverToken m_endObserver;
    kit::ObserverToken m_resignObserver;
    kit::ObserverToken m_activeObserver;
    kit::RequestToken m_artworkToken;
    std::shared_ptr<kit::GestureRecognizer> m_panRecognizer;
    bool m_sidewaysDrag = false;
    stateOfVC m_panEndState = stateOfVC::minimized;
    // Bumped on every rotation, so a delayed banner step of an earlier landscape turn does nothing.
    uint64_t m_rotationCount = 0;
};
