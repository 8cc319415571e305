// MediaPlaylistKey: the key of a screen's own media playlist, made on the
// screen's first save.
//
// A screen that saves media items (the recorder, the video maker, the audio
// tools) keeps its playlist's key in the user defaults under its own key
// ("RECORD_PLAYLIST_ID", "makevideo", "audio", "imported", "mixaudio",
// "audiochanger"). The first call finds none, makes a key of five letters
// and digits, adds the playlist through QelCoreDataModel, stores the key and
// synchronises the defaults; later calls give the stored key back and add
// nothing.
#pragma once

#include "Core/PlaylistItem.h"

#include <string>

// `playlist` gives the title and type of a playlist made now; its key is
// replaced by the new key.
std::string mediaPlaylistKey(const std::string& defaultsKey, PlaylistItem playlist);
