// AudioPlayerQueue: the full audio player's list: the item shown and played,
// the radio list or the media list it came from, and the index in it.
//
// The hand-overs keep one list in use: a radio list drops the media list and
// file, a media list drops the channel and empties the radio list. A media
// file is shown as a channel (id, title, file name). Next and previous wrap
// around; the radio list steps whenever it holds two or more channels, else
// the media list does (next on a single file selects it again; previous
// does nothing there). Selecting an index outside the list selects nothing.
#pragma once

#include "Core/MediaItem.h"
#include "Core/RadioItem.h"

#include <optional>
#include <vector>

class AudioPlayerQueue {
public:
    // A media file shown as a channel: id, title and file name.
    static RadioItem radioItemFromMedia(const MediaItem& media);

    const std::optional<RadioItem>& channelItem() const { return m_channelItem; }
    int currentIndex() const { return m_currentIndex; }
    const std::vector<RadioItem>& radioItems() const { return m_radioItems; }
    const std::optional<MediaItem>& mediaItem() const { return m_mediaItem; }
    const std::optional<std::vector<MediaItem>>& mediaItems() const { return m_mediaItems; }

    void setChannelItems(const RadioItem& channel, const std::vector<RadioItem>& list, int index);
    void setMediaItems(const MediaItem& item, const std::vector<MediaItem>& list, int index);
    // Nothing shown and no list (the player was closed).
    void clear();
    // With a media file, the channel becomes the file shown as a channel.
    void showMediaItemAsChannel();

    // Makes the item at `index` of the active list current; false (nothing
    // changed) outside the list. The index itself is not changed.
    bool selectItemAtIndex(int index);
    // Moves the index by the wrap rules; false when the lists give no step.
    bool stepNext();
    bool stepPrevious();

private:
    std::optional<RadioItem> m_channelItem;
    int m_currentIndex = 0;
    std::vector<RadioItem> m_radioItems;
    std::optional<MediaItem> m_mediaItem;
    std::optional<std::vector<MediaItem>> m_mediaItems;
};
