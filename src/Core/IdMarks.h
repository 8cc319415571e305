// IdMarks: user-defaults marks keyed by an id from outside data: a sound's
// channelID (the name of its downloaded file), a media item's id, a video id
// (its favourite mark), a sound category's key (its bookmark).
//
// The marks share the user defaults with the app's own settings, so one
// guard stands between them: an empty id, or an id that is one of the app's
// own keys (appSettingsKeys), is never read, written or removed as a mark.
// A database sound whose id is "NetworkManagerDownloads" therefore cannot
// overwrite the download manager's records. Main thread only, as the
// defaults are.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace IdMarks {

// Every user-defaults key the app itself keeps.
const std::vector<std::string_view>& appSettingsKeys();
bool isAppSettingsKey(std::string_view key);

// The text under the id; nullopt for a refused id.
std::optional<std::string> text(const std::string& id);
bool has(const std::string& id);
// Stores the text under the id; false, with nothing stored, for a refused id.
bool setText(const std::string& id, const std::string& value);
// Removes the mark; a refused id removes nothing.
void remove(const std::string& id);

} // namespace IdMarks
