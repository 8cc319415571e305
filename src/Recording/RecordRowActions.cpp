/*
 * Carries out rename, remove, share and the audio tools for one row, showing dialogs over a screen
 * it holds weakly. A dialog's button leads to saveRename or removeRecord, which write to the store
 * first and then call recordsChanged, so the delegate reads the new state. The object must be
 * owned by a shared_ptr before a dialog is opened, because the callbacks bind to it weakly. If the
 * screen is gone, nothing is presented or pushed; if the delegate is gone, the store is still
 * updated.
 */
#include "Recording/RecordRowActions.h"

#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/CoreDataModel.h"
#include "Core/QelCoreDataModel.h"
#include "Core/ShellOperations.h"
#include "Core/Utils.h"
#include "Recording/AudioFileReceiver.h"
#include "Recording/AudioRecordItemViewCell.h"
#include "Recording/AudioShareSheet.h"
#include "VorOrovur/MediaHelper/MediaHelper.h"
#include "kit/base/AppPaths.h"
#include "kit/base/Checks.h"
#include "kit/base/WeakBind.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Storyboard.h"
#include "kit/ui/TextField.h"

RecordRowActions::RecordRowActions(std::weak_ptr<kit::ViewController> screen)
    : m_screen(std::move(screen))
{
    KIT_ASSERT_MAIN_THREAD();
}

void RecordRowActions::recordsChanged()
{
    if (auto list = delegate.lock())
        list->rowActionsDidChangeRecords();
}

void RecordRowActions::pushAudioTool(const std::string& toolIdentifier, const MediaItem& item)
{
    auto tool = kit::Storyboard("Vororovur").instantiate(toolIdentifier);
    if (!tool)
        return;
    // The file is handed over before the push, as a copy of its own. A tool that is not an
    // AudioFileReceiver is pushed without it.
    if (auto receiver = std::dynamic_pointer_cast<AudioFileReceiver>(tool))
        receiver->receiveAudioFile(std::make_shared<MediaItem>(item), std::nullopt);
    auto screen = m_screen.lock();
    if (auto navigation = screen ? screen->navigationController() : nullptr)
        navigation->push(tool, true);
}

void RecordRowActions::showRenameAlert(const MediaItem& item)
{
    auto alert = kit::AlertController::make("Rename", "");
    alert->addTextField([title = item.title](kit::TextField& field) {
        field.setText(title);
        field.clearButtonMode = kit::TextFieldViewMode::Always;
    });
    // Held weakly, because the alert owns the Save action that comes back here for it. With a
    // second rename dialog this points to the newer one.
    m_renameAlert = alert;
    alert->addAction(kit::AlertAction::make("Cancel", kit::AlertAction::Style::Cancel,
        [](kit::AlertAction&) { AnaEvent::logEvent("cancel-rename-clicked"); }));
    alert->addAction(kit::AlertAction::make("Save", kit::AlertAction::Style::Default,
        kit::weakBind(*this, [item](RecordRowActions& self, kit::AlertAction&) {
            if (auto shown = self.m_renameAlert.lock())
                self.saveRename(*shown, item);
        })));
    if (auto screen = m_screen.lock())
        screen->present(alert, true);
}

void RecordRowActions::saveRename(kit::AlertController& alert, MediaItem item)
{
    const std::string text = alert.textFields().empty() ? std::string() : alert.textFields().front()->text();
    // An empty field or the file name leaves the title as it was; other text replaces it in this
    // local copy, which is then written.
    if (!text.empty() && text != item.fileName)
        item.title = text;
    // Written in every case: the record's date becomes now and it moves to the top.
    if (item.type == "download")
        CoreDataModel::shared().renameAudioRecordItem(item, "title");
    else
        QelCoreDataModel::shared().updateMediaItem(item, "title");
    recordsChanged();
    // Both the delay and the delegate can end before the second is over: the binding covers this
    // object, the lock covers the list.
    m_delays.add(Utils::delay(1.0, kit::weakBind(*this, [](RecordRowActions& self) {
        if (auto list = self.delegate.lock())
            list->rowActionsShowFirstRow();
    })));
    AnaEvent::logEvent("rename-save-clicked");
}

void RecordRowActions::showRemoveConfirm(const MediaItem& item)
{
    auto alert = kit::AlertController::make("Confirm", "Are you sure want to remove this record '" + item.title + "'");
    alert->addAction(kit::AlertAction::make("Cancel", kit::AlertAction::Style::Cancel,
        [](kit::AlertAction&) { AnaEvent::logEvent("confirm-remove-cancel-clicked"); }));
    alert->addAction(kit::AlertAction::make("Remove", kit::AlertAction::Style::Destructive,
        kit::weakBind(*this, [item](RecordRowActions& self, kit::AlertAction&) { self.removeRecord(item); })));
    if (auto screen = m_screen.lock())
        screen->present(alert, true);
}

void RecordRowActions::removeRecord(const MediaItem& item)
{
    // "download" records live in CoreDataModel and the others in QelCoreDataModel. saveRename
    // makes the same choice, so a new type has to be considered in both places.
    if (item.type == "download")
        CoreDataModel::shared().removeAudioRecordItem(item.mediaId);
    else
        QelCoreDataModel::shared().removeMediaItem(item.mediaId);
    sharedMediaHelper().removeRecordAudio(item.fileName, item);
    recordsChanged();
    AnaEvent::logEvent("confirm-remove-ok-clicked");
}

void RecordRowActions::share(const MediaItem& item, AudioRecordItemViewCell& cell)
{
    // The screen is locked for the whole call because the sheet function takes it by reference.
    auto screen = m_screen.lock();
    if (!screen)
        return;
    presentAudioShareSheet(*screen, kit::AppPaths::documentPath(item.fileName), item.title, cell.sharedView(), cell.frame(),
        { "record-files-shared-audio", "share-audio-error", "record-files-audio-share" });
}
