// AudioDownloads: a sound's download as the audio players keep it: the file
// in Documents (named by the download manager), the user default under the
// sound's channelID holding that file name, and a downloaded-audio record
// whose recordId is the channelID.
//
// Removal goes by the name that was stored (only a plain file name inside
// Documents is touched, so "<channelID>.mp3" of another download stays);
// when the file cannot be deleted, record and default stay and the removal
// reports false. Main thread only (the waveform is drawn on a worker).
#pragma once

#include "Core/RadioItem.h"

#include <string>

namespace AudioDownloads {

// The user default under the channelID holds a text.
bool isDownloaded(const std::string& channelID);

// The record and the user default of a finished download.
void record(const RadioItem& sound, const std::string& fileName);

// The stored file, then the record and the user default.
bool remove(const RadioItem& sound);

// The waveform picture of a downloaded file, saved off the main thread as
// "<channelID>.png" in Documents (screen width - 10 by 70 points, the theme's
// highlight on its navigation-bar colour); nothing without both colours.
void saveWaveformPicture(const RadioItem& sound, const std::string& fileName);

} // namespace AudioDownloads
