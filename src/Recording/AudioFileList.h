// AudioFileList: the list of local audio files that the audio files list
// and the track chooser both show: the sources in their segment bar, the
// files of the chosen source with the empty state's texts, the rows, and a
// preview of one file through the shared audio player with its row marked
// (its play button shows "pause.png", tag 1).
//
// The screen owns it, keeps its table, its header and what its rows do
// besides playing, and hears what changed through its delegate, held
// weakly. A preview plays once the player says the file is ready, and only
// while the screen is in front; it stops and forgets its file when the
// screen goes, and its row is unmarked when the file ends with the screen
// in front. Player notices may come from a loading thread: they are
// handled on the main queue. Main thread only.
#pragma once

#include "Core/MediaItem.h"
#include "Core/PlaylistItem.h"
#include "Recording/AudioRecordItemViewCell.h"
#include "Recording/AudioSourceSegments.h"
#include "Views/NoDataView.h"
#include "kit/base/NotificationCenter.h"
#include "kit/ui/TableView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class AudioFileListDelegate {
public:
    virtual ~AudioFileListDelegate() = default;
    // The rows changed (another source, a preview started or ended).
    virtual void audioFileListDidChange() = 0;
    // True while the screen showing the list is the one in front.
    virtual bool audioFileListIsInFront() = 0;
};

class AudioFileList : public std::enable_shared_from_this<AudioFileList> {
public:
    struct Setup {
        // The analytics events of a preview's play and pause.
        const char* playEvent;
        const char* pauseEvent;
        // A preview first puts away the mini player and a minimised video.
        bool takesOverPlayback;
        // An empty source of the app's own files offers "Import Audio".
        bool offersImport;
    };

    explicit AudioFileList(Setup setup);

    std::weak_ptr<AudioFileListDelegate> delegate;

    AudioSourceSegments& segments() { return m_segments; }
    const AudioSourceSegments& segments() const { return m_segments; }
    const std::vector<MediaItem>& items() const { return m_items; }
    const std::optional<MediaItem>& playingItem() const { return m_playingItem; }
    // The chosen source's type; empty before one is chosen.
    std::string sourceType() const;

    // Makes `item` the chosen source.
    void chooseSource(const PlaylistItem& item) { m_segments.setCurrentSegmentItem(item); }
    // Reads the chosen source's files and shows them in `table`, or the empty
    // state `empty` (its button reporting to `importer`) when there are none;
    // false when nothing could be read.
    bool load(kit::TableView* table, NoDataView* empty, std::weak_ptr<NoDataViewDelegate> importer = {});
    // Fills the row of `row` and marks it when its file plays; its reports go to `rowDelegate`.
    void fillRow(AudioRecordItemViewCell& cell, size_t row, std::weak_ptr<AudioRecordItemViewCellDelegate> rowDelegate) const;
    // The row's play button: plays `item` in place of any other, or pauses it.
    void preview(const MediaItem& item, bool play);
    // The screen goes: a preview stops and the player's notices are let go.
    void stopPreview();

private:
    void observePlayer();
    void readyToLoadAudio();
    void playerDidFinishPlaying();
    void changed();
    bool inFront();

    const Setup m_setup;
    AudioSourceSegments m_segments;
    std::vector<MediaItem> m_items;
    std::optional<MediaItem> m_playingItem;
    kit::ObserverToken m_readyObserver;
    kit::ObserverToken m_endObserver;
};
