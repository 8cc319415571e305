// PlayerViewController: the one video player screen.
//
// The player's owner (VideoPlayer) makes it from the nib
// "PlayerViewController" at first use, keeps it for the life of the process
// and hears from it through PlayerScreenOwner. A screen hands over an item
// with the lists it comes from (playVideoItem with a PlayerHandOver); the
// player routes the item (a direct file or stream address, an HLS address
// probed first, or a service id resolved through kit's stream resolver),
// falls back to the web player stand-in when no native stream can be had or
// the settings ask for it, and handles the native view's ready, failure and
// end reports. Remote media opens only through kit's media access rules
// (http(s) and the app's own folders). Replies for an item that is no longer
// current are dropped.
//
// The rest of the screen's work is done by named helpers it owns, each in
// its own file: the queue (PlayerQueue) and the camera-roll queue
// (PlayerAssetQueue), the presentation state, gestures and rotation
// (PlayerPresentation), resume offsets (PlayerResumeOffsets), background
// play and the lock screen (PlayerBackgroundPlay), the detail table below
// the video (PlayerDetailTable), its up-next list (PlayerUpNextSource), the
// video's details and channel (PlayerDetailLoader) and the more menu
// (PlayerMoreMenu). None of them, nor the frame, the native view, the
// overlay or the detail rows, holds or looks up the screen: each reports to
// it and reads from it through an interface of its own, which the screen
// implements and hands it, held weakly; the screen passes on what one of
// them tells another. Main thread only.
#pragma once

#include "Core/Constant.h"
#include "Core/DelayedBlocks.h"
#include "Core/MediaItem.h"
#include "Core/VideoItem.h"
#include "Video/PlayerAssetQueue.h"
#include "Video/PlayerBackgroundPlay.h"
#include "Video/PlayerDetailLoader.h"
#include "Video/PlayerDetailTable.h"
#include "Video/PlayerMoreMenu.h"
#include "Video/PlayerPresentation.h"
#include "Video/PlayerQueue.h"
#include "Video/PlayerResumeOffsets.h"
#include "Video/PlayerScreenOwner.h"
#include "Video/PlayerUpNextSource.h"
#include "Video/PlayerContainerView.h"
#include "Video/VideoControlPlayerViewCell.h"
#include "kit/base/NotificationCenter.h"
#include "kit/net/RequestToken.h"
#include "kit/playback/EmbeddedVideoPlayer.h"
#include "kit/playback/PlayerView.h"
#include "kit/ui/Button.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class YoutubeAPIModel;
class YoutubeModel;

class PlayerViewController : public kit::ViewController,
                             public PlayerDetailRows,
                             public PlayerDetailTableDelegate,
                             public PlayerUpNextSourceDelegate,
                             public PlayerDetailLoaderDelegate,
                             public PlayerMoreMenuDelegate,
                             public PlayerPresentationScreen,
                             public PlayerPlayingItem,
                             public PlayerContainerDelegate,
                             public PlayerViewDelegate,
                             public PlayerControlsScreen,
                             public VideoControlPlayerViewCellDelegate {
public:
    static constexpr const char* nibName = "PlayerViewController";
    static constexpr const char* recentPlayedKey = "VideoRecentPlayedKey";

    // Makes the screen from its nib, registering the plain builder first when
    // nothing has registered one yet.
    static std::shared_ptr<PlayerViewController> instantiateFromNib();

    PlayerViewController();
    ~PlayerViewController() override;
    // Who holds the screen (VideoPlayer, which sets itself), held weakly:
    // told of every item opened and of the native view's reports.
    void setOwner(std::weak_ptr<PlayerScreenOwner> owner) { m_owner = std::move(owner); }
    void loadView() override;

    // Opens and plays an item with the lists a screen hands over (shuffle
    // follows the hand-over).
    void playVideoItem(const VideoItem& item, const PlayerHandOver& from);
    // Opens and plays an item of the player's own lists.
    void playVideoItem(const VideoItem& item);
    // Plays a file of the app's Documents folder.
    void playMediaFile(const MediaItem& item);
    // What the first open does that no item decides, done ahead one small
    // piece a call (the app calls it on idle turns once its first screen is
    // drawn): the view laid out, the fonts of the frame's labels loaded and
    // the frame drawn out of sight, the up-next bar made and drawn, the
    // detail rows' fonts and looks drawn once. Nothing shown changes.
    // Answers whether pieces remain.
    bool prepareAhead();
    // Pauses, empties the player, hides it (telling the delegate), shows the
    // tab bar again and clears the lists; shuffle and repeat stay.
    void closePlayer();

    // The item playing or paused now; the details fetch replaces it with a
    // fuller record of the same video.
    const std::optional<VideoItem>& currentItem() const { return m_currentItem; }
    void setCurrentItem(std::optional<VideoItem> item) { m_currentItem = std::move(item); }
    std::string currentVideoId() const;
    stateOfVC state() const { return m_presentation->state(); }
    // The shell sets it while an interstitial covers the player; a new item clears it.
    bool isShowingVideoAds() const { return m_isShowingVideoAds; }
    void setShowingVideoAds(bool showing) { m_isShowingVideoAds = showing; }
    // The stream address last handed to the container (its failure report reads it).
    const std::string& currentPreparePlayVideoURL() const { return m_currentPreparePlayVideoURL; }
    void setCurrentPreparePlayVideoURL(std::string url) { m_currentPreparePlayVideoURL = std::move(url); }
    // Counts opened items, so a reply for an earlier one is known stale.
    uint64_t openCount() const { return m_openCount; }

    // The native player's frame; the controller's view owns it.
    std::shared_ptr<PlayerContainerView> playerContainerView() const { return m_playerContainerView.lock(); }
    // Takes a frame and makes this screen the delegate of it, its native view and its overlay.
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
    // Empties the native view (its item and asset).
    void clearNativeItem();

    // Queue: the next item of the queue plays (else the next camera-roll
    // video); the item before a given one.
    virtual void playNext();
    std::optional<VideoItem> previousVideoItem(const VideoItem& item) const { return m_queue.previousItem(item); }
    // The list's item before the current one, else the camera-roll video before.
    void playPrevious();
    // The camera-roll queue: steps through the assets (wrapping at both
    // ends) and plays the fetched video.
    void playNextAsset();
    void playPreviousAsset();
    void playAsset(size_t index);
    void playFetchedAsset(const std::optional<VideoItem>& item, const kit::PhotoAsset& asset);
    void remoteControlReceived(const kit::RemoteControlEvent& event) override;

    // The helpers that do the screen's work.
    PlayerQueue& queue() { return m_queue; }
    const PlayerQueue& queue() const { return m_queue; }
    PlayerAssetQueue& assets() { return m_assets; }
    PlayerPresentation& presentation() { return *m_presentation; }
    PlayerResumeOffsets& offsets() { return *m_offsets; }
    PlayerBackgroundPlay& background() { return *m_background; }
    PlayerDetailTable& detailTable() { return *m_detailTable; }
    PlayerUpNextSource& upNext() { return *m_upNext; }
    PlayerDetailLoader& detailLoader() { return *m_detailLoader; }
    PlayerMoreMenu& moreMenu() { return *m_moreMenu; }

    // The clients the up-next list and the details come from (tests give fakes).
    void setVideoClients(std::shared_ptr<YoutubeModel> data, std::shared_ptr<YoutubeAPIModel> page);

    // The detail table, the web player stand-in and its close button (hidden unless it plays).
    std::shared_ptr<kit::TableView> tblVideoDetail() const { return m_tblVideoDetail.lock(); }
    const std::shared_ptr<kit::EmbeddedVideoPlayer>& webPlayer() const { return m_webPlayer; }
    std::shared_ptr<kit::PlayerView> ytPlayerView() const { return m_ytPlayerView.lock(); }
    std::shared_ptr<kit::Button> btnYTClose() const { return m_btnYTClose.lock(); }

private:
    // Makes this screen its helpers' delegate (once, when it is first shared).
    void attachHelpers();
    void setupPlayerView();
    void registerObservers();
    void resetPlayer();
    void openVideo();
    // The turn after an item opens: the up-next bar, the detail rows and the up-next list.
    void fillDetail();
    // The pieces of prepareAhead, listed at its first call.
    void listPreparation();
    // Adds pieces that draw the view `take` gives, when they run, a part
    // (a control, or a view with nothing inside) a piece.
    void drawnInParts(std::function<std::shared_ptr<kit::View>()> take);
    void loadVideo(const VideoItem& item);
    void handleResolvedStream(const std::string& url, const std::string& videoId);
    void playStreamURL(const std::string& url);
    void playInWebPlayer(const std::string& videoId);
    void handleReadyToPlay(bool ready);
    void handlePlayToEnd(const std::string& url);

    // What the detail rows show, and what they ask for.
    const std::optional<VideoItem>& detailItem() const override { return m_currentItem; }
    const std::vector<VideoItem>& detailVideoItems() const override { return m_queue.videoItems(); }
    const std::vector<kit::PhotoAsset>& detailAssetItems() const override { return m_assets.assetItems(); }
    const std::optional<PlaylistItem>& detailSegment() const override { return m_upNext->currentVideoSegmentItem(); }
    const std::optional<ChannelItem>& detailChannel() const override { return m_detailLoader->currentChannelItem(); }
    bool detailIsDownloading() const override { return m_moreMenu->isDownloading(); }
    void detailTableDidSelectVideo(const VideoItem& item) override { playVideoItem(item); }
    void detailTableDidSelectAsset(size_t index) override { playAsset(index); }
    void detailTableDidChooseSegment(const PlaylistItem& segment, bool load) override;
    void detailTableDidTapMore(const std::shared_ptr<kit::Button>& sender) override { m_moreMenu->showMoreMenu(sender); }
    void detailTableDidTapExport(const std::shared_ptr<kit::Button>& sender) override { m_moreMenu->showExportMenu(sender); }
    void detailTableDidTapCapture() override { m_moreMenu->captureFrame(); }
    void detailTableDidTapShare() override { m_presentation->shareVideo(); }
    // The up-next source's questions and reports.
    const std::optional<VideoItem>& upNextItem() const override { return m_currentItem; }
    std::optional<std::string> upNextChannelId() const override;
    void upNextDidChange() override { m_detailTable->reloadDetail(); }
    void upNextShowSegmentBar(bool show) override;
    void upNextListenToSegmentBar() override;
    void upNextSelectSegment(int index) override;
    // The details' reports.
    void detailLoaderDidFindVideo(VideoItem video) override;
    void detailLoaderDidFindChannel() override;
    // What the more menu reads and asks.
    const std::optional<VideoItem>& moreMenuVideo() const override { return m_currentItem; }
    int moreMenuDurationSeconds() const override;
    double moreMenuPlayedSeconds() const override;
    std::optional<kit::PhotoAsset> moreMenuVideoAsset() const override { return m_assets.currentVideoAsset(); }
    std::shared_ptr<VideoInfoViewCell> moreMenuInfoRow() const override { return m_detailTable->videoInfoHeader(); }
    void moreMenuPresent(const std::shared_ptr<kit::ViewController>& alert) override { present(alert, true); }
    void moreMenuWillLeavePlayer() override { closePlayer(); }
    // What the presentation reads and asks.
    std::shared_ptr<kit::View> presentedView() override { return view(); }
    std::shared_ptr<PlayerContainerView> presentedContainer() const override { return playerContainerView(); }
    std::shared_ptr<kit::TableView> presentedDetailTable() const override { return tblVideoDetail(); }
    const std::optional<VideoItem>& presentedItem() const override { return m_currentItem; }
    void presentationPausesVideo(bool empty) override;
    void presentationPresent(const std::shared_ptr<kit::ViewController>& sheet) override { present(sheet, true); }
    // What background play and the resume offsets read and ask.
    std::shared_ptr<PlayerContainerView> playingFrame() const override { return playerContainerView(); }
    const std::optional<VideoItem>& playingItem() const override { return m_currentItem; }
    void pausePlaying() override { pauseVideo(); }
    // What the frame reads and asks.
    std::string containerItemTitle() const override { return m_currentItem ? m_currentItem->videoTitle.value_or("") : ""; }
    std::string containerStreamAddress() const override { return m_currentPreparePlayVideoURL; }
    stateOfVC containerState() const override { return state(); }
    void containerRestore() override;
    void containerClose() override { closePlayer(); }
    // What the native view asks and reports.
    bool playerViewMayPlay() const override { return !m_isShowingVideoAds && canPlayVideo(); }
    bool playerViewRepeats() const override { return m_queue.isRepeatPlay(); }
    void playerViewReady(bool ready) override;
    void playerViewEnded(const std::string& url) override;
    // What the overlay's top bar asks.
    void controlsMinimise() override { m_presentation->minimizePlayer(); }
    void controlsClose() override { closePlayer(); }
    bool controlsIsLandscape() const override { return m_presentation->isFullscreen(); }
    void controlsTurn(bool landscape) override;
    void controlsReload() override { reloadVideo(); }
    void controlsShare() override { m_presentation->shareVideo(); }
    // What the detail table's control row asks.
    bool controlRowIsPlaying() const override { return isPlaying(); }
    PlayerQueue& controlRowQueue() override { return m_queue; }
    void controlRowPause() override { pauseVideo(); }
    void controlRowResume() override;
    void controlRowNext() override { playNext(); }
    void controlRowPrevious() override { playPrevious(); }

    std::weak_ptr<PlayerScreenOwner> m_owner;
    PlayerQueue m_queue;
    PlayerAssetQueue m_assets;
    std::shared_ptr<PlayerResumeOffsets> m_offsets;
    std::shared_ptr<PlayerBackgroundPlay> m_background;
    std::shared_ptr<PlayerPresentation> m_presentation;
    std::shared_ptr<PlayerDetailTable> m_detailTable;
    std::shared_ptr<PlayerUpNextSource> m_upNext;
    std::shared_ptr<PlayerDetailLoader> m_detailLoader;
    std::shared_ptr<PlayerMoreMenu> m_moreMenu;
    bool m_didAttachHelpers = false;

    std::optional<VideoItem> m_currentItem;
    bool m_isShowingVideoAds = false;
    std::string m_currentPreparePlayVideoURL;
    std::weak_ptr<PlayerContainerView> m_playerContainerView;
    std::weak_ptr<kit::TableView> m_tblVideoDetail;
    std::weak_ptr<kit::PlayerView> m_ytPlayerView;
    std::weak_ptr<kit::Button> m_btnYTClose;
    std::shared_ptr<kit::EmbeddedVideoPlayer> m_webPlayer;
    bool m_didSetupPlayerView = false;
    // What prepareAhead has left to do, a piece at a time: each answers
    // whether it has more.
    std::deque<std::function<bool()>> m_preparation;
    bool m_preparationListed = false;
    // Set once the screen has opened an item: the native view's reports are handled from then on.
    bool m_hearsNativeView = false;
    std::string m_playerEndedUrl;
    // Set while the item after an ended one opens: it plays where the
    // person left the player, so one sent to its corner stays there.
    bool m_opensInCorner = false;
    // Set while a camera-roll video plays: its details have no segment bar,
    // also once they fill in on a later turn.
    bool m_segmentBarHidden = false;
    uint64_t m_openCount = 0;
    kit::RequestToken m_resolveToken;
    kit::ObserverToken m_resignObserver;
    kit::ObserverToken m_activeObserver;
    // Work delayed for later, dropped with this object.
    DelayedBlocks m_delays;
};
