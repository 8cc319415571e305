/*
 * Saves and restores the playing position of long videos in the user defaults. Each timer tick
 * runs saveVideoOffset, which asks shouldRememberOffset before it writes; resumeStoredOffset reads
 * the same key back once a player exists. Item and player are looked up afresh through the weakly
 * held screen on each call, so a missing one ends the step quietly.
 */
#include "Video/PlayerResumeOffsets.h"

#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Video/PlayerContainerView.h"
#include "Video/VideoActions.h"
#include "kit/base/Log.h"
#include "kit/base/UserDefaults.h"
#include "kit/base/WeakBind.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* offsetPrefix = "Offset_";
constexpr double minimumOffsetDuration = 600;
constexpr double minimumOffsetPosition = 180;
constexpr double minimumOffsetRemaining = 60;

bool isPlainVideoId(const std::string& id)
{
    // The unsigned char parameter matters: std::isalnum is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    return !id.empty() && std::all_of(id.begin(), id.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '-' || c == '_';
    });
}

} // namespace

// Gives "" when the screen, the item or its id is missing; offsetKey turns that into no key, so
// nothing is saved or sought.
std::string PlayerResumeOffsets::playingVideoId() const
{
    auto screen = m_screen.lock();
    const auto* item = screen && screen->playingItem() ? &*screen->playingItem() : nullptr;
    return item ? item->videoId.value_or("") : "";
}

std::optional<std::string> PlayerResumeOffsets::offsetKey(const std::string& videoId)
{
    // The id becomes part of a settings key: plain ids only.
    if (!isPlainVideoId(videoId))
        return std::nullopt;
    return offsetPrefix + videoId;
}

bool PlayerResumeOffsets::shouldRememberOffset() const
{
    auto screen = m_screen.lock();
    auto container = screen ? screen->playingFrame() : nullptr;
    if (!CMSConfig::settings().isEnableRemeberOffset || !container || !screen->playingItem())
        return false;
    auto native = container->playerView();
    double duration = container->durationSeconds();
    if (duration < minimumOffsetDuration || !native)
        return false;
    double position = native->player()->currentTime().seconds();
    // Limits are in seconds, and the position is rounded down first. For a 600-second video, 540.9
    // counts as 540 and leaves 60, which is saved; 541 leaves 59, which is not.
    return position >= minimumOffsetPosition && duration - std::floor(position) >= minimumOffsetRemaining;
}

void PlayerResumeOffsets::saveVideoOffset()
{
    auto key = offsetKey(playingVideoId());
    if (!key || !shouldRememberOffset())
        return;
    auto screen = m_screen.lock();
    auto container = screen ? screen->playingFrame() : nullptr;
    auto native = container ? container->playerView() : nullptr;
    double position = native ? native->player()->currentTime().seconds() : 0;
    auto& defaults = kit::UserDefaults::standard();
    defaults.setDouble(*key, position);
    defaults.synchronize();
    KIT_LOG_INFO() << "saved offset = " << position;
}

void PlayerResumeOffsets::resumeStoredOffset()
{
    auto key = offsetKey(playingVideoId());
    auto screen = m_screen.lock();
    auto container = screen ? screen->playingFrame() : nullptr;
    auto native = container ? container->playerView() : nullptr;
    if (!key || !native)
        return;
    auto stored = kit::UserDefaults::standard().object(*key);
    // A stored value that is not a number is ignored, so the video keeps its position.
    if (!stored || !stored->is_number())
        return;
    double offset = stored->get<double>();
    native->seekTo(static_cast<float>(offset));
    AnaEvent::logEvent(VideoActions::rememberSeekOffset);
    KIT_LOG_INFO() << "Seek remember offset = " << offset;
}

void PlayerResumeOffsets::forgetOffset(const std::string& videoId)
{
    auto key = offsetKey(videoId);
    if (!key)
        return;
    auto& defaults = kit::UserDefaults::standard();
    if (auto stored = defaults.object(*key); stored && stored->is_number()) {
        defaults.removeObject(*key);
        defaults.synchronize();
    }
}

void PlayerResumeOffsets::startTimer()
{
    // Assigning the new timer releases the previous one, so one timer is held at a time. The weak
    // binding keeps the timer from owning this object. The setting and limits are checked at each
    // tick, not here.
    m_rememberOffsetTimmer = kit::Timer::scheduled(60, true,
        kit::weakBind(*this, [](PlayerResumeOffsets& self, kit::Timer&) { self.saveVideoOffset(); }));
}
