// AudioRecordItemViewCell: the table row of one local audio file — thumbnail,
// title, date, duration, size, a note mark, a play button and a "more"
// button. The audio files list loads it from the nib
// "AudioRecordItemViewCell", where "more" opens a pop-over menu of file
// actions; the track chooser loads it from "ChooseAudioItemViewCell" in
// choose mode, where "more" is the row's check: tapping it taps the row.
//
// The cell does no file work: it reports the chosen action, a share request
// and play taps to its delegate (held weakly), which owns the list and
// redraws the rows. Tags: btnMore 1 = checked (choose mode); btnPlay 0 shows
// "play.png", 1 "pause.png" (set by the owner on the playing row).
//
// Thumbnail, first match wins: the item's picture saved under its mediaId;
// the bundle's "soundwave.png" when imageUrl is empty; a Documents file when
// imageUrl has no "http" in it; else a download — only of an http(s) URL,
// capped in size and time, and dropped when the row is configured again.
// Main thread only.
#pragma once

#include "Core/MediaItem.h"
#include "Views/DPArrowMenuViewModel.h"
#include "kit/net/RequestToken.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

class AudioRecordItemViewCell;

class AudioRecordItemViewCellDelegate {
public:
    virtual ~AudioRecordItemViewCellDelegate() = default;
    virtual void didSelectedMoreAction(const std::optional<MediaItem>& item, const std::string& type) = 0;
    virtual void didSelectedShare(const std::optional<MediaItem>& item, AudioRecordItemViewCell& cell) = 0;
    virtual void didClickedPlay(const MediaItem& item, bool isPlay) = 0;
};

class AudioRecordItemViewCell : public kit::TableViewCell {
public:
    static constexpr const char* nibName = "AudioRecordItemViewCell";
    static constexpr const char* chooseNibName = "ChooseAudioItemViewCell";
    static constexpr double rowHeight = 90;
    // A thumbnail download gives up past these.
    static constexpr std::size_t thumbnailMaxBytes = 2 * 1024 * 1024;
    static constexpr double thumbnailTimeoutSeconds = 15;

    explicit AudioRecordItemViewCell(std::string reuseIdentifier = nibName);

    // Registers both nibs (once; a test's stand-in is left alone).
    static void registerNibs();
    // The rows of the "more" pop-over: title, picture name and action type.
    static DPArrowMenuViewModels moreActions();

    void awakeFromNib();
    void configure(const MediaItem& item);
    void setChecked(bool checked);
    void btnMore_Clicked(kit::Button& sender);
    void btnPlay_Clicked(kit::Button& sender);
    // The pop-over's done handler.
    void didSelectMoreAction(int index);

    std::weak_ptr<AudioRecordItemViewCellDelegate> delegate;
    std::string soundwavethumb = "soundwave.png";
    bool isChooseMode = false;
    DPArrowMenuViewModels moreActionModel;
    const std::optional<MediaItem>& currentMediaItem() const { return m_currentMediaItem; }

    std::weak_ptr<kit::View> vContainer;
    std::weak_ptr<kit::ImageView> imvThumbnail;
    std::weak_ptr<kit::Label> lblAudioName;
    std::weak_ptr<kit::Label> lblTopicName;
    std::weak_ptr<kit::Label> lblDate;
    std::weak_ptr<kit::Label> lblFileSize;
    std::weak_ptr<kit::ImageView> imvNote;
    std::weak_ptr<kit::Button> btnMore;
    std::weak_ptr<kit::Button> btnPlay;

private:
    static std::shared_ptr<kit::View> loadNib(const std::string& name, bool chooseLook);
    void showThumbnail(const MediaItem& item);
    void loadThumbnail(const std::string& imageUrl);
    void showMoreMenu(kit::Button& sender);
    void playClicked(kit::Button& sender);

    std::optional<MediaItem> m_currentMediaItem;
    kit::RequestToken m_thumbnailLoad;
};
