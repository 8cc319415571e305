// RecordRowActions: what the audio files list does with one row's file.
//
// The list owns one and hands it the row menu's rename, remove, edit and
// effects choices and the share button. Rename writes the new title (or the
// old one: the record's date becomes now either way) and scrolls the
// reloaded list to the top a second later; remove deletes the record and its
// file after a confirmation; the audio tools are pushed with the file; the
// share sheet offers the file, or the store address when the file is
// missing. Alerts, the sheet and the tools open over the screen it is given
// (held weakly); what changed in the list goes to its delegate, the list,
// held weakly. Alerts and sheets are bound weakly: once the list is gone
// their buttons do nothing. Main thread only.
#pragma once

#include "Core/DelayedBlocks.h"
#include "Core/MediaItem.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <string>

class AudioRecordItemViewCell;

class RecordRowActionsDelegate {
public:
    virtual ~RecordRowActionsDelegate() = default;
    // A record was renamed or removed: the list reads its records again.
    virtual void rowActionsDidChangeRecords() = 0;
    // A second after a rename: the list scrolls to its first row.
    virtual void rowActionsShowFirstRow() = 0;
};

class RecordRowActions : public std::enable_shared_from_this<RecordRowActions> {
public:
    // `screen`: where the alerts, the share sheet and the audio tools open.
    explicit RecordRowActions(std::weak_ptr<kit::ViewController> screen);

    std::weak_ptr<RecordRowActionsDelegate> delegate;

    void showRenameAlert(const MediaItem& item);
    void saveRename(kit::AlertController& alert, MediaItem item);
    void showRemoveConfirm(const MediaItem& item);
    void removeRecord(const MediaItem& item);
    // Pushes the audio tool with `toolIdentifier` of the "Vororovur" storyboard.
    void pushAudioTool(const std::string& toolIdentifier, const MediaItem& item);
    // The share sheet for the row's file, anchored on its cell on a pad.
    void share(const MediaItem& item, AudioRecordItemViewCell& cell);

private:
    void recordsChanged();

    std::weak_ptr<kit::ViewController> m_screen;
    DelayedBlocks m_delays; // work delayed for later, dropped with this object
    // The rename dialog on screen, whose text field the save reads.
    std::weak_ptr<kit::AlertController> m_renameAlert;
};
