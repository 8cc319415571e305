#include "Video/PlayerViewController.h"

#include "Core/AnaEvent.h"
#include "Core/AnalyticsActions.h"
#include "Core/CMSConfig.h"
#include "Core/CoreDataModel.h"
#include "Core/IdMarks.h"
#include "Core/QelUtils.h"
#include "Core/ShellOperations.h"
#include "Core/Utils.h"
#include "Video/PlayerContainerView.h"
#include "Video/PlayerNotifications.h"
#include "Video/PlayerRoute.h"
#include "Video/VideoActions.h"
#include "Video/YoutubeAPIModel.h"
#include "Video/YoutubeModel.h"
#include "Video/YoutubeUtils.h"
#include "kit/base/AppPaths.h"
#include "kit/base/Queue.h"
#include "kit/base/UserDefaults.h"
#include "kit/base/WeakBind.h"
#include "kit/media/MediaAccess.h"
#include "kit/playback/AudioSession.h"
#include "kit/ui/Application.h"
#include "kit/ui/Nib.h"
#include "kit/ui/PanGestureRecognizer.h"
#include "kit/ui/Window.h"

#include <iostream>

namespace {

std::weak_ptr<PlayerViewController>& sharedPlayer()
{
    static std::weak_ptr<PlayerViewController> player;
    return player;
}

std::shared_ptr<PlayerViewController> remembered(std::shared_ptr<PlayerViewController> player)
{
    sharedPlayer() = player;
    return player;
}

// The player's own view. Minimized it is clear, and its box reaches past
// the picture; taps there belong to the screen beneath.
class PlayerScreenRootView : public kit::View {
public:
    using kit::View::View;
    std::shared_ptr<kit::View> hitTest(kit::Point point) override
    {
        auto hit = kit::View::hitTest(point);
        if (hit.get() == this && backgroundColor().value_or(kit::Color::clear()).alpha <= 0)
            return nullptr;
        return hit;
    }
};

} // namespace

std::shared_ptr<PlayerViewController> PlayerViewController::instantiateFromNib()
{
    if (!kit::Nib::has(nibName))
        kit::Nib::registerController(nibName, [] { return std::make_shared<PlayerViewController>(); });
    if (auto made = kit::Nib::instantiateController<PlayerViewController>(nibName))
        return remembered(made);
    // A builder registered under this name that makes another class is a
    // programming error; the app still needs its one player screen.
    return remembered(std::make_shared<PlayerViewController>());
}

std::shared_ptr<PlayerViewController> PlayerViewController::shared() { return sharedPlayer().lock(); }

void PlayerViewController::loadView()
{
    kit::Rect screen = screenBounds();
    auto root = std::make_shared<PlayerScreenRootView>(screen);
    root->setBackgroundColor(kit::Color::black());
    auto container = PlayerContainerView::make({ 0, 0, screen.width(), screen.width() * 9 / 16 });
    root->addSubview(container);
    m_playerContainerView = container;

    auto table = std::make_shared<kit::TableView>(kit::Rect { 0, container->frame().height(), screen.width(),
        screen.height() - container->frame().height() }, kit::TableView::Style::Plain);
    table->setBackgroundColor(CMSConfig::settings().themeStyle.bgColorNavigationBar);
    table->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleHeight);
    auto self = sharedAs<PlayerViewController>();
    table->setDataSource(self);
    table->setDelegate(self);
    root->addSubview(table);
    m_tblVideoDetail = table;

    auto web = std::make_shared<kit::PlayerView>(container->frame());
    web->setHidden(true);
    root->addSubview(web);
    m_ytPlayerView = web;
    auto close = kit::Button::withTitle("✕");
    close->setFrame({ screen.width() - 40, 4, 36, 36 });
    close->setHidden(true);
    close->addAction(kit::ControlEvent::TouchUpInside,
        kit::weakBind(*this, [](PlayerViewController& self, kit::Control&) { self.closePlayer(); }));
    root->addSubview(close);
    m_btnYTClose = close;
    setView(root);
}

void PlayerViewController::setPlayerContainerView(const std::shared_ptr<PlayerContainerView>& container)
{
    m_playerContainerView = container;
}

// Opening.

void PlayerViewController::setupPlayerView()
{
    layoutPlayerView();
    registerObservers();
    auto container = playerContainerView();
    if (!container)
        return;
    if (auto table = tblVideoDetail()) {
        kit::Rect frame = table->frame();
        double top = container->frame().height();
        table->setFrame({ frame.x(), top, frame.width(),
            screenBounds().height() - top - ShellOperations::shared().currentBannerHeight() });
    }
    if (CMSConfig::settings().isEnablePlayerGesture) {
        m_panRecognizer = std::make_shared<kit::PanGestureRecognizer>(
            kit::weakBind(*this, [](PlayerViewController& self, kit::GestureRecognizer& recognizer) {
                auto pan = static_cast<kit::PanGestureRecognizer*>(&recognizer);
                auto window = self.view()->window();
                self.minimizeGesture(recognizer.state(), pan->translation(window), pan->velocity(window));
            }));
        container->addGestureRecognizer(m_panRecognizer);
    }
}

void PlayerViewController::registerObservers()
{
    auto& center = kit::NotificationCenter::defaultCenter();
    m_readyObserver = center.addObserver(PlayerNotifications::readyPlayVideo,
        kit::weakBind(*this, &PlayerViewController::readyPlayVideoNotification));
    m_endObserver = center.addObserver(PlayerNotifications::itemDidPlayToEnd,
        kit::weakBind(*this, [](PlayerViewController& self, const kit::Notification& notification) {
            if (notification.object.is_string())
                self.handlePlayToEnd(notification.object.get<std::string>());
        }));
    m_resignObserver = center.addObserver(kit::Application::willResignActiveNotification,
        kit::weakBind(*this, [](PlayerViewController& self, const kit::Notification&) { self.appMovedToBackground(); }));
    m_activeObserver = center.addObserver(kit::Application::didBecomeActiveNotification,
        kit::weakBind(*this, [](PlayerViewController& self, const kit::Notification&) { self.appDidBecomeActive(); }));
}

void PlayerViewController::clearNativeItem()
{
    auto container = playerContainerView();
    auto native = container ? container->playerView() : nullptr;
    if (!native)
        return;
    native->clearPlayerItem();
    native->setAsset(nullptr);
}

void PlayerViewController::resetPlayer()
{
    m_playerEndedUrl.clear();
    isShowingVideoAds = false;
    auto container = playerContainerView();
    if (!container)
        return;
    if (auto web = ytPlayerView())
        web->setHidden(true);
    if (auto close = btnYTClose())
        close->setHidden(true);
    if (m_webPlayer)
        m_webPlayer->stop();
    clearNativeItem();
    container->hideMessage();
    m_rememberOffsetTimmer.reset();
    if (m_isDownloading)
        m_isDownloading = false;
    m_resolveToken.cancel();
}

void PlayerViewController::playVideoItem(const VideoItem& item)
{
    loadViewIfNeeded();
    auto container = playerContainerView();
    if (!container)
        return;
    if (item.videoId && item.videoId->empty()) {
        AnaEvent::logEvent(AnalyticsActions::playerCanNotOpenVideo);
        loadRelatedVideos();
        return;
    }
    if (!m_didSetupPlayerView) {
        setupPlayerView();
        m_didSetupPlayerView = true;
    }
    resetPlayer();
    currentItem = item;
    ++m_openCount;
    openVideo();
    if (isPlayingInBGMode) {
        AnaEvent::logEvent(AnalyticsActions::playerPlayingInBgMode);
        loadRelatedVideos();
        return;
    }
    if (currentVideoAsset && !item.videoType) {
        currentVideoAsset.reset();
        currentAssetVideoIndex.reset();
        layoutPlayerView();
    }
    container->showLoading();
    if (auto controls = container->playerControl()) {
        if (auto title = controls->lblVideoTitle()) {
            title->setText(item.videoTitle.value_or(""));
            title->setHidden(false);
        }
        if (auto live = controls->lblLive())
            live->setHidden(!item.isLive);
    }
    setupVideoSegment();
    const auto& settings = CMSConfig::settings();
    isFavoritesVideo = item.videoId && IdMarks::has(*item.videoId);
    isShouldShowMore = settings.isEnableAddToPlaylist;
    reloadDetail();
    auto& shell = ShellOperations::shared();
    if (state == stateOfVC::fullScreen)
        shell.tabbarVisible(false);
    shell.bannerHidden(!settings.admob.isEnableBanner);
    // In front of the window, after the tab bar and banner have been placed.
    if (auto own = view(); own && own->superview())
        own->superview()->bringSubviewToFront(own.get());
    shell.interstitialGate();
    if (settings.isEnableDownloadVideo)
        updateMoreButton(false);
    shell.trackScreen("Player", item.videoId.value_or(""));
    loadRelatedVideos();
}

void PlayerViewController::playMediaFile(const MediaItem& media)
{
    VideoItem item;
    item.videoId = media.mediaId;
    item.videoTitle = media.title;
    item.videoURL = "file://" + (kit::AppPaths::documents() / media.fileName).string();
    playVideoItem(item);
}

void PlayerViewController::openVideo()
{
    auto container = playerContainerView();
    if (!container)
        return;
    if (!currentItem) {
        container->showMessage();
        return;
    }
    PlayerRoute route = routeForItem(*currentItem);
    if (route.kind == PlayerRoute::Kind::stream)
        playStreamURL(route.target);
    else
        loadVideo(*currentItem);
    setState(stateOfVC::fullScreen);
    updateLayoutForState();
}

void PlayerViewController::loadVideo(const VideoItem& item)
{
    std::string videoId = videoIdForItem(item);
    if (videoId.empty())
        return;
    if (CMSConfig::settings().isEnableYTWebPlayer) {
        playInWebPlayer(videoId);
        return;
    }
    uint64_t opened = m_openCount;
    bool background = isPlayingInBGMode;
    m_resolveToken = YoutubeUtils::streamResolver().resolve(videoId,
        kit::weakBind(*this, [opened, background, videoId](PlayerViewController& self,
                                 std::optional<kit::VideoStreams> streams, std::optional<kit::MediaError> error) {
            // A reply for an item that is no longer current.
            if (opened != self.m_openCount)
                return;
            YoutubeUtils::chooseStreamURL(streams, error, [&self, background, videoId](std::string url) {
                if (!background) {
                    self.handleResolvedStream(url, videoId);
                    return;
                }
                if (url.empty())
                    self.playNext();
                else
                    self.playStreamURL(url);
            });
        }));
    fetchVideoDetails(item);
}

void PlayerViewController::handleResolvedStream(const std::string& url, const std::string& videoId)
{
    if (!url.empty()) {
        playStreamURL(url);
        return;
    }
    std::cout << "Can't parse stream url" << std::endl;
    if (auto container = playerContainerView())
        container->showMessage();
    AnaEvent::logEvent(std::string(VideoActions::videoErrorPrefix) + videoId);
    if (isPlayingInBGMode)
        playNext();
    else
        playInWebPlayer(videoId);
}

void PlayerViewController::playStreamURL(const std::string& url)
{
    auto container = playerContainerView();
    if (!container || url.empty())
        return;
    // Only what kit's media rules open: http(s) and the app's own folders.
    if (!kit::MediaAccess::resolve(url)) {
        currentPreparePlayVideoURL = url;
        container->showMessage();
        return;
    }
    if (isPlayingInBGMode) {
        currentPreparePlayVideoURL = url;
        container->playURL(url);
        return;
    }
    container->hideMessage();
    pauseVideo();
    container->isForcePaused = false;
    currentPreparePlayVideoURL = url;
    auto controls = container->playerControl();
    if (url.find(".m3u8") == std::string::npos) {
        container->playURL(url);
        if (controls)
            controls->setDuration("00:00");
        return;
    }
    uint64_t opened = m_openCount;
    Utils::checkURLStatus(url, [weakSelf = weak_from_this(), opened, url](bool reachable) {
        kit::mainQueue().async([weakSelf, opened, url, reachable] {
            auto self = std::static_pointer_cast<PlayerViewController>(weakSelf.lock());
            if (!self || opened != self->m_openCount)
                return;
            auto container = self->playerContainerView();
            if (!container)
                return;
            if (!reachable) {
                container->showMessage();
                return;
            }
            container->playURL(url);
            if (auto controls = container->playerControl())
                controls->setDuration("live");
        });
    });
}

void PlayerViewController::playInWebPlayer(const std::string& videoId)
{
    auto web = ytPlayerView();
    if (web)
        web->setHidden(false);
    if (auto close = btnYTClose())
        close->setHidden(false);
    if (!m_webPlayer)
        m_webPlayer = kit::EmbeddedVideoPlayer::make(YoutubeUtils::streamResolver());
    if (web)
        web->setPlayer(m_webPlayer->player());
    m_webPlayer->onReady = kit::weakBind(*this, [](PlayerViewController& self) {
        std::cout << "playerViewDidBecomeReady" << std::endl;
        std::string id = self.currentVideoId();
        if (CMSConfig::settings().isEnablePlayInBackground)
            self.updateNowPlayingInfo();
        if (self.currentItem) {
            auto& defaults = kit::UserDefaults::standard();
            defaults.setString(recentPlayedKey, id);
            defaults.synchronize();
            AnaEvent::logEvent(std::string(VideoActions::ytReadyPlayPrefix) + id);
        }
        if (auto view = self.ytPlayerView())
            view->setBackgroundColor(kit::Color::black());
        self.m_webPlayer->play();
    });
    m_webPlayer->onError = kit::weakBind(*this, [](PlayerViewController& self, const kit::MediaError&) {
        if (self.currentItem)
            AnaEvent::logEvent(std::string(VideoActions::ytPlayFailPrefix) + self.currentVideoId());
    });
    m_webPlayer->load(videoId);
}

void PlayerViewController::readyPlayVideoNotification(const kit::Notification& notification)
{
    std::string object = notification.object.is_string() ? notification.object.get<std::string>() : "";
    std::cout << "readyPlayVideoNotification = " << object << std::endl;
    if (!playerContainerView())
        return;
    handleReadyToPlay(object == "1");
}

void PlayerViewController::handleReadyToPlay(bool ready)
{
    auto container = playerContainerView();
    const auto& settings = CMSConfig::settings();
    std::string id = currentVideoId();
    if (!ready) {
        if (isPlayingInBGMode) {
            playNext();
            return;
        }
        m_delays.add(Utils::delay(2, kit::weakBind(*this, [](PlayerViewController& self) {
            if (auto later = self.playerContainerView())
                later->hideControls();
        })));
        if (!currentItem)
            return;
        AnaEvent::logEvent(std::string(VideoActions::playFailPrefix) + id);
        if (id.size() == 11) {
            kit::mainQueue().async(kit::weakBind(*this, [id](PlayerViewController& self) { self.playInWebPlayer(id); }));
            AnaEvent::logEvent(std::string(VideoActions::playYtPrefix) + id);
        }
        return;
    }
    if (settings.isEnablePlayInBackground)
        kit::mainQueue().async(kit::weakBind(*this, [](PlayerViewController& self) {
            self.setupAudioSession();
            self.updateNowPlayingInfo();
        }));
    if (isPlayingInBGMode)
        return;
    if (isShowingVideoAds)
        pauseVideo();
    if (auto controls = container->playerControl())
        controls->setPlaying(true);
    loadChannelInfo();
    resumeStoredOffset();
    if (settings.isEnableRemeberOffset)
        m_rememberOffsetTimmer = kit::Timer::scheduled(60, true,
            kit::weakBind(*this, [](PlayerViewController& self, kit::Timer&) { self.saveVideoOffset(); }));
    m_delays.add(Utils::delay(2, kit::weakBind(*this, [](PlayerViewController& self) {
        if (auto later = self.playerContainerView())
            later->restartAutoHideTimer();
        kit::NotificationCenter::defaultCenter().post(PlayerNotifications::updateStatus);
    })));
    auto& defaults = kit::UserDefaults::standard();
    defaults.setString(recentPlayedKey, id);
    defaults.synchronize();
    if (settings.isEnableFavourite && currentItem)
        CoreDataModel::shared().addRecentVideo(*currentItem, QelUtils::recentPlaylistKey());
    AnaEvent::logEvent(std::string(VideoActions::readyPlayPrefix) + id);
}

std::string PlayerViewController::currentVideoId() const
{
    return currentItem ? currentItem->videoId.value_or("") : "";
}

// Playing.

bool PlayerViewController::isPlaying() const
{
    auto container = playerContainerView();
    return container && container->isPlaying();
}

void PlayerViewController::pauseVideo()
{
    auto container = playerContainerView();
    if (!container)
        return;
    if (auto native = container->playerView())
        native->player()->pause();
    if (auto controls = container->playerControl())
        controls->setPlaying(false);
    container->isForcePaused = true;
}

void PlayerViewController::togglePlayPause()
{
    if (isPlaying()) {
        pauseVideo();
        return;
    }
    if (auto container = playerContainerView()) {
        container->isForcePaused = false;
        container->play();
    }
}

bool PlayerViewController::canPlayVideo() const
{
    auto container = playerContainerView();
    if (!container || state == stateOfVC::hidden)
        return false;
    auto message = container->messageView();
    return !message || message->isHidden();
}

void PlayerViewController::reloadVideo()
{
    auto key = offsetKey(currentVideoId());
    if (currentItem && CMSConfig::settings().isEnableRemeberOffset && key) {
        auto& defaults = kit::UserDefaults::standard();
        defaults.removeObject(*key);
        defaults.synchronize();
    }
    openVideo();
}

void PlayerViewController::setupAudioSession()
{
    if (!CMSConfig::settings().isEnablePlayInBackground)
        return;
    auto& session = kit::AudioSession::shared();
    if (!session.setCategory(kit::AudioSession::Category::Playback, 0) || !session.setActive(true))
        return;
    kit::Application::shared().beginReceivingRemoteControlEvents();
    becomeFirstResponder();
}
