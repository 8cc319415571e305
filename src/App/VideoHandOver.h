// VideoHandOver: what the app does when a screen hands it a video: the
// floating player on the item (with its play list or related playlist, or
// shuffled), the platform movie player on the top screen, and the
// add-to-playlist chooser over it. The app delegate owns the one instance
// and answers its video operations with it. Main thread only.
#pragma once

#include "Core/DelayedBlocks.h"
#include "Core/PlaylistItem.h"
#include "Core/VideoItem.h"
#include "kit/base/NotificationCenter.h"
#include "kit/net/RequestToken.h"
#include "kit/services/PhotoAsset.h"

#include <memory>
#include <optional>
#include <vector>

class AppDelegate;

class VideoHandOver : public std::enable_shared_from_this<VideoHandOver> {
public:
    explicit VideoHandOver(AppDelegate& app);

    // A related playlist empties the player's lists, a list becomes its
    // play list. Hides the mini player and reports "native-player".
    void play(const VideoItem& item, const std::optional<std::vector<VideoItem>>& list,
        const std::optional<PlaylistItem>& relatedPlaylist);
    // A random item of the list; reports "native-player-shuffle". An empty
    // list does nothing.
    void playShuffled(const std::vector<VideoItem>& list);
    // The camera-roll video at `index` of `videos`, which become the
    // player's camera-roll queue; hides the mini player. An index outside
    // the list does nothing.
    void playLibraryVideos(const std::vector<kit::PhotoAsset>& videos, size_t index);
    // Plays the item's URL, or the stream resolved for its id; reports
    // "player". The banner hides for five seconds.
    void playInSystemPlayer(const VideoItem& item);
    // When a video is added, the list under the chooser reloads (while that
    // screen still exists).
    void presentChoosePlaylist(const std::optional<PlaylistItem>& section, const std::optional<VideoItem>& video);

    // The window banner back as the settings have it.
    static void restoreBanner();

    // The item last given to the platform movie player.
    const std::optional<VideoItem>& currentVideoItem() const { return m_currentVideoItem; }

private:
    AppDelegate& m_app;
    std::optional<VideoItem> m_currentVideoItem;
    std::vector<kit::ObserverToken> m_chooserObservers;
    kit::RequestToken m_streamRequest;
    DelayedBlocks m_delays;
};
