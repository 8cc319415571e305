/*
 * Routes a video to one of two players, or to the playlist chooser, after clearing whatever would
 * compete with it on screen. The three floating-player paths hide the mini player and pass the
 * shared player an item or a queue position. The system-player path presents a screen first and
 * picks a stream in the completion, so its callbacks hold this object and that screen weakly. The
 * chooser path also works in its completion, where it subscribes the screen underneath to added
 * videos.
 */
#include "App/VideoHandOver.h"

#include "App/AppDelegate.h"
#include "App/CustomNavigationViewController.h"
#include "Core/AnaEvent.h"
#include "Core/AnalyticsActions.h"
#include "Core/CMSConfig.h"
#include "Core/Utils.h"
#include "Playlists/ChoosePlaylistVC.h"
#include "Video/PlayerViewController.h"
#include "Video/SystemPlayerViewController.h"
#include "Video/YoutubeUtils.h"
#include "kit/base/Checks.h"
#include "kit/base/WeakBind.h"
#include "kit/net/Url.h"
#include "kit/playback/StreamResolver.h"
#include "kit/ui/Storyboard.h"

#include <random>

namespace {
constexpr double systemPlayerBannerPause = 5;

void reportToTracker(const char* screen, const VideoItem& item)
{
    // An item without an id still plays but is not reported.
    if (item.videoId)
        appDelegate().navigationVC()->trackScreenEvent(screen, *item.videoId);
}
} // namespace

VideoHandOver::VideoHandOver(AppDelegate& app)
    : m_app(app)
{
}

// Static, so the delayed call in playInSystemPlayer can use it without holding an instance. The
// setting is read when it runs: with banners enabled it passes false, which shows the banner.
void VideoHandOver::restoreBanner() { appDelegate().setBannerHidden(!CMSConfig::settings().admob.isEnableBanner); }

void VideoHandOver::play(const VideoItem& item, const std::optional<std::vector<VideoItem>>& list,
    const std::optional<PlaylistItem>& relatedPlaylist)
{
    KIT_ASSERT_MAIN_THREAD();
    m_app.audioHandOver().hideMiniPlayer();
    m_app.playerVC()->playVideoItem(item, PlayerHandOver { relatedPlaylist, list, false });
    reportToTracker("native-player", item);
}

void VideoHandOver::playShuffled(const std::vector<VideoItem>& list)
{
    KIT_ASSERT_MAIN_THREAD();
    // Must come before the distribution is made: size() - 1 on an empty list would wrap to a huge
    // upper bound.
    if (list.empty())
        return;
    // Seeded once, on the first shuffle, and shared by later calls; the main-thread rule means it
    // needs no lock.
    static std::mt19937 generator { std::random_device {}() };
    // Both bounds are inclusive, so a list of three gives 0, 1 or 2.
    std::uniform_int_distribution<size_t> pick(0, list.size() - 1);
    const auto& item = list[pick(generator)];
    m_app.audioHandOver().hideMiniPlayer();
    m_app.playerVC()->playVideoItem(item, PlayerHandOver { std::nullopt, list, true });
    reportToTracker("native-player-shuffle", item);
}

void VideoHandOver::playLibraryVideos(const std::vector<kit::PhotoAsset>& videos, size_t index)
{
    KIT_ASSERT_MAIN_THREAD();
    if (index >= videos.size())
        return;
    auto player = m_app.playerVC();
    // The queue has to be replaced before playAsset, because the index refers to this list and not
    // to the one set before.
    player->assets().setAssetItems(videos);
    m_app.audioHandOver().hideMiniPlayer();
    // Fetched from the library, then played; the index is the queue's place.
    player->playAsset(index);
}

void VideoHandOver::playInSystemPlayer(const VideoItem& item)
{
    KIT_ASSERT_MAIN_THREAD();
    m_app.audioHandOver().hideMiniPlayer();
    m_app.setBannerHidden(true);
    // Scheduled before the check for a top screen, so the banner comes back even when there is
    // nothing to present on.
    m_delays.add(Utils::delay(systemPlayerBannerPause, restoreBanner));
    m_currentVideoItem = item;
    auto top = AppDelegate::topViewController();
    if (!top)
        return;
    auto screen = m_app.playerViewController();
    std::weak_ptr<SystemPlayerViewController> shown = screen;
    // The item is captured by value because the completion can run after the caller's reference
    // has gone.
    top->present(screen, true, kit::weakBind(*this, [item, shown](VideoHandOver& self) {
        // False when the text is not a URL; a closed screen plays nothing.
        auto play = [shown](const std::string& text) {
            if (!kit::Url::fromString(text))
                return false;
            // The bound call runs at once, which is why capturing the text by reference is enough.
            // With the screen closed it does nothing, yet play still returns true, so no stream is
            // resolved for it.
            kit::weakBind(shown, [&text](SystemPlayerViewController& open) {
                open.setPlayer(kit::Player::make(text));
                if (auto& player = open.player())
                    player->play();
            })();
            return true;
        };
        auto id = item.videoId.value_or("");
        // The item's own URL comes first. The id is resolved only when that text does not parse,
        // so an item with both a valid URL and an id never reaches the resolver.
        if (!play(item.videoURL.value_or("")) && !id.empty()) {
            kit::Application::shared().isNetworkActivityIndicatorVisible = true;
            // The resolver asks the address and headers the settings give.
            self.m_streamRequest = YoutubeUtils::streamResolver().resolve(id, [play, id](auto video, auto error) {
                YoutubeUtils::chooseStreamURL(video, error, [play, id](std::string text) {
                    kit::Application::shared().isNetworkActivityIndicatorVisible = false;
                    if (!play(text))
                        AnaEvent::logEvent(AnalyticsActions::unplayablePrefix + id);
                });
            });
        }
        // Runs whether the URL started or the id was handed to the resolver, so the report does
        // not mean that playback began.
        reportToTracker("player", item);
    }));
}

void VideoHandOver::presentChoosePlaylist(const std::optional<PlaylistItem>& section, const std::optional<VideoItem>& video)
{
    KIT_ASSERT_MAIN_THREAD();
    auto top = AppDelegate::topViewController();
    if (!top)
        return;
    auto chooser = kit::Storyboard(ChoosePlaylistVC::storyboardName).instantiate<ChoosePlaylistVC>(ChoosePlaylistVC::identifier);
    if (!chooser)
        return;
    chooser->isDismiss = true;
    chooser->sectionItem = section;
    chooser->addVideoItem = video;
    // Taken before presenting, while it is still the screen that the chooser will cover.
    std::weak_ptr<kit::ViewController> under = top;
    top->present(chooser, true, kit::weakBind(*this, [under](VideoHandOver& self) {
        // The token is ours and the screen is held weakly, so a screen that
        // is gone is never called.
        self.m_chooserObservers.push_back(kit::NotificationCenter::defaultCenter().addObserver(
            ChoosePlaylistVC::addVideoNotification, kit::weakBind(under, [](kit::ViewController& screen, const kit::Notification&) {
                // Screens that do not implement the reloading interface ignore the notification.
                if (auto* list = dynamic_cast<VideoAddedReloading*>(&screen))
                    list->reloadAfterVideoAdded();
            })));
    }));
}
