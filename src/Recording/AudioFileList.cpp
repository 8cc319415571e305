/*
 * Loads one source's files into a table and previews one of them through the shared AudioPlayer.
 * load replaces the items that fillRow later reads; preview has the player load a file and
 * remembers the item; the ready notice then starts the sound and the end notice clears the item.
 * m_playingItem ties these together: fillRow marks the row whose id matches it, so each change to
 * it is followed by changed(), which tells the delegate.
 */
#include "Recording/AudioFileList.h"

#include "Audio/AudioPlayer.h"
#include "Audio/AudioShell.h"
#include "Core/AnaEvent.h"
#include "Recording/AudioSources.h"
#include "Video/VideoPlayer.h"
#include "kit/base/Log.h"
#include "kit/base/Queue.h"
#include "kit/base/WeakBind.h"
#include "kit/image/NamedImage.h"

AudioFileList::AudioFileList(Setup setup)
    : m_setup(setup)
{
}

std::string AudioFileList::sourceType() const
{
    const auto& current = m_segments.currentSegmentItem();
    return current ? current->type : std::string();
}

// When false comes back, the earlier items, the table and the empty state are left as they were.
bool AudioFileList::load(kit::TableView* table, NoDataView* empty, std::weak_ptr<NoDataViewDelegate> importer)
{
    const auto& current = m_segments.currentSegmentItem();
    if (!current)
        return false;
    const std::string source = current->type;
    auto items = loadAudioSource(source);
    if (!items)
        return false;
    // The items must be in place before the reload, which makes the table ask for its rows again.
    m_items = std::move(*items);
    if (table)
        table->reloadData();
    if (!empty)
        return true;
    if (!m_items.empty()) {
        empty->setHidden(true);
        if (table)
            table->scrollToRow(kit::IndexPath::forRow(0, 0), kit::TableViewScrollPosition::Top, true);
        return true;
    }
    if (auto text = audioSourceEmptyText(source)) {
        if (m_setup.offersImport && !isDeviceAudioSource(source)) {
            empty->setDelegate(std::move(importer));
            empty->configure(text->title, text->message, "cloud-download.png", "Import Audio");
        } else {
            // Only the texts: the picture and the button stay as they were.
            if (auto title = empty->lblTitle.lock())
                title->setText(text->title);
            if (auto message = empty->lblMessage.lock())
                message->setText(text->message);
        }
    }
    empty->setHidden(false);
    return true;
}

void AudioFileList::fillRow(
    AudioRecordItemViewCell& cell, size_t row, std::weak_ptr<AudioRecordItemViewCellDelegate> rowDelegate) const
{
    if (row >= m_items.size())
        return;
    const MediaItem& item = m_items[row];
    cell.configure(item);
    cell.selectionStyle = kit::TableViewCell::SelectionStyle::None;
    cell.delegate = std::move(rowDelegate);
    // configure has just put the button back to play.png and tag 0, so only the playing row needs
    // marking, and a reused cell loses an old mark by itself.
    if (m_playingItem && m_playingItem->mediaId == item.mediaId) {
        if (auto play = cell.btnPlay.lock()) {
            play->setImage(kit::namedImage("pause.png"), kit::ControlState::Normal);
            play->setTag(1);
        }
    }
}

void AudioFileList::preview(const MediaItem& item, bool play)
{
    auto& player = AudioPlayer::shared();
    if (!play) {
        player.pause();
        m_playingItem.reset();
        AnaEvent::logEvent(m_setup.pauseEvent);
        changed();
        return;
    }
    // Observing starts before the load below, so that a quick ready notice is not missed;
    // readyToLoadAudio is what calls play().
    observePlayer();
    if (m_setup.takesOverPlayback) {
        AudioShell::shared().hideMiniPlayer();
        if (auto video = VideoPlayer::sharedIfMade(); video && video->state() == stateOfVC::minimized)
            video->close();
    }
    if (item.fileURL)
        player.loadLocalAudio(*item.fileURL);
    else
        player.playLocalOrRemote(item.fileName, std::nullopt);
    // Setting this after the load is early enough: the notices are queued to the main queue and
    // cannot be handled before this method returns.
    m_playingItem = item;
    AnaEvent::logEvent(m_setup.playEvent);
    changed();
}

void AudioFileList::stopPreview()
{
    // Let go before the check, so that the observers go even when no preview is active, as after a
    // pause.
    m_readyObserver.reset();
    m_endObserver.reset();
    if (!m_playingItem)
        return;
    AudioPlayer::shared().pause();
    m_playingItem.reset();
    changed();
}

void AudioFileList::observePlayer()
{
    // One pair of observers serves the previews until stopPreview drops it; both are set together,
    // so testing one is enough.
    if (m_readyObserver)
        return;
    // The player may post from its loading thread: handle it on the main queue.
    // The bound handlers are only copied there: the list is reached on the main queue alone.
    m_readyObserver = kit::NotificationCenter::defaultCenter().addObserver(AudioPlayer::readyToLoadAudioNotification,
        [ready = kit::weakBind(*this, &AudioFileList::readyToLoadAudio)](const kit::Notification&) {
            kit::mainQueue().async(ready);
        });
    m_endObserver = AudioPlayer::shared().observeEndOfItem([finished = kit::weakBind(*this, &AudioFileList::playerDidFinishPlaying)] {
        kit::mainQueue().async(finished);
    });
}

void AudioFileList::readyToLoadAudio()
{
    // The screen may have gone while the file was loading; starting then would play with no list
    // in view.
    if (inFront())
        AudioPlayer::shared().play();
}

void AudioFileList::playerDidFinishPlaying()
{
    KIT_LOG_INFO() << "audio playerDidFinishPlaying";
    if (!inFront())
        return;
    m_playingItem.reset();
    changed();
}

void AudioFileList::changed()
{
    if (auto told = delegate.lock())
        told->audioFileListDidChange();
}

bool AudioFileList::inFront()
{
    auto told = delegate.lock();
    return told && told->audioFileListIsInFront();
}
