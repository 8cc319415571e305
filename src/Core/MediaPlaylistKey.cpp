/*
 * Looks up a remembered playlist key and, when there is none, writes a playlist row under a fresh
 * key and remembers that key for later calls.
 */
#include "Core/MediaPlaylistKey.h"

#include "Core/QelCoreDataModel.h"
#include "Core/RandomText.h"
#include "kit/base/UserDefaults.h"

std::string mediaPlaylistKey(const std::string& defaultsKey, PlaylistItem playlist)
{
    auto& defaults = kit::UserDefaults::standard();
    if (auto key = defaults.stringForKey(defaultsKey))
        return *key;
    playlist.key = randomAlphanumericText(5);
    QelCoreDataModel::shared().addPlaylist(playlist);
    defaults.setString(defaultsKey, playlist.key);
    defaults.synchronize();
    return playlist.key;
}
