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
#include "Recording/RecordListVC.h"
#include "VorOrovur/MediaHelper/MediaHelper.h"
#include "kit/base/AppPaths.h"
#include "kit/base/Checks.h"
#include "kit/base/WeakBind.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Storyboard.h"
#include "kit/ui/TextField.h"

RecordRowActions::RecordRowActions(RecordListVC& list)
    : m_list(list)
{
    KIT_ASSERT_MAIN_THREAD();
}

void RecordRowActions::pushAudioTool(const std::string& toolIdentifier, const MediaItem& item)
{
    auto tool = kit::Storyboard("Vororovur").instantiate(toolIdentifier);
    if (!tool)
        return;
    if (auto receiver = std::dynamic_pointer_cast<AudioFileReceiver>(tool))
        receiver->receiveAudioFile(std::make_shared<MediaItem>(item), std::nullopt);
    if (auto navigation = m_list.navigationController())
        navigation->push(tool, true);
}

void RecordRowActions::showRenameAlert(const MediaItem& item)
{
    auto alert = kit::AlertController::make("Rename", "");
    alert->addTextField([title = item.title](kit::TextField& field) {
        field.setText(title);
        field.clearButtonMode = kit::TextFieldViewMode::Always;
    });
    m_renameAlert = alert;
    alert->addAction(kit::AlertAction::make("Cancel", kit::AlertAction::Style::Cancel,
        [](kit::AlertAction&) { AnaEvent::logEvent("cancel-rename-clicked"); }));
    alert->addAction(kit::AlertAction::make("Save", kit::AlertAction::Style::Default,
        kit::weakBind(*this, [item](RecordRowActions& self, kit::AlertAction&) {
            if (auto shown = self.m_renameAlert.lock())
                self.saveRename(*shown, item);
        })));
    m_list.present(alert, true);
}

void RecordRowActions::saveRename(kit::AlertController& alert, MediaItem item)
{
    const std::string text = alert.textFields().empty() ? std::string() : alert.textFields().front()->text();
    if (!text.empty() && text != item.fileName)
        item.title = text;
    // Written in every case: the record's date becomes now and it moves to the top.
    if (item.type == "download")
        CoreDataModel::shared().renameAudioRecordItem(item, "title");
    else
        QelCoreDataModel::shared().updateMediaItem(item, "title");
    m_list.loadData();
    m_delays.add(Utils::delay(1.0, kit::weakBind(*this, [](RecordRowActions& self) { self.scrollToTop(); })));
    AnaEvent::logEvent("rename-save-clicked");
}

void RecordRowActions::scrollToTop()
{
    if (auto table = m_list.tblData(); table && !m_list.recordItems().empty())
        table->scrollToRow(kit::IndexPath::forRow(0, 0), kit::TableViewScrollPosition::Top, true);
}

void RecordRowActions::showRemoveConfirm(const MediaItem& item)
{
    auto alert = kit::AlertController::make("Confirm", "Are you sure want to remove this record '" + item.title + "'");
    alert->addAction(kit::AlertAction::make("Cancel", kit::AlertAction::Style::Cancel,
        [](kit::AlertAction&) { AnaEvent::logEvent("confirm-remove-cancel-clicked"); }));
    alert->addAction(kit::AlertAction::make("Remove", kit::AlertAction::Style::Destructive,
        kit::weakBind(*this, [item](RecordRowActions& self, kit::AlertAction&) { self.removeRecord(item); })));
    m_list.present(alert, true);
}

void RecordRowActions::removeRecord(const MediaItem& item)
{
    if (item.type == "download")
        CoreDataModel::shared().removeAudioRecordItem(item.mediaId);
    else
        QelCoreDataModel::shared().removeMediaItem(item.mediaId);
    sharedMediaHelper().removeRecordAudio(item.fileName, item);
    m_list.loadData();
    AnaEvent::logEvent("confirm-remove-ok-clicked");
}

void RecordRowActions::share(const MediaItem& item, AudioRecordItemViewCell& cell)
{
    presentAudioShareSheet(m_list, kit::AppPaths::documentPath(item.fileName), item.title, cell.sharedView(), cell.frame(),
        { "record-files-shared-audio", "share-audio-error", "record-files-audio-share" });
}
