// AudioPlayerFileActions: the full audio player's actions on the current
// item's file.
//
// The player screen owns one and hands it its controls' download and share
// buttons. A download stores the sound in Documents with its record and its
// waveform picture and marks the item downloaded; a second tap removes the
// download by the name it was stored under. Share hands the downloaded file
// to the share sheet, or asks for a download first (and then shares once it
// has finished). The download button of a local file, a live stream, or
// with downloads switched off asks for a store rating instead. Answers are
// bound weakly and name the item they were asked for: a failed download
// stops its indicator and says so, and an answer for an item no longer
// shown leaves the controls alone. The screen is its delegate, held weakly:
// the actions read the item it shows and tell it what its controls show
// and which sheet to present. Main thread only.
#pragma once

#include "Core/RadioItem.h"
#include "kit/ui/ActivityViewController.h"

#include <memory>
#include <optional>
#include <string>

class AudioPlayerFileActionsDelegate {
public:
    virtual ~AudioPlayerFileActionsDelegate() = default;
    // The item the screen shows, and whether it plays a file of the app's list.
    virtual const std::optional<RadioItem>& fileActionsItem() const = 0;
    virtual bool fileActionsPlaysMediaFile() const = 0;
    // The controls' download button: busy while a download runs, marked while the item is stored.
    virtual void fileActionsShowDownloading(bool busy) = 0;
    virtual void fileActionsShowDownloaded(bool stored) = 0;
    // Shows the share sheet over the screen (anchored at the controls on a pad).
    virtual void fileActionsPresentShareSheet(const std::shared_ptr<kit::ActivityViewController>& sheet) = 0;
};

class AudioPlayerFileActions : public std::enable_shared_from_this<AudioPlayerFileActions> {
public:
    AudioPlayerFileActions();

    std::weak_ptr<AudioPlayerFileActionsDelegate> delegate;

    // The download button.
    void didSelectedOnDownload();
    // Downloads the screen's item, or removes its download.
    void toggleDownload();
    void didDownloadSound(const RadioItem& item, const std::string& fileName);
    void didDownloadFail(const RadioItem& item);
    void didRemoveSound(const RadioItem& item);

    // The share button: shares the screen's own item.
    void didSelectedOnShare();
    void showDownloadFirstAlert();
    void shareAudio(const std::optional<std::string>& url);
    // A share waits for the download it asked for.
    bool isShouldShowShare() const { return m_isShouldShowShare; }

private:
    // The screen's item (none once the screen is gone).
    std::optional<RadioItem> shownItem() const;
    void showDownloading(bool busy);
    void showDownloaded(bool stored);
    bool m_isShouldShowShare = false;
};
