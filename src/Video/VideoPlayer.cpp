/*
 * Turns requests to play into calls on a floating player screen or the platform's movie player,
 * and turns what the floating screen reports into events for observers. Playing, the queue and the
 * remote keys go through screen(), which makes the floating screen on first need; closing, the
 * state questions and the ad calls look at m_screen and do nothing, or answer with a default,
 * while it is empty. Reports come back through the overridden interface methods, which build a
 * VideoPlayerEvent and hand it to post(). The player must be owned by a shared_ptr before screen()
 * runs, because the screen is wired with shared_from_this().
 */
#include "Video/VideoPlayer.h"

#include "Audio/AudioShell.h"
#include "Core/AnaEvent.h"
#include "Core/AnalyticsActions.h"
#include "Core/ShellOperations.h"
#include "Video/PlayerBackgroundPlay.h"
#include "Video/PlayerContainerView.h"
#include "Video/PlayerQueue.h"
#include "Video/PlayerViewController.h"
#include "Video/SystemPlayerViewController.h"
#include "Video/VideoShell.h"
#include "Video/YoutubeUtils.h"
#include "kit/base/SingletonResets.h"
#include "kit/base/Checks.h"
#include "kit/base/WeakBind.h"
#include "kit/net/Url.h"
#include "kit/playback/StreamResolver.h"
#include "kit/ui/Application.h"

#include <random>

namespace {

constexpr const char* eventName = "video-player";

// Returns the slot itself by reference, so shared() can fill it and install() can replace what it
// holds.
std::shared_ptr<VideoPlayer>& sharedInstance()
{
    static std::shared_ptr<VideoPlayer> instance;
    return instance;
}

void reportToTracker(const char* screen, const VideoItem& item)
{
    // Tracking is keyed by the video id, so an item that has just a URL goes unreported.
    if (item.videoId)
        ShellOperations::shared().trackScreen(screen, *item.videoId);
}

} // namespace

std::shared_ptr<VideoPlayer> VideoPlayer::shared()
{
    auto& instance = sharedInstance();
    if (!instance)
        instance = std::make_shared<VideoPlayer>();
    return instance;
}

std::shared_ptr<VideoPlayer> VideoPlayer::sharedIfMade() { return sharedInstance(); }

void VideoPlayer::install(std::shared_ptr<VideoPlayer> player)
{
    KIT_ASSERT_MAIN_THREAD();
    auto& instance = sharedInstance();
    auto& operations = ShellOperations::shared();
    // The libraries below keep hearing the shared player, whichever it is.
    const bool serving = instance && operations.playback() == instance;
    // The comparison above has to come first: it needs the old pointer, which is lost here.
    instance = std::move(player);
    // Calls shared() rather than using the argument, so after reset(), which passes null, a fresh
    // player is made at once to serve. If the old one was not serving, the slot stays empty until
    // shared() is next called.
    if (serving)
        operations.install(std::weak_ptr<VideoPlayback>(shared()));
}

void VideoPlayer::reset() { install(nullptr); }

// Tests start every case from the first state (kit/base/SingletonResets.h).
static const kit::SingletonReset singletonResetVideoPlayer { &VideoPlayer::reset };

VideoPlayer::~VideoPlayer() = default;

// What screens ask -------------------------------------------------------------

void VideoPlayer::play(const VideoItem& item, const std::optional<std::vector<VideoItem>>& list,
    const std::optional<PlaylistItem>& relatedPlaylist)
{
    KIT_ASSERT_MAIN_THREAD();
    AudioShell::shared().hideMiniPlayer();
    screen()->playVideoItem(item, PlayerHandOver { relatedPlaylist, list, false });
    reportToTracker("native-player", item);
}

void VideoPlayer::playShuffled(const std::vector<VideoItem>& list)
{
    KIT_ASSERT_MAIN_THREAD();
    // Must precede the distribution: with no items, size() - 1 would wrap round to the largest
    // size_t.
    if (list.empty())
        return;
    static std::mt19937 generator { std::random_device {}() };
    // Both bounds are inclusive, so a list of 5 gives an index from 0 to 4.
    std::uniform_int_distribution<size_t> pick(0, list.size() - 1);
    const auto& item = list[pick(generator)];
    AudioShell::shared().hideMiniPlayer();
    screen()->playVideoItem(item, PlayerHandOver { std::nullopt, list, true });
    reportToTracker("native-player-shuffle", item);
}

void VideoPlayer::playLibraryVideos(const std::vector<kit::PhotoAsset>& videos, size_t index)
{
    KIT_ASSERT_MAIN_THREAD();
    // Checked before screen() is called, so a bad index neither makes the screen nor replaces its
    // asset list. With 3 videos, 0 to 2 pass; with none, no index does.
    if (index >= videos.size())
        return;
    auto player = screen();
    player->assets().setAssetItems(videos);
    AudioShell::shared().hideMiniPlayer();
    // Fetched from the library, then played; the index is the queue's place.
    player->playAsset(index);
}

void VideoPlayer::playInSystemPlayer(const VideoItem& item)
{
    KIT_ASSERT_MAIN_THREAD();
    // The shell makes room: the mini bar gives way and the banner pauses.
    VideoShell::shared().systemPlayerOpening();
    m_systemPlayerItem = item;
    auto top = kit::topViewController();
    if (!top)
        return;
    auto shown = systemPlayerScreen();
    std::weak_ptr<SystemPlayerViewController> weakShown = shown;
    top->present(shown, true, kit::weakBind(*this, [item, weakShown](VideoPlayer& self) {
        // False when the text is not a URL; a closed screen plays nothing.
        auto play = [weakShown](const std::string& text) {
            // Text that does not parse leaves the screen's current player untouched and tells the
            // caller to try something else.
            if (!kit::Url::fromString(text))
                return false;
            // The bound function is called in this same statement, so the reference to text is
            // still valid when it runs.
            kit::weakBind(weakShown, [&text](SystemPlayerViewController& open) {
                open.setPlayer(kit::Player::make(text));
                if (auto& player = open.player())
                    player->play();
            })();
            return true;
        };
        auto id = item.videoId.value_or("");
        // The condition itself starts playback: when the item's URL parses, the resolver is not
        // asked. A lookup starts only if that fails and there is an id to look up; with neither,
        // nothing plays.
        if (!play(item.videoURL.value_or("")) && !id.empty()) {
            kit::Application::shared().isNetworkActivityIndicatorVisible = true;
            // The resolver asks the address and headers the settings give.
            self.m_streamRequest = YoutubeUtils::streamResolver().resolve(id, [play, id](auto video, auto error) {
                // play and id travel as copies, since the answer may come after the presenting
                // handler has returned.
                YoutubeUtils::chooseStreamURL(video, error, [play, id](std::string text) {
                    // Turned off before the text is tried, so an unplayable answer clears the
                    // indicator too.
                    kit::Application::shared().isNetworkActivityIndicatorVisible = false;
                    if (!play(text))
                        AnaEvent::logEvent(AnalyticsActions::unplayablePrefix + id);
                });
            });
        }
        reportToTracker("player", item);
    }));
}

void VideoPlayer::close()
{
    // The screen stays in m_screen after closing and is reused by the next play, which is why
    // currentItem() has to test for an emptied item.
    if (m_screen)
        m_screen->closePlayer();
}

// The screens --------------------------------------------------------------------

std::shared_ptr<PlayerViewController> VideoPlayer::screen()
{
    KIT_ASSERT_MAIN_THREAD();
    if (!m_screen) {
        // Stored before the wiring below, so a call back into screen() during it finds this screen
        // instead of making a second one.
        m_screen = PlayerViewController::instantiateFromNib();
        // Throws std::bad_weak_ptr if no shared_ptr owns this player, so one built on the stack
        // cannot make its screen.
        auto self = shared_from_this();
        m_screen->presentation().setDelegate(std::static_pointer_cast<PlayerVCDelegate>(self));
        m_screen->setOwner(std::static_pointer_cast<PlayerScreenOwner>(self));
        m_screen->setShowingVideoAds(m_showingAd);
    }
    return m_screen;
}

bool VideoPlayer::prepareAhead()
{
    KIT_ASSERT_MAIN_THREAD();
    // False means either that no pieces remain or that there is no screen yet; the caller cannot
    // tell which.
    return m_screen && m_screen->prepareAhead();
}

std::shared_ptr<SystemPlayerViewController> VideoPlayer::systemPlayerScreen()
{
    KIT_ASSERT_MAIN_THREAD();
    if (!m_systemScreen)
        m_systemScreen = std::make_shared<SystemPlayerViewController>();
    return m_systemScreen;
}

// What plays -----------------------------------------------------------------------

std::optional<VideoItem> VideoPlayer::currentItem() const
{
    if (!m_screen)
        return std::nullopt;
    // A closed player keeps an empty item.
    const auto& item = m_screen->currentItem();
    // An id or a URL alone is enough to count as an item; none is returned when both are absent or
    // empty.
    if (!item || (item->videoId.value_or("").empty() && item->videoURL.value_or("").empty()))
        return std::nullopt;
    return item;
}

const PlayerQueue& VideoPlayer::queue() { return screen()->queue(); }

stateOfVC VideoPlayer::state() const { return m_screen ? m_screen->state() : stateOfVC::hidden; }

bool VideoPlayer::isPlaying() const { return m_screen && m_screen->isPlaying(); }

bool VideoPlayer::isPlayingInBackground() const { return m_screen && m_screen->background().isPlayingInBGMode(); }

// An interstitial ----------------------------------------------------------------------

void VideoPlayer::setShowingAd(bool showing)
{
    KIT_ASSERT_MAIN_THREAD();
    m_showingAd = showing;
    if (m_screen)
        m_screen->setShowingVideoAds(showing);
}

void VideoPlayer::pauseForAd()
{
    KIT_ASSERT_MAIN_THREAD();
    if (m_screen)
        m_screen->pauseVideo();
}

void VideoPlayer::resumeAfterAd(bool adWasShown)
{
    KIT_ASSERT_MAIN_THREAD();
    auto container = m_screen ? m_screen->playerContainerView() : nullptr;
    // Without a screen or its container view there is nothing to resume, and the audio session is
    // left alone as well.
    if (!container)
        return;
    if (adWasShown)
        container->hideControls();
    container->resumeByRequest();
    if (adWasShown)
        m_screen->setupAudioSession();
}

// Observers --------------------------------------------------------------------------

kit::ObserverToken VideoPlayer::observe(Observer observer)
{
    KIT_ASSERT_MAIN_THREAD();
    // The centre is this player's own: its handlers never outlive it.
    return m_observers.addObserver(eventName, [this, observer = std::move(observer)](const kit::Notification&) {
        // The notification carries no event; it is read through m_posting, which is set only while
        // post() is running. The reference ends with the post, so an observer that wants to keep
        // the event must copy it.
        if (m_posting)
            observer(*m_posting);
    });
}

// Posts may nest. If an observer of "opened" causes "stateChanged", m_posting points to the inner
// event during the inner post and then goes back to "opened" for the observers still waiting.
// Without that restore they would read an event that no longer exists. After the outermost post it
// is null again.
void VideoPlayer::post(VideoPlayerEvent event)
{
    KIT_ASSERT_MAIN_THREAD();
    const VideoPlayerEvent* outer = m_posting;
    m_posting = &event;
    m_observers.post(eventName);
    m_posting = outer;
}

// This report and the two after it fill just the field belonging to their kind and leave the
// others at their defaults, so observers must check kind first: ready is also false in an "opened"
// event.
void VideoPlayer::screenOpened(const VideoItem& item)
{
    VideoPlayerEvent event;
    event.kind = VideoPlayerEvent::Kind::opened;
    event.item = item;
    post(std::move(event));
}

void VideoPlayer::nativeViewReady(bool ready)
{
    VideoPlayerEvent event;
    event.kind = VideoPlayerEvent::Kind::ready;
    event.ready = ready;
    post(std::move(event));
}

void VideoPlayer::nativeViewEnded(const std::string& url)
{
    VideoPlayerEvent event;
    event.kind = VideoPlayerEvent::Kind::ended;
    event.url = url;
    post(std::move(event));
}

// Remote keys ---------------------------------------------------------------------------

bool VideoPlayer::resumeVideo()
{
    // Unlike resumeAfterAd(), this makes the screen if there is none, so a false answer means the
    // screen has no container view.
    auto container = screen()->playerContainerView();
    if (!container)
        return false;
    container->resumeByRequest();
    return true;
}

void VideoPlayer::pauseVideo() { screen()->pauseVideo(); }

void VideoPlayer::togglePlayPause() { screen()->togglePlayPause(); }

void VideoPlayer::playNextVideo() { screen()->playNext(); }

void VideoPlayer::playPreviousVideo()
{
    auto player = screen();
    if (!player->currentItem())
        return;
    // Played without a PlayerHandOver, so no new list is passed along with the item.
    if (auto previous = player->previousVideoItem(*player->currentItem()))
        player->playVideoItem(*previous);
}

// Core's VideoPlayback ------------------------------------------------------------------

bool VideoPlayer::isVideoPlayerActive()
{
    // Tests the type of the top screen, not whether it is m_screen. A minimized player has another
    // screen in front, so the state is asked as well.
    if (std::dynamic_pointer_cast<PlayerViewController>(kit::topViewController()))
        return true;
    return state() == stateOfVC::minimized;
}

// Placements -------------------------------------------------------------------------------

void VideoPlayer::animatePlayerView(stateOfVC newState)
{
    if (auto placer = stage())
        placer->animatePlayerView(newState);
    // The presentation places the view on every step; observers hear only of a change.
    if (newState == m_reportedState)
        return;
    // Recorded before posting, so an observer that triggers the same placement again causes no
    // second event. Starting from hidden, the steps minimized, minimized, hidden give two events.
    m_reportedState = newState;
    VideoPlayerEvent event;
    event.kind = VideoPlayerEvent::Kind::stateChanged;
    event.state = newState;
    post(std::move(event));
}

// The state passed here is neither recorded nor reported; observers learn of a change from
// animatePlayerView().
void VideoPlayer::movePlayerView(stateOfVC newState, double offset)
{
    if (auto placer = stage())
        placer->movePlayerView(newState, offset);
}

kit::Point VideoPlayer::playerOriginForPan(double fraction) const
{
    auto placer = stage();
    // With no stage set, or one already destroyed, the answer is a default Point.
    return placer ? placer->playerOriginForPan(fraction) : kit::Point {};
}
