// The player's queue, end of item, resume offsets, background play, the
// lock-screen information and remote controls.
#include "Video/PlayerViewController.h"

#include "Core/AnaEvent.h"
#include "Core/AnalyticsActions.h"
#include "Core/CMSConfig.h"
#include "Core/ShellOperations.h"
#include "Core/Utils.h"
#include "Video/PlayerContainerView.h"
#include "Video/PlayerNotifications.h"
#include "Video/VideoActions.h"
#include "kit/base/UserDefaults.h"
#include "kit/base/WeakBind.h"
#include "kit/net/ImageLoader.h"
#include "kit/playback/NowPlayingInfoCenter.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <random>

namespace {

constexpr const char* offsetPrefix = "Offset_";
constexpr double minimumOffsetDuration = 600;
constexpr double minimumOffsetPosition = 180;
constexpr double minimumOffsetRemaining = 60;

size_t defaultRandomIndex(size_t count)
{
    static std::mt19937 generator { std::random_device {}() };
    return std::uniform_int_distribution<size_t>(0, count - 1)(generator);
}

bool isPlainVideoId(const std::string& id)
{
    return !id.empty() && std::all_of(id.begin(), id.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '-' || c == '_';
    });
}

} // namespace

VideoItem PlayerViewController::nextVideoItem() const
{
    if (isShufflePlay) {
        // Only items other than the current one can come next; a queue of
        // nothing else has no next item.
        std::vector<const VideoItem*> others;
        for (const auto& item : videoItems)
            if (!currentItem || item.videoId != currentItem->videoId)
                others.push_back(&item);
        if (others.empty())
            return VideoItem {};
        size_t index = randomIndex ? randomIndex(others.size()) : defaultRandomIndex(others.size());
        return *others[std::min(index, others.size() - 1)];
    }
    if (!currentItem || videoItems.empty())
        return VideoItem {};
    auto found = std::find_if(videoItems.begin(), videoItems.end(),
        [&](const VideoItem& item) { return item.videoId == currentItem->videoId; });
    if (found == videoItems.end() || std::next(found) == videoItems.end())
        return videoItems.front();
    return *std::next(found);
}

std::optional<VideoItem> PlayerViewController::previousVideoItem(const VideoItem& item) const
{
    if (videoItems.empty())
        return std::nullopt;
    auto found = std::find_if(videoItems.begin(), videoItems.end(),
        [&](const VideoItem& candidate) { return candidate.videoId == item.videoId; });
    if (found == videoItems.end())
        return videoItems.back();
    if (found == videoItems.begin())
        return videoItems.front();
    return *std::prev(found);
}

void PlayerViewController::playNext()
{
    VideoItem next = currentItem ? nextVideoItem() : VideoItem {};
    if (!next.videoId.value_or("").empty()) {
        AnaEvent::logEvent(AnalyticsActions::playNextVideo);
        playVideoItem(next);
        return;
    }
    if (currentVideoAsset) {
        AnaEvent::logEvent(AnalyticsActions::playNextAsset);
        playNextAsset();
    }
}

void PlayerViewController::handlePlayToEnd(const std::string& url)
{
    std::cout << "PlayerItemDidPlayToEndTimeNotification" << std::endl;
    if (!Utils::isNativePlayableURL(url)) {
        AnaEvent::logEvent(VideoActions::invalidVideoUrl);
        return;
    }
    auto container = playerContainerView();
    if (isRepeatPlay) {
        if (container) {
            if (auto native = container->playerView())
                native->seekTo(0);
            container->isForcePaused = false;
            container->play();
        }
        if (currentItem)
            ShellOperations::shared().trackScreen("player-repeat", currentVideoId());
        return;
    }
    if (url == m_playerEndedUrl)
        return;
    // The offset to clear is the ended item's, taken before the next one starts.
    std::string endedId = currentVideoId();
    if (currentItem && currentItem->videoType == "local")
        playNextAsset();
    else
        playNext();
    if (auto key = offsetKey(endedId)) {
        auto& defaults = kit::UserDefaults::standard();
        if (auto stored = defaults.object(*key); stored && stored->is_number()) {
            defaults.removeObject(*key);
            defaults.synchronize();
        }
    }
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

std::optional<std::string> PlayerViewController::offsetKey(const std::string& videoId)
{
    // The id becomes part of a settings key: plain ids only.
    if (!isPlainVideoId(videoId))
        return std::nullopt;
    return offsetPrefix + videoId;
}

bool PlayerViewController::shouldRememberOffset() const
{
    auto container = playerContainerView();
    if (!CMSConfig::settings().isEnableRemeberOffset || !currentItem || !container)
        return false;
    auto native = container->playerView();
    double duration = container->durationSeconds();
    if (duration < minimumOffsetDuration || !native)
        return false;
    double position = native->player()->currentTime().seconds();
    return position >= minimumOffsetPosition && duration - std::floor(position) >= minimumOffsetRemaining;
}

void PlayerViewController::saveVideoOffset()
{
    auto key = offsetKey(currentVideoId());
    if (!key || !shouldRememberOffset())
        return;
    auto container = playerContainerView();
    auto native = container ? container->playerView() : nullptr;
    double position = native ? native->player()->currentTime().seconds() : 0;
    auto& defaults = kit::UserDefaults::standard();
    defaults.setDouble(*key, position);
    defaults.synchronize();
    std::cout << "saved offset = " << position << std::endl;
}

void PlayerViewController::resumeStoredOffset()
{
    auto key = offsetKey(currentVideoId());
    auto container = playerContainerView();
    auto native = container ? container->playerView() : nullptr;
    if (!key || !native)
        return;
    auto stored = kit::UserDefaults::standard().object(*key);
    if (!stored || !stored->is_number())
        return;
    double offset = stored->get<double>();
    native->seekTo(static_cast<float>(offset));
    AnaEvent::logEvent(VideoActions::rememberSeekOffset);
    std::cout << "Seek remember offset = " << offset << std::endl;
}

void PlayerViewController::appMovedToBackground()
{
    std::cout << "appMovedToBackground" << std::endl;
    auto container = playerContainerView();
    if (!container)
        return;
    bool playing = container->isPlaying();
    if (playing)
        isPlayingInBGMode = true;
    else
        kit::NowPlayingInfoCenter::defaultCenter().setNowPlayingInfo(std::nullopt);
    if (!CMSConfig::settings().isEnablePlayInBackground && playing)
        pauseVideo();
}

void PlayerViewController::appDidBecomeActive()
{
    if (isPlayingInBGMode)
        isPlayingInBGMode = false;
    auto container = playerContainerView();
    if (CMSConfig::settings().isEnablePlayInBackground || !container)
        return;
    if (auto native = container->playerView())
        native->player()->pause();
    if (auto controls = container->playerControl())
        controls->setPlaying(false);
    container->isForcePaused = true;
}

void PlayerViewController::updateNowPlayingInfo()
{
    auto container = playerContainerView();
    if (!container || !currentItem || !currentItem->videoThumbnail || currentItem->videoThumbnail->empty())
        return;
    std::string title = currentItem->videoTitle.value_or("");
    m_artworkToken = kit::ImageLoader::shared().load(*currentItem->videoThumbnail,
        kit::weakBind(*this, [title](PlayerViewController& self, kit::ImagePtr image) {
            auto later = self.playerContainerView();
            if (image && later) {
                kit::NowPlayingInfo info;
                info.title = title;
                info.artwork = std::make_shared<kit::Image>(*image);
                info.duration = later->durationSeconds();
                kit::NowPlayingInfoCenter::defaultCenter().setNowPlayingInfo(info);
            }
            std::cout << "MPNowPlayingInfoCenter Info" << std::endl;
        }));
}

void PlayerViewController::remoteControlReceived(const kit::RemoteControlEvent& event)
{
    if (event.type != kit::RemoteControlEvent::RemoteControl)
        return;
    switch (event.subtype) {
    case kit::RemoteControlEvent::Play:
        if (auto container = playerContainerView()) {
            container->isForcePaused = false;
            container->play();
        }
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
