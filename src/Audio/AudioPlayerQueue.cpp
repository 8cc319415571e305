/*
 * Keeps the player's position in one of two lists and works out which item comes next. Stepping
 * and selecting are separate: stepNext and stepPrevious move the index, and the caller then passes
 * it to selectItemAtIndex to change the item. After a media selection, showMediaItemAsChannel
 * brings the channel into line with the file. Nothing here starts playback.
 */
#include "Audio/AudioPlayerQueue.h"

#include "kit/base/Log.h"

namespace {

// The next index, the last wrapping to the first.
int playerQueueNextIndex(int index, size_t count) { return index >= static_cast<int>(count) - 1 ? 0 : index + 1; }

// The previous index, the first wrapping to the last.
int playerQueuePreviousIndex(int index, size_t count) { return index > 0 ? index - 1 : static_cast<int>(count) - 1; }

} // namespace

// channelUrl receives the bare file name rather than an address; fields not set here keep their
// defaults.
RadioItem AudioPlayerQueue::radioItemFromMedia(const MediaItem& media)
{
    RadioItem item;
    item.channelID = media.mediaId;
    item.channelName = media.title;
    item.channelUrl = media.fileName;
    return item;
}

void AudioPlayerQueue::setChannelItems(const RadioItem& channel, const std::vector<RadioItem>& list, int index)
{
    m_channelItem = channel;
    m_radioItems = list;
    m_currentIndex = index;
    // The media list has to be reset, not just emptied: selectItemAtIndex tests whether it exists
    // and would otherwise keep choosing from it.
    m_mediaItem.reset();
    m_mediaItems.reset();
}

// The channel stays empty after this until showMediaItemAsChannel fills it from the file. The
// index is stored without a range check; selectItemAtIndex does the checking.
void AudioPlayerQueue::setMediaItems(const MediaItem& item, const std::vector<MediaItem>& list, int index)
{
    m_mediaItem = item;
    m_mediaItems = list;
    m_currentIndex = index;
    m_channelItem.reset();
    m_radioItems.clear();
}

// The index keeps its old value, which the next hand-over replaces.
void AudioPlayerQueue::clear()
{
    m_channelItem.reset();
    m_mediaItem.reset();
    m_mediaItems.reset();
    m_radioItems.clear();
}

void AudioPlayerQueue::showMediaItemAsChannel()
{
    if (m_mediaItem)
        m_channelItem = radioItemFromMedia(*m_mediaItem);
}

bool AudioPlayerQueue::selectItemAtIndex(int index)
{
    // A media list that exists but is empty also ends here, where the range test rejects any
    // index. The channel item is not updated in this branch.
    if (m_mediaItems) {
        if (index < 0 || index >= static_cast<int>(m_mediaItems->size()))
            return false;
        m_mediaItem = (*m_mediaItems)[static_cast<size_t>(index)];
        return true;
    }
    if (m_radioItems.empty())
        return false;
    if (index < 0 || index >= static_cast<int>(m_radioItems.size())) {
        KIT_LOG_INFO() << "out of index 111";
        return false;
    }
    m_channelItem = m_radioItems[static_cast<size_t>(index)];
    return true;
}

bool AudioPlayerQueue::stepNext()
{
    // With three channels, next runs 0, 1, 2, 0. A single channel does not step.
    if (m_radioItems.size() >= 2) {
        m_currentIndex = playerQueueNextIndex(m_currentIndex, m_radioItems.size());
        return true;
    }
    if (!m_mediaItems)
        return false;
    // An empty media list also yields index 0 and true; the selection that follows then returns
    // false.
    m_currentIndex = m_mediaItems->size() < 2 ? 0 : playerQueueNextIndex(m_currentIndex, m_mediaItems->size());
    return true;
}

bool AudioPlayerQueue::stepPrevious()
{
    if (m_radioItems.size() >= 2) {
        m_currentIndex = playerQueuePreviousIndex(m_currentIndex, m_radioItems.size());
        return true;
    }
    // Unlike next, a single file gives no step back. With three files, previous from 0 goes to 2.
    if (!m_mediaItems || m_mediaItems->size() < 2)
        return false;
    m_currentIndex = playerQueuePreviousIndex(m_currentIndex, m_mediaItems->size());
    return true;
}
