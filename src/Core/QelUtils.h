// QelUtils: static helpers for media times, files and the video player.
//
// Clock texts for media times and back, the video service's ISO 8601
// durations as clock texts, a date-and-time text for naming new items, the
// Documents folder, the key of the recent-videos list and whether a remote
// control event belongs to the video player.
//
// Main queue only: isVideoPlayerActive touches screens and
// recentPlaylistKey the shared device identity. Clock texts give their zero
// text for negative input, and formatTimeWithMilliseconds also for NaN,
// infinity and values too large for whole seconds. No state of its own:
// recentPlaylistKey may store the device key as the device identity's id,
// and isVideoPlayerActive may make the app delegate's player screen.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

class QelUtils {
public:
    static constexpr const char* recentKeyPrefix = "recent-";

    // The app's Documents folder, in which every media file lies.
    static std::optional<std::filesystem::path> documentDirectoryURL();

    // "mm:ss" below an hour, else "hh:mm:ss" (as Utils::formatDuration).
    static std::string formatTime(long long seconds);
    // "01:30" and "1:30" → 90, "1:02:03" → 3723; 0 for text that is not such a time.
    static long long secondsFromTimeString(const std::string& text);
    // "mm:ss.mmm" below an hour, else "hh:mm:ss.mmm"; both parts cut toward zero.
    static std::string formatTimeWithMilliseconds(double seconds);
    // Now as "yyyy-MM-dd hh:mm:ss": 12-hour clock without a marker, device
    // zone and locale, so a morning and an evening can give the same text.
    static std::string currentDateString();
    // True when the top screen is the video player or the player is minimized.
    static bool isVideoPlayerActive();
    // `count` letters and digits, each drawn uniformly.
    static std::string randomString(int count);
    // "recent-" and the device id (set from Utils::deviceKey when empty).
    static std::string recentPlaylistKey();
    // "PT4M13S" → "04:13", "PT1H2M3S" → "01:02:03"; "00:00" without H, M or
    // S; empty for an hours text that does not start with "PT".
    static std::string durationFromISO8601(const std::string& text);
};
