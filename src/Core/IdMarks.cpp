/*
 * Stores, reads and removes texts in the user defaults under ids that come from outside. The
 * functions that touch the store first ask idMarkRefused, and has() gets the same check by going
 * through text(). Marks and the app's settings can therefore share one store without meeting.
 */
#include "Core/IdMarks.h"

#include "kit/base/Checks.h"
#include "kit/base/UserDefaults.h"

#include <algorithm>

namespace IdMarks {

// The views point at string literals, which last as long as the program, so the static list stays
// valid. A new settings key must be added here, or an equal id would be accepted as a mark.
const std::vector<std::string_view>& appSettingsKeys()
{
    // Kept whole here, whichever library declares the key: a check reads the
    // sources for declared keys missing from this list.
    static const std::vector<std::string_view> keys = {
        "APPID_KEY", "APP_INIT_KEY", "AskedNotificationKey", "AudioFileFormatKey", "AudioPlaybackRepeatTypeKey",
        "ENABLE_MICRO", "ENABLE_PLAY_BACKGROUND", "ENABLE_REMOTE_NOTIFICATION", "ENABLE_SAVE_RECENT_KEYSEARCH",
        "HideRadioMiniPlayerKey", "LAST_SELECTED_TABBAR_INDEX", "NetworkManagerDownloads", "PlayTimeInBGKey",
        "PredictScoreCountedMatches", "PredictScoreKey", "RECORD_PLAYLIST_ID", "VideoRecentPlayedKey",
        "audio", "audiochanger", "frequencyShowInterstitial_key", "hasAskedConfirmDownload", "hasShowInitApp",
        "imported", "kHasRatedApp", "makevideo", "mixaudio", "saved-timezone", "store-kit-request-rate",
        "store-kit-request-review",
    };
    return keys;
}

bool isAppSettingsKey(std::string_view key)
{
    // The comparison is exact, case included: "audio" is refused, "Audio" is not.
    const auto& keys = appSettingsKeys();
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

namespace {

bool idMarkRefused(const std::string& id)
{
    return id.empty() || isAppSettingsKey(id);
}

} // namespace

std::optional<std::string> text(const std::string& id)
{
    KIT_ASSERT_MAIN_THREAD();
    if (idMarkRefused(id))
        return std::nullopt;
    return kit::UserDefaults::standard().stringForKey(id);
}

bool has(const std::string& id)
{
    // A refused id counts as having no mark.
    return text(id).has_value();
}

bool setText(const std::string& id, const std::string& value)
{
    KIT_ASSERT_MAIN_THREAD();
    if (idMarkRefused(id))
        return false;
    auto& defaults = kit::UserDefaults::standard();
    defaults.setString(id, value);
    defaults.synchronize();
    return true;
}

void remove(const std::string& id)
{
    KIT_ASSERT_MAIN_THREAD();
    if (idMarkRefused(id))
        return;
    auto& defaults = kit::UserDefaults::standard();
    defaults.removeObject(id);
    defaults.synchronize();
}

} // namespace IdMarks
