/*
 * Runs the player screen: it opens an item, finds its stream, follows it to its end and moves on
 * to the next, passing word between its helpers. Opening clears what the previous item left,
 * raises m_openCount, starts the video and fills the rows below two turns later. Late replies
 * carry the count they were asked under and are dropped when it has moved on. An item either has a
 * stream to play directly or an id that is resolved first, with the embedded web player as the
 * configured choice or the fallback. The native view answers through playerViewReady and
 * playerViewEnded, which lead to the work for a playing item or to the next one. Helpers know the
 * screen through weak links, so attachHelpers has to run once a shared_ptr owns it.
 */
#include "Video/PlayerViewController.h"

#include "Core/AnaEvent.h"
#include "Core/AnalyticsActions.h"
#include "Core/CMSConfig.h"
#include "Core/CoreDataModel.h"
#include "Core/IdMarks.h"
#include "Core/QelUtils.h"
#include "Core/ShellOperations.h"
#include "Core/StoreContainer.h"
#include "Core/Utils.h"
#include "Video/PlayerContainerView.h"
#include "Video/PlayerDetailNibs.h"
#include "Video/PlayerNotifications.h"
#include "Video/PlayerView.h"
#include "Video/PlayerRoute.h"
#include "Video/VideoActions.h"
#include "Video/YoutubeAPIModel.h"
#include "Video/YoutubeModel.h"
#include "Views/FrontPlacement.h"
#include "Video/YoutubeUtils.h"
#include "kit/base/Checks.h"
#include "kit/base/Log.h"
#include "kit/base/AppPaths.h"
#include "kit/base/Queue.h"
#include "kit/base/RunLoop.h"
#include "kit/base/UserDefaults.h"
#include "kit/playback/NowPlayingInfoCenter.h"
#include "kit/playback/Player.h"
#include "kit/base/WeakBind.h"
#include "kit/draw/ControlLooks.h"
#include "kit/draw/Renderer.h"
#include "kit/media/MediaAccess.h"
#include "kit/playback/AudioSession.h"
#include "kit/ui/Application.h"
#include "kit/ui/Nib.h"
#include "kit/ui/Window.h"

#include <utility>


namespace {


// The player's own view. Minimized it is clear, and its box reaches past
// the picture; taps there belong to the screen beneath.
class PlayerScreenRootView : public kit::View {
public:
    using kit::View::View;
    // Only a hit on the root itself is given up; the picture and other subviews keep their taps. A
    // root without a background colour counts as clear.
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
    auto made = kit::Nib::instantiateController<PlayerViewController>(nibName);
    // A builder registered under this name that makes another class is a
    // programming error; the app still needs its one player screen.
    if (!made)
        made = std::make_shared<PlayerViewController>();
    made->attachHelpers();
    return made;
}

// The helpers are made without knowing the screen, because shared_from_this() cannot be used
// during construction. attachHelpers links them afterwards.
PlayerViewController::PlayerViewController()
    : m_offsets(std::make_shared<PlayerResumeOffsets>())
    , m_background(std::make_shared<PlayerBackgroundPlay>())
    , m_presentation(std::make_shared<PlayerPresentation>())
    , m_detailTable(std::make_shared<PlayerDetailTable>())
    , m_upNext(std::make_shared<PlayerUpNextSource>(m_queue))
    , m_detailLoader(std::make_shared<PlayerDetailLoader>())
    , m_moreMenu(std::make_shared<PlayerMoreMenu>())
{
}

PlayerViewController::~PlayerViewController() = default;

// Called from instantiateFromNib and again from loadView, which covers a screen made another way;
// the flag makes the second call do nothing. The links are weak because the screen owns the
// helpers, and strong ones would keep both alive for good.
void PlayerViewController::attachHelpers()
{
    if (m_didAttachHelpers)
        return;
    m_didAttachHelpers = true;
    auto self = std::static_pointer_cast<PlayerViewController>(shared_from_this());
    m_detailTable->rows = std::weak_ptr<PlayerDetailRows>(self);
    m_detailTable->delegate = std::weak_ptr<PlayerDetailTableDelegate>(self);
    m_upNext->delegate = std::weak_ptr<PlayerUpNextSourceDelegate>(self);
    m_detailLoader->delegate = std::weak_ptr<PlayerDetailLoaderDelegate>(self);
    m_moreMenu->delegate = std::weak_ptr<PlayerMoreMenuDelegate>(self);
    m_presentation->setScreen(std::weak_ptr<PlayerPresentationScreen>(self));
    m_offsets->setScreen(std::weak_ptr<PlayerPlayingItem>(self));
    m_background->setScreen(std::weak_ptr<PlayerPlayingItem>(self));
    m_detailTable->controlRow = std::weak_ptr<VideoControlPlayerViewCellDelegate>(self);
}

// Makes the screen the delegate of the container, of its native view and of its controls, so play
// reports and taps arrive here. A null container is only stored.
void PlayerViewController::setPlayerContainerView(const std::shared_ptr<PlayerContainerView>& container)
{
    m_playerContainerView = container;
    if (!container)
        return;
    auto self = std::static_pointer_cast<PlayerViewController>(shared_from_this());
    container->setDelegate(std::weak_ptr<PlayerContainerDelegate>(self));
    if (auto native = container->playerView())
        native->setDelegate(std::weak_ptr<PlayerViewDelegate>(self));
    if (auto controls = container->playerControl())
        controls->setScreen(std::weak_ptr<PlayerControlsScreen>(self));
}

// Lays out the screen in code: a 16:9 picture on top (375 wide gives about 211 high) and the table
// in the rest. The hidden web view lies over the picture, and its close button is added last so
// that it stays on top of it.
void PlayerViewController::loadView()
{
    attachHelpers();
    kit::Rect screen = screenBounds();
    auto root = std::make_shared<PlayerScreenRootView>(screen);
    root->setBackgroundColor(kit::Color::black());
    auto container = PlayerContainerView::make({ 0, 0, screen.width(), screen.width() * 9 / 16 });
    root->addSubview(container);
    setPlayerContainerView(container);

    auto table = std::make_shared<kit::TableView>(kit::Rect { 0, container->frame().height(), screen.width(),
        screen.height() - container->frame().height() }, kit::TableView::Style::Plain);
    table->setBackgroundColor(CMSConfig::settings().themeStyle.bgColorNavigationBar);
    table->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleHeight);
    table->setDataSource(m_detailTable);
    table->setDelegate(m_detailTable);
    m_detailTable->attach(table);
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

// Opening.

void PlayerViewController::setupPlayerView()
{
    m_presentation->layoutPlayerView();
    registerObservers();
    auto container = playerContainerView();
    if (!container)
        return;
    if (auto table = tblVideoDetail()) {
        kit::Rect frame = table->frame();
        double top = container->frame().height();
        // The table takes what lies between picture and banner: on a screen 800 high with a
        // picture of 211 and a banner of 50 it gets 539.
        table->setFrame({ frame.x(), top, frame.width(),
            screenBounds().height() - top - ShellOperations::shared().currentBannerHeight() });
    }
    if (CMSConfig::settings().isEnablePlayerGesture)
        m_presentation->installPanGesture(*container);
}

void PlayerViewController::registerObservers()
{
    auto& center = kit::NotificationCenter::defaultCenter();
    // The native view's reports are handled from now on (playerViewReady, playerViewEnded).
    m_hearsNativeView = true;
    // Both handlers only pass the change on to m_background. The tokens are members, so a second
    // registration would replace the first instead of adding to it.
    m_resignObserver = center.addObserver(kit::Application::willResignActiveNotification,
        kit::weakBind(*this, [](PlayerViewController& self, const kit::Notification&) { self.m_background->appMovedToBackground(); }));
    m_activeObserver = center.addObserver(kit::Application::didBecomeActiveNotification,
        kit::weakBind(*this, [](PlayerViewController& self, const kit::Notification&) { self.m_background->appDidBecomeActive(); }));
}

// Both calls are needed. Emptying the item alone would leave the asset, whose key load could still
// finish and make a new item; with the asset gone that load is stale.
void PlayerViewController::clearNativeItem()
{
    auto container = playerContainerView();
    auto native = container ? container->playerView() : nullptr;
    if (!native)
        return;
    native->clearPlayerItem();
    native->setAsset(nullptr);
}

// Puts both players, the message, the offset timer and the menu back to rest before another item
// becomes current. Cancelling the resolve token gives up a stream lookup still running for the old
// item. Without a container only the ended address and the ad flag are cleared.
void PlayerViewController::resetPlayer()
{
    m_playerEndedUrl.clear();
    m_isShowingVideoAds = false;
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
    m_offsets->stopTimer();
    m_moreMenu->itemChanged();
    m_resolveToken.cancel();
}

void PlayerViewController::playVideoItem(const VideoItem& item, const PlayerHandOver& from)
{
    // The queue takes the new list before the item opens, because opening can ask for the up-next
    // list at once, as it does for an empty id or in background mode.
    m_queue.handOver(from);
    playVideoItem(item);
}

// The order matters: the view is loaded and set up, the old item cleared, the new one stored and
// counted, and only then is its video opened. In background mode it ends after the video and the
// up-next list, leaving out the work on the visible screen.
void PlayerViewController::playVideoItem(const VideoItem& item)
{
    KIT_ASSERT_MAIN_THREAD();
    loadViewIfNeeded();
    auto container = playerContainerView();
    if (!container)
        return;
    // Only an id that is present but empty is refused; an item with no id at all goes on. The
    // refusal comes before resetPlayer, so whatever is playing stays.
    if (item.videoId && item.videoId->empty()) {
        AnaEvent::logEvent(AnalyticsActions::playerCanNotOpenVideo);
        m_upNext->loadRelatedVideos();
        return;
    }
    if (!m_didSetupPlayerView) {
        setupPlayerView();
        m_didSetupPlayerView = true;
    }
    resetPlayer();
    m_currentItem = item;
    // From here the stream lookup, the reachability probe and the delayed filling of rows that
    // were started for an earlier item no longer match this count. The up-next source and the
    // detail loader are told separately through dropAnswers.
    ++m_openCount;
    m_segmentBarHidden = false;
    // Once it can play, the item is saved among the recent videos: the
    // store opens on a worker meanwhile, not on the main thread then, and
    // from the next turn on, so it does not share the processor with this
    // turn and the clip's own opening.
    if (CMSConfig::settings().isEnableFavourite)
        kit::mainQueue().async([] { StoreContainer::openSoon(); });
    m_upNext->dropAnswers();
    m_detailLoader->dropAnswers();
    if (auto owner = m_owner.lock())
        owner->screenOpened(item);
    openVideo();
    if (m_background->isPlayingInBGMode()) {
        AnaEvent::logEvent(AnalyticsActions::playerPlayingInBgMode);
        m_upNext->loadRelatedVideos();
        return;
    }
    // An item without a videoType ends a camera-roll run. With its asset forgotten, playNext and
    // playPrevious no longer fall back to the camera roll, and the player is laid out anew.
    if (m_assets.currentVideoAsset() && !item.videoType) {
        m_assets.forgetCurrentAsset();
        m_presentation->layoutPlayerView();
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
    // This turn shows the frame and its controls, the next starts the clip
    // and the one after fills the rows below and the up-next list, so no one
    // turn builds, lays out and draws the whole screen. Until then no rows
    // show: not those of the item before.
    m_detailTable->setRowsShown(false);
    m_detailTable->reloadDetail();
    kit::mainRunLoop().asyncNextTurn(kit::weakBind(*this, [opened = m_openCount](PlayerViewController& self) {
        kit::mainRunLoop().asyncNextTurn(kit::weakBind(self, [opened](PlayerViewController& later) {
            // If a second item opens before the rows of the first are filled, the first block
            // still holds count 1 while m_openCount is 2, so only the second block fills them.
            if (opened == later.m_openCount)
                later.fillDetail();
        }));
    }));
    const auto& settings = CMSConfig::settings();
    auto& shell = ShellOperations::shared();
    // The tab bar goes only for a full-screen player; an item opened in the corner leaves it as it
    // is.
    if (state() == stateOfVC::fullScreen)
        shell.tabbarVisible(false);
    shell.bannerHidden(!settings.admob.isEnableBanner);
    // In front of the window, after the tab bar and banner have been placed.
    if (auto own = view())
        bringToFrontUnderPresentedScreens(*own);
    shell.interstitialGate();
    // Off for now; detailLoaderDidFindChannel turns it on when the channel is known and the item
    // is not live.
    if (settings.isEnableDownloadVideo)
        m_moreMenu->updateMoreButton(false);
    shell.trackScreen("Player", item.videoId.value_or(""));
}

// The segment is set up first, because it decides the header and the loading at the end reads it.
// When the bar is to stay hidden, the empty header then replaces what the set-up put there. The
// rows are allowed again before the reload, or the table would stay empty.
void PlayerViewController::fillDetail()
{
    m_upNext->setupVideoSegment();
    if (m_segmentBarHidden)
        m_detailTable->setTableHeader(m_detailTable->emptyView());
    const std::optional<std::string> id = m_currentItem ? m_currentItem->videoId : std::nullopt;
    // Without an id the first mark is false, as there is nothing to look up.
    m_detailTable->setVideoMarks(id && IdMarks::has(*id), CMSConfig::settings().isEnableAddToPlaylist);
    m_detailTable->setRowsShown(true);
    m_detailTable->reloadDetail();
    m_detailTable->showFromTop();
    m_upNext->loadRelatedVideos();
}

// Does one piece of preparation per call and returns whether more is left, so the caller can
// spread the work over many turns. A piece that returns true stays in front and runs again; one
// that returns false is removed. A view drawn in three parts thus takes three calls. The first
// call also makes the list.
bool PlayerViewController::prepareAhead()
{
    KIT_ASSERT_MAIN_THREAD();
    if (!m_preparationListed) {
        m_preparationListed = true;
        listPreparation();
    }
    if (m_preparation.empty())
        return false;
    if (!m_preparation.front()())
        m_preparation.pop_front();
    return !m_preparation.empty();
}

// Only lists the pieces; apart from loading the view, the work is done when prepareAhead runs
// them. They run in the order listed, so layout comes before fonts and drawing. Without a view or
// container the list stays empty and prepareAhead returns false.
void PlayerViewController::listPreparation()
{
    loadViewIfNeeded();
    auto own = view();
    auto container = playerContainerView();
    if (!own || !container)
        return;
    // What is drawn goes into pictures thrown away: what a first draw
    // loads (fonts, glyphs, icons, looks) stays loaded.
    m_preparation.push_back([own] {
        own->layoutIfNeeded();
        return false;
    });
    // A font a piece.
    constexpr size_t fontsAPiece = 1;
    // The answer of prepareLabelFonts becomes the piece's own, so this piece is run again for as
    // long as it is true.
    m_preparation.push_back([container] { return kit::prepareLabelFonts(*container, fontsAPiece); });
    // The frame's parts one at a time: each control whole, else each view
    // with nothing inside; not the picture, which shows what the player made.
    drawnInParts([container] { return container; });
    // Views made for the purpose: the up-next bar the table shows is made
    // when an item first opens, from the settings then, and the rows by the
    // table.
    auto madeAndDrawn = [this](std::function<std::shared_ptr<kit::View>()> make) {
        // A shared box for a view that does not exist yet: the pieces are listed now, but the view
        // is made only when the first of them runs. The second loads its fonts, and the last takes
        // it out with std::exchange so the box no longer holds it. If nothing was made, the later
        // pieces find null and end at once.
        auto made = std::make_shared<std::shared_ptr<kit::View>>();
        m_preparation.push_back([made, make = std::move(make)] {
            *made = make();
            return false;
        });
        m_preparation.push_back([made] { return *made && kit::prepareLabelFonts(**made, fontsAPiece); });
        drawnInParts([made] { return std::exchange(*made, nullptr); });
    };
    madeAndDrawn([] { return std::make_shared<VideoSegmentView>(); });
    madeAndDrawn([] {
        registerPlayerDetailNibs();
        return kit::Nib::load(VideoInfoViewCell::nibName);
    });
    madeAndDrawn([] { return kit::Nib::load(VideoControlPlayerViewCell::nibName); });
}

// The first run takes the view, lays it out and collects its parts; each run, the first included,
// then draws one part and drops it. When `take` gives null, the list stays empty and the piece
// ends.
void PlayerViewController::drawnInParts(std::function<std::shared_ptr<kit::View>()> take)
{
    // Listed when the view is there to take: a made one is made by an
    // earlier piece.
    auto parts = std::make_shared<std::vector<std::shared_ptr<kit::View>>>();
    auto listed = std::make_shared<bool>(false);
    m_preparation.push_back([parts, listed, take = std::move(take)] {
        if (!*listed) {
            *listed = true;
            // The lambda is handed itself as its first argument, because a lambda whose type is
            // deduced with auto cannot name itself in its own body.
            auto collect = [&parts](auto& self, const std::shared_ptr<kit::View>& view) -> void {
                if (std::dynamic_pointer_cast<PlayerViewLayer>(view))
                    return;
                // A control is kept whole even if it has subviews, since its look is drawn as one.
                // Other views with subviews are only walked through, so their own background is
                // not drawn here.
                if (view->subviews().empty() || std::dynamic_pointer_cast<kit::Control>(view)) {
                    parts->push_back(view);
                    return;
                }
                for (const auto& subview : view->subviews())
                    self(self, subview);
            };
            if (auto root = take()) {
                root->layoutIfNeeded();
                collect(collect, root);
            }
        }
        // A part a piece: a whole control row or four frame parts at once
        // took up to 16 ms of a loaded turn.
        if (parts->empty())
            return false;
        kit::Renderer::renderView(*parts->back());
        parts->pop_back();
        return !parts->empty();
    });
}

void PlayerViewController::playMediaFile(const MediaItem& media)
{
    VideoItem item;
    item.videoId = media.mediaId;
    item.videoTitle = media.title;
    item.videoURL = "file://" + (kit::AppPaths::documents() / media.fileName).string();
    playVideoItem(item);
}

// Starts the current item by its route and then brings the player to full screen unless it opens
// in the corner. Both playVideoItem and reloadVideo come through here, so a reload also restores a
// minimized player.
void PlayerViewController::openVideo()
{
    auto container = playerContainerView();
    if (!container)
        return;
    if (!m_currentItem) {
        container->showMessage();
        return;
    }
    // The exchange stands first so that the flag is used up by this opening even when the player
    // is no longer minimized. Both must hold to stay in the corner.
    const bool inCorner = std::exchange(m_opensInCorner, false) && state() == stateOfVC::minimized;
    PlayerRoute route = routeForItem(*m_currentItem);
    if (route.kind == PlayerRoute::Kind::stream)
        playStreamURL(route.target);
    else
        loadVideo(*m_currentItem);
    if (inCorner)
        return;
    m_presentation->setState(stateOfVC::fullScreen);
    m_presentation->updateLayoutForState();
}

// Resolves the item's id to a stream and asks for its details without waiting for the stream. With
// the web player switched on in the settings, neither is done and the id goes straight to it. An
// item that yields no id is left alone.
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
    // The mode at the time of asking decides how the reply is handled, even if the app has changed
    // sides by then.
    bool background = m_background->isPlayingInBGMode();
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
                // In the background there is no screen to show a message or the web player on, so
                // an item without a stream is passed over for the next one.
                if (url.empty())
                    self.playNext();
                else
                    self.playStreamURL(url);
            });
        }));
    m_detailLoader->fetchVideoDetails(item);
}

// Without a stream the message shows and the failure is logged before a substitute is tried.
// Background mode is asked again here: the lookup began in the foreground, but the app may have
// left it since, and then the next item plays instead of the web player.
void PlayerViewController::handleResolvedStream(const std::string& url, const std::string& videoId)
{
    if (!url.empty()) {
        playStreamURL(url);
        return;
    }
    KIT_LOG_INFO() << "Can't parse stream url";
    if (auto container = playerContainerView())
        container->showMessage();
    AnaEvent::logEvent(std::string(VideoActions::videoErrorPrefix) + videoId);
    if (m_background->isPlayingInBGMode())
        playNext();
    else
        playInWebPlayer(videoId);
}

// An address the media rules refuse ends in the message. In background mode, and for addresses
// without ".m3u8", playback starts at once; the others are first probed. Each path with an address
// records it in m_currentPreparePlayVideoURL, the refused one included.
void PlayerViewController::playStreamURL(const std::string& url)
{
    auto container = playerContainerView();
    if (!container || url.empty())
        return;
    // Only what kit's media rules open: http(s) and the app's own folders.
    if (!kit::MediaAccess::resolve(url)) {
        m_currentPreparePlayVideoURL = url;
        container->showMessage();
        return;
    }
    if (m_background->isPlayingInBGMode()) {
        m_currentPreparePlayVideoURL = url;
        container->playURL(url);
        return;
    }
    container->hideMessage();
    pauseVideo();
    // Cleared after the pause by request: the native view asks this flag before it starts a
    // prepared item, so with the flag still set the new item would load but stand still.
    container->setForcePaused(false);
    m_currentPreparePlayVideoURL = url;
    auto controls = container->playerControl();
    // The text is looked for anywhere in the address, so "list.m3u8?x=1" is probed as well. A
    // playlist's clock reads "live", other streams begin at "00:00" until the native view knows
    // the duration.
    if (url.find(".m3u8") == std::string::npos) {
        container->playURL(url);
        if (controls)
            controls->setDuration("00:00");
        return;
    }
    uint64_t opened = m_openCount;
    // The probe may take a while, so its reply first checks that the same item is still open, then
    // that there is still a container. An unreachable stream ends in the message without reaching
    // the native view.
    auto probed = kit::weakBind(*this, [opened, url](PlayerViewController& self, bool reachable) {
        if (opened != self.m_openCount)
            return;
        auto later = self.playerContainerView();
        if (!later)
            return;
        if (!reachable) {
            later->showMessage();
            return;
        }
        later->playURL(url);
        if (auto laterControls = later->playerControl())
            laterControls->setDuration("live");
    });
    // The probe answers on a worker queue.
    Utils::checkURLStatus(url, [probed](bool reachable) {
        // The screen is locked and its count compared only in this block, so the worker queue does
        // not touch either.
        kit::mainQueue().async([probed, reachable]() mutable { probed(reachable); });
    });
}

// The web player is made on first need and kept for later items; resetPlayer only stops it. Its
// view and close button are shown before it loads, and loading comes last.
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
    // Both callbacks are in place before load() below, so an early answer finds them. They read
    // the id when they fire, not when they are set.
    m_webPlayer->onReady = kit::weakBind(*this, [](PlayerViewController& self) {
        KIT_LOG_INFO() << "playerViewDidBecomeReady";
        std::string id = self.currentVideoId();
        if (CMSConfig::settings().isEnablePlayInBackground)
            self.m_background->updateNowPlayingInfo();
        if (self.m_currentItem) {
            // Written through to the file at once.
            kit::UserDefaults::standard().setString(recentPlayedKey, id);
            AnaEvent::logEvent(std::string(VideoActions::ytReadyPlayPrefix) + id);
        }
        if (auto view = self.ytPlayerView())
            view->setBackgroundColor(kit::Color::black());
        self.m_webPlayer->play();
    });
    m_webPlayer->onError = kit::weakBind(*this, [](PlayerViewController& self, const kit::MediaError&) {
        if (self.m_currentItem)
            AnaEvent::logEvent(std::string(VideoActions::ytPlayFailPrefix) + self.currentVideoId());
    });
    m_webPlayer->load(videoId);
}

void PlayerViewController::playerViewReady(bool ready)
{
    // The owner's observers hear it first, as they hear an end before the
    // next item opens.
    if (auto owner = m_owner.lock())
        owner->nativeViewReady(ready);
    KIT_LOG_INFO() << "ready to play = " << ready;
    // The container is tested here because handleReadyToPlay uses it without a test of its own
    // when the item is ready.
    if (m_hearsNativeView && playerContainerView())
        handleReadyToPlay(ready);
}

void PlayerViewController::playerViewEnded(const std::string& url)
{
    if (auto owner = m_owner.lock())
        owner->nativeViewEnded(url);
    if (m_hearsNativeView)
        handlePlayToEnd(url);
}

// A failed item is passed over in the background; in the foreground the controls are hidden later
// and the web player may take over. A ready item gets its audio session, channel, stored offset
// and place among the recent videos; in background mode only the first of these is done.
void PlayerViewController::handleReadyToPlay(bool ready)
{
    auto container = playerContainerView();
    const auto& settings = CMSConfig::settings();
    std::string id = currentVideoId();
    if (!ready) {
        if (m_background->isPlayingInBGMode()) {
            playNext();
            return;
        }
        m_delays.add(Utils::delay(2, kit::weakBind(*this, [](PlayerViewController& self) {
            if (auto later = self.playerContainerView())
                later->hideControls();
        })));
        if (!m_currentItem)
            return;
        AnaEvent::logEvent(std::string(VideoActions::playFailPrefix) + id);
        // The length decides alone: an id of 11 characters goes to the web player, one of 10 or 12
        // stops with the failure logged. The id is copied into the block, so an item opened in
        // between does not change what is loaded.
        if (id.size() == 11) {
            kit::mainQueue().async(kit::weakBind(*this, [id](PlayerViewController& self) { self.playInWebPlayer(id); }));
            AnaEvent::logEvent(std::string(VideoActions::playYtPrefix) + id);
        }
        return;
    }
    // The item now ready has not ended: an end with the address of the one
    // before (two items that share a clip) is its own end.
    m_playerEndedUrl.clear();
    // Stands before the return for background mode, so the now-playing information is also renewed
    // for items opened while the app is away.
    if (settings.isEnablePlayInBackground)
        kit::mainQueue().async(kit::weakBind(*this, [](PlayerViewController& self) {
            self.setupAudioSession();
            self.m_background->updateNowPlayingInfo();
        }));
    if (m_background->isPlayingInBGMode())
        return;
    if (m_isShowingVideoAds)
        pauseVideo();
    if (auto controls = container->playerControl())
        controls->setPlaying(true);
    m_detailLoader->loadChannelInfo(id);
    m_offsets->resumeStoredOffset();
    if (settings.isEnableRemeberOffset)
        m_offsets->startTimer();
    m_delays.add(Utils::delay(2, kit::weakBind(*this, [](PlayerViewController& self) {
        if (auto later = self.playerContainerView())
            later->restartAutoHideTimer();
        kit::NotificationCenter::defaultCenter().post(PlayerNotifications::updateStatus);
    })));
    // Kept as the recent video once the player has come into place (it
    // plays a second after it is ready): the defaults file and the store
    // both wait on the disk, which the turns drawing its move have no time for.
    std::optional<VideoItem> recent = settings.isEnableFavourite ? m_currentItem : std::nullopt;
    // The block holds copies of the id and the item and does not use the screen, so opening
    // another item meanwhile does not change what is stored. Nothing is added to the store when
    // favourites are off or there is no item.
    m_delays.add(Utils::delay(PlayerPresentation::layoutDuration, [id, recent = std::move(recent)] {
        // Written through to the file at once.
        kit::UserDefaults::standard().setString(recentPlayedKey, id);
        if (recent)
            CoreDataModel::shared().addRecentVideo(*recent, QelUtils::recentPlaylistKey());
    }));
    AnaEvent::logEvent(std::string(VideoActions::readyPlayPrefix) + id);
}

// Empty text stands both for no item and for an item without an id.
std::string PlayerViewController::currentVideoId() const
{
    return m_currentItem ? m_currentItem->videoId.value_or("") : "";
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
    container->pauseByRequest();
}

// Goes by whether the container is really playing, not by what a button shows, so after an end or
// a failed start the toggle asks for playback.
void PlayerViewController::togglePlayPause()
{
    if (isPlaying()) {
        pauseVideo();
        return;
    }
    if (auto container = playerContainerView())
        container->resumeByRequest();
}

// A minimized player may play; a hidden one, or one showing its message, may not. A missing
// message view does not stand in the way.
bool PlayerViewController::canPlayVideo() const
{
    auto container = playerContainerView();
    if (!container || state() == stateOfVC::hidden)
        return false;
    auto message = container->messageView();
    return !message || message->isHidden();
}

// Forgets the stored offset, so the item does not resume at its old position, and opens it again.
// This goes past playVideoItem: m_openCount, the queue and the rows stay as they are, and replies
// already on their way still count as current.
void PlayerViewController::reloadVideo()
{
    auto key = PlayerResumeOffsets::offsetKey(currentVideoId());
    if (m_currentItem && CMSConfig::settings().isEnableRemeberOffset && key) {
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
    // The test stops at the first failure, so the session is activated only with its category set,
    // and remote events are asked for only when both worked.
    if (!session.setCategory(kit::AudioSession::Category::Playback, 0) || !session.setActive(true))
        return;
    kit::Application::shared().beginReceivingRemoteControlEvents();
    // Remote-control events go to the first responder, and remoteControlReceived has to get them.
    becomeFirstResponder();
}

// Stops playback, hides the player and forgets the queue and the segment. The screen itself and
// its views stay, so a later playVideoItem can open it again without a new set-up.
void PlayerViewController::closePlayer()
{
    KIT_ASSERT_MAIN_THREAD();
    pauseVideo();
    // An empty item, not none: tests of m_currentItem still pass after closing, while
    // currentVideoId() gives empty text.
    m_currentItem = VideoItem {};
    m_presentation->assignState(stateOfVC::hidden);
    ShellOperations::shared().tabbarVisible(CMSConfig::settings().isEnableShowTabbar);
    m_playerEndedUrl.clear();
    m_isShowingVideoAds = false;
    m_presentation->setState(stateOfVC::hidden);
    m_offsets->stopTimer();
    m_queue.clear();
    m_upNext->stop();
    if (CMSConfig::settings().isEnablePlayInBackground)
        kit::NowPlayingInfoCenter::defaultCenter().setNowPlayingInfo(std::nullopt);
    // Raised here as well, so that a probe, a stream lookup or a filling of rows still under way
    // cannot bring a closed player back.
    ++m_openCount;
    m_detailLoader->dropAnswers();
    m_resolveToken.cancel();
    clearNativeItem();
}

// The queue, end of item and remote controls.

void PlayerViewController::playPrevious()
{
    // The queue comes first; the camera roll is tried only when the queue has no item before this
    // one.
    if (m_currentItem) {
        if (auto previous = previousVideoItem(*m_currentItem)) {
            playVideoItem(*previous);
            return;
        }
    }
    if (m_assets.currentVideoAsset())
        playPreviousAsset();
}

void PlayerViewController::playNext()
{
    // The queue answers with an item in any case, so one whose id is missing or empty means that
    // nothing follows. Then the camera roll is tried, and without an asset there the call does
    // nothing.
    VideoItem next = m_currentItem ? m_queue.nextItem(m_currentItem) : VideoItem {};
    if (!next.videoId.value_or("").empty()) {
        AnaEvent::logEvent(AnalyticsActions::playNextVideo);
        playVideoItem(next);
        return;
    }
    if (m_assets.currentVideoAsset()) {
        AnaEvent::logEvent(AnalyticsActions::playNextAsset);
        playNextAsset();
    }
}

// Checks that the address is one the native player handles, then repeat, then whether this end was
// already dealt with, and only then moves on. Repeat comes before the check for a known address
// because a repeated item ends with the same address each time.
void PlayerViewController::handlePlayToEnd(const std::string& url)
{
    KIT_LOG_INFO() << "item played to its end";
    // A file the native view played is one it plays, whatever its name ends
    // with (a made video is ".m4v", a camera-roll video may be ".mov").
    if (!Utils::isNativePlayableURL(url) && !url.starts_with("file://")) {
        AnaEvent::logEvent(VideoActions::invalidVideoUrl);
        return;
    }
    auto container = playerContainerView();
    if (m_queue.isRepeatPlay()) {
        if (container) {
            if (auto native = container->playerView())
                native->seekTo(0);
            container->resumeByRequest();
        }
        if (m_currentItem)
            ShellOperations::shared().trackScreen("player-repeat", currentVideoId());
        return;
    }
    if (url == m_playerEndedUrl)
        return;
    // The offset to clear is the ended item's, taken before the next one starts.
    std::string endedId = currentVideoId();
    // The next item plays where the person left the player: one they sent
    // to its corner (perhaps a moment before the end) stays there.
    m_opensInCorner = state() == stateOfVC::minimized;
    if (m_currentItem && m_currentItem->videoType == "local")
        playNextAsset();
    else
        playNext();
    // openVideo normally uses the flag up. If nothing opened, it would still be set and keep some
    // later opening in the corner, so it is cleared here.
    m_opensInCorner = false;
    m_offsets->forgetOffset(endedId);
    // Written after the next item has been opened, because resetPlayer clears it on the way and an
    // earlier mark would be lost.
    m_playerEndedUrl = url;
    // Nothing plays on (the queue's end, or the next item still loading):
    // the buttons offer play again.
    if (!isPlaying()) {
        if (auto controls = container ? container->playerControl() : nullptr)
            controls->setPlaying(false);
        kit::NotificationCenter::defaultCenter().post(PlayerNotifications::updateStatus);
    }
    AnaEvent::logEvent(VideoActions::videoEnded);
}

// Play and pause go through the same requests as the buttons. Subtypes without a case do nothing
// but are still logged; events of another type are not.
void PlayerViewController::remoteControlReceived(const kit::RemoteControlEvent& event)
{
    if (event.type != kit::RemoteControlEvent::RemoteControl)
        return;
    switch (event.subtype) {
    case kit::RemoteControlEvent::Play:
        if (auto container = playerContainerView())
            container->resumeByRequest();
        break;
    case kit::RemoteControlEvent::Pause:
        pauseVideo();
        break;
    case kit::RemoteControlEvent::NextTrack:
        playNext();
        break;
    default:
        break;
    }
    AnaEvent::logEvent(VideoActions::playerRemoteEvent);
}

// The camera-roll queue.

void PlayerViewController::playNextAsset()
{
    // No index means there is no asset to step to; the current one then stays and nothing is
    // logged.
    auto index = m_assets.stepNext();
    if (!index)
        return;
    playAsset(*index);
    AnaEvent::logEvent(VideoActions::playNextAssetVideo);
}

void PlayerViewController::playPreviousAsset()
{
    auto index = m_assets.stepPrevious();
    if (!index)
        return;
    playAsset(*index);
    AnaEvent::logEvent(VideoActions::playPreAssetVideo);
}

// Marks the asset as current and asks for its video, which playFetchedAsset opens when it arrives.
// An index past the end of the list is ignored.
void PlayerViewController::playAsset(size_t index)
{
    if (index >= m_assets.assetItems().size())
        return;
    m_assets.setCurrentAssetVideoIndex(static_cast<int>(index));
    // The camera-roll video arrives later: where it opens is decided now.
    const bool inCorner = std::exchange(m_opensInCorner, false);
    m_assets.fetch(index,
        kit::weakBind(*this, [inCorner](PlayerViewController& self, const std::optional<VideoItem>& item, const kit::PhotoAsset& asset) {
            // The corner wish is put back only around this call, where openVideo uses it up.
            // Clearing it afterwards covers a fetch that brought no item.
            self.m_opensInCorner = inCorner;
            self.playFetchedAsset(item, asset);
            self.m_opensInCorner = false;
        }));
}

void PlayerViewController::playFetchedAsset(const std::optional<VideoItem>& item, const kit::PhotoAsset& asset)
{
    KIT_ASSERT_MAIN_THREAD();
    // Without an item the present video and its asset stay as they are.
    if (!item)
        return;
    m_assets.setCurrentVideoAsset(asset);
    m_currentItem = *item;
    playVideoItem(*item);
    m_presentation->layoutPlayerView();
    // playVideoItem has just cleared this flag and left fillDetail for a later turn. Set after it,
    // the flag makes fillDetail put the empty header back once the segment has been set up; the
    // next line does the same for the time until then.
    m_segmentBarHidden = true;
    m_detailTable->setTableHeader(m_detailTable->emptyView());
}

void PlayerViewController::containerRestore()
{
    m_presentation->setState(stateOfVC::fullScreen);
    m_presentation->updateLayoutForState();
}

// The controls know only two positions; landscape from here is landscapeRight, never the left one.
void PlayerViewController::controlsTurn(bool landscape)
{
    m_presentation->setDeviceOrientation(landscape ? DeviceOrientation::landscapeRight : DeviceOrientation::portrait);
}

void PlayerViewController::controlRowResume()
{
    if (auto container = playerContainerView())
        container->resumeByRequest();
}

// With `empty` the item and its asset go too, so there is nothing left to resume. Otherwise the
// item keeps its place and can be resumed.
void PlayerViewController::presentationPausesVideo(bool empty)
{
    pauseVideo();
    if (empty)
        clearNativeItem();
}

// The clients.

void PlayerViewController::setVideoClients(std::shared_ptr<YoutubeModel> data, std::shared_ptr<YoutubeAPIModel> page)
{
    // The data client is copied to the first helper and moved only to the second, so both share
    // the same one. Moving it here would leave the detail loader with null.
    m_upNext->useClient(data);
    m_detailLoader->useClients(std::move(data), std::move(page));
}

// The helpers' delegates: what one helper tells, the screen passes on to another.

void PlayerViewController::detailTableDidChooseSegment(const PlaylistItem& segment, bool load)
{
    // The choice is kept even when `load` is false; the next loading of the list then uses it.
    m_upNext->setCurrentVideoSegmentItem(segment);
    if (load)
        m_upNext->loadRelatedVideos();
}

// Gives nothing until the detail loader has a channel, so the up-next source must cope without
// one.
std::optional<std::string> PlayerViewController::upNextChannelId() const
{
    const auto& channel = m_detailLoader->currentChannelItem();
    if (!channel)
        return std::nullopt;
    return channel->channelId;
}

void PlayerViewController::upNextShowSegmentBar(bool show)
{
    if (show)
        m_detailTable->setTableHeader(m_detailTable->videoSegmentView());
    else
        m_detailTable->setTableHeader(m_detailTable->emptyView());
}

void PlayerViewController::upNextListenToSegmentBar() { m_detailTable->videoSegmentView()->setDelegate(m_detailTable); }

void PlayerViewController::upNextSelectSegment(int index) { m_detailTable->videoSegmentView()->selectIndex(index); }

// Replaces the item's data while it plays on: neither the open count nor the player is touched, so
// replies under way stay valid.
void PlayerViewController::detailLoaderDidFindVideo(VideoItem video)
{
    m_currentItem = std::move(video);
    m_detailTable->reloadDetail();
}

// The download entry becomes available only now, and not for a live item or when there is no
// current item.
void PlayerViewController::detailLoaderDidFindChannel()
{
    m_detailTable->reloadDetail();
    if (CMSConfig::settings().isEnableDownloadVideo && m_currentItem && !m_currentItem->isLive)
        m_moreMenu->updateMoreButton(true);
}

int PlayerViewController::moreMenuDurationSeconds() const
{
    auto container = playerContainerView();
    return container ? container->durationSeconds() : 0;
}

// Reads the native player's position, not the web player's. Without a container or a native view
// it is 0.
double PlayerViewController::moreMenuPlayedSeconds() const
{
    auto container = playerContainerView();
    auto native = container ? container->playerView() : nullptr;
    return native ? native->player()->currentTime().seconds() : 0;
}
