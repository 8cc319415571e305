// SoundDownloads: a sound's download as the sound tiles keep it. Three
// things, all keyed by the sound's channelID, say a sound is downloaded: the
// file in Documents (named by NetworkManager), the user default under the
// channelID holding that file name, and a downloaded-audio record whose
// recordId is the channelID.
//
// A download turns the status bar's network indicator on while it runs; the
// indicator goes off once no download of these tiles is running any more,
// whatever the transfers' results. A failed download writes nothing.
// Removing a download deletes the stored file and "<channelID>.mp3", the
// record and the default, and leaves the user's favourite as it is. Main thread only.
#pragma once

#include "Core/RadioItem.h"
#include "kit/base/OnceCallback.h"

#include <optional>
#include <string>

namespace SoundDownloads {

// The user default under the channelID holds a text.
bool isDownloaded(const std::string& channelID);

// Downloads the sound's channelUrl; `done` gets the file name, or none when
// the download failed, once, on the main queue.
void download(const RadioItem& sound, kit::OnceCallback<void(std::optional<std::string> fileName)> done);

// The record and the user default of a finished download.
void record(const RadioItem& sound, const std::string& fileName);

// The file the user default names and "<channelID>.mp3" (when they exist),
// the record and the user default.
void remove(const RadioItem& sound);

} // namespace SoundDownloads
