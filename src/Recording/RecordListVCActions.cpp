// The audio files list: what it does with one row (the menu's actions,
// share, rename, remove) and the import of a picked file.
#include "Recording/RecordListVC.h"

#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/CoreDataModel.h"
#include "Core/MediaPlaylistKey.h"
#include "Core/ShellOperations.h"
#include "Core/QelCoreDataModel.h"
#include "Core/Utils.h"
#include "Recording/AudioFileReceiver.h"
#include "VorOrovur/MediaHelper/MediaHelper.h"
#include "kit/base/AppPaths.h"
#include "kit/base/Queue.h"
#include "kit/base/WeakBind.h"
#include "kit/media/Asset.h"
#include "kit/media/WaveformImageRenderer.h"
#include "kit/ui/ActivityViewController.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Storyboard.h"
#include "kit/ui/TextField.h"

#include <cmath>
#include <iostream>

// The list is a function-local static, built on the first call and returned by reference from then
// on. The entries are uniform type identifiers, and openDocumentPicker passes them on as the
// picker's filter.
const std::vector<std::string>& RecordListVC::importDocumentTypes()
{
    static const std::vector<std::string> types = { "public.audio", "public.mp3", "public.mpeg-4-audio",
        "com.apple.protected-mpeg-4-audio", "public.aifc-audio", "com.apple.coreaudio-format", "public.aiff-audio" };
    return types;
}

// Routes the row menu's choice by its type string. An empty item, or a type with no branch here,
// ends without any effect.
void RecordListVC::didSelectedMoreAction(const std::optional<MediaItem>& item, const std::string& type)
{
    if (!item)
        return;
    if (type == "listen") {
        if (CMSConfig::settings().isEnableLogo)
            presentMediaPlayer(*item);
        else
            openRecordDetail(*item, false, false);
    } else if (type == "note") {
        if (item->type == "download")
            Utils::showToastWithType("Can't take note for this audio.", 2, 3);
        else
            openRecordDetail(*item, false, true);
    } else if (type == "rename") {
        showRenameAlert(*item);
    } else if (type == "edit") {
        pushAudioTool("SoundEditorVC", *item);
    } else if (type == "effect") {
        pushAudioTool("PlaySoundsViewController", *item);
    } else if (type == "remove") {
        // The device's own sounds are not ours to remove.
        if (!item->fileURL)
            showRemoveConfirm(*item);
    }
}

// The tool gets its file before it is pushed, so the file is there by the time the tool comes on
// screen. It receives a shared copy of the item, which keeps its changes away from the list's row.
// An identifier the storyboard cannot make pushes nothing; a tool that is not an AudioFileReceiver
// is still pushed, but without a file.
void RecordListVC::pushAudioTool(const std::string& toolIdentifier, const MediaItem& item)
{
    auto tool = kit::Storyboard("Vororovur").instantiate(toolIdentifier);
    if (!tool)
        return;
    if (auto receiver = std::dynamic_pointer_cast<AudioFileReceiver>(tool))
        receiver->receiveAudioFile(std::make_shared<MediaItem>(item), std::nullopt);
    if (auto navigation = navigationController())
        navigation->push(tool, true);
}

void RecordListVC::showRenameAlert(const MediaItem& item)
{
    auto alert = kit::AlertController::make("Rename", "");
    alert->addTextField([title = item.title](kit::TextField& field) {
        field.setText(title);
        field.clearButtonMode = kit::TextFieldViewMode::Always;
    });
    // The alert owns its actions, so an action that held the alert strongly would keep both alive
    // for good. The weak pointer breaks that circle and is locked only when Save is tapped, to
    // read the text field.
    std::weak_ptr<kit::AlertController> weakAlert = alert;
    alert->addAction(kit::AlertAction::make("Cancel", kit::AlertAction::Style::Cancel,
        [](kit::AlertAction&) { AnaEvent::logEvent("cancel-rename-clicked"); }));
    alert->addAction(kit::AlertAction::make("Save", kit::AlertAction::Style::Default,
        kit::weakBind(weakSelf(), [weakAlert, item](RecordListVC& self, kit::AlertAction&) {
            if (auto shown = weakAlert.lock())
                self.saveRename(*shown, item);
        })));
    present(alert, true);
}

void RecordListVC::saveRename(kit::AlertController& alert, MediaItem item)
{
    const std::string text = alert.textFields().empty() ? std::string() : alert.textFields().front()->text();
    // The old title stays when the field is empty or holds the file name. With title "Talk" and
    // file name "a1.m4a", typing "Lecture" stores "Lecture", while an empty field or "a1.m4a"
    // stores "Talk" again.
    if (!text.empty() && text != item.fileName)
        item.title = text;
    // Written in every case: the record's date becomes now and it moves to the top.
    if (item.type == "download")
        CoreDataModel::shared().renameAudioRecordItem(item, "title");
    else
        QelCoreDataModel::shared().updateMediaItem(item, "title");
    // The reload has to follow the write, or the rows would still show the old title. The scroll
    // comes a second later and is bound weakly, so a list closed in the meantime is not touched.
    loadData();
    m_delays.add(Utils::delay(1.0, kit::weakBind(weakSelf(), [](RecordListVC& self) { self.scrollToTop(); })));
    AnaEvent::logEvent("rename-save-clicked");
}

void RecordListVC::scrollToTop()
{
    // Row 0 must exist before it can be scrolled to, and the records may have gone in the second
    // since the rename.
    if (auto table = tblData(); table && !m_recordItems.empty())
        table->scrollToRow(kit::IndexPath::forRow(0, 0), kit::TableViewScrollPosition::Top, true);
}

void RecordListVC::showRemoveConfirm(const MediaItem& item)
{
    auto alert = kit::AlertController::make("Confirm", "Are you sure want to remove this record '" + item.title + "'");
    alert->addAction(kit::AlertAction::make("Cancel", kit::AlertAction::Style::Cancel,
        [](kit::AlertAction&) { AnaEvent::logEvent("confirm-remove-cancel-clicked"); }));
    alert->addAction(kit::AlertAction::make("Remove", kit::AlertAction::Style::Destructive,
        kit::weakBind(weakSelf(), [item](RecordListVC& self, kit::AlertAction&) { self.removeRecord(item); })));
    present(alert, true);
}

void RecordListVC::removeRecord(const MediaItem& item)
{
    // The type decides which store holds the record: "download" means CoreDataModel, anything else
    // QelCoreDataModel. saveRename splits the same way, and the two must agree. The record goes
    // before the reload, so loadData no longer finds it.
    if (item.type == "download")
        CoreDataModel::shared().removeAudioRecordItem(item.mediaId);
    else
        QelCoreDataModel::shared().removeMediaItem(item.mediaId);
    sharedMediaHelper().removeRecordAudio(item.fileName, item);
    loadData();
    AnaEvent::logEvent("confirm-remove-ok-clicked");
}

void RecordListVC::didSelectedShare(const std::optional<MediaItem>& item, AudioRecordItemViewCell& cell)
{
    if (!item)
        return;
    std::vector<kit::ActivityItem> items;
    if (auto url = kit::AppPaths::documentPath(item->fileName))
        items.push_back(kit::ActivityItem::makeFile(url->string()));
    else if (!CMSConfig::settings().itunesURL.empty())
        items.push_back(kit::ActivityItem::makeURL(CMSConfig::settings().itunesURL));
    auto sheet = std::make_shared<kit::ActivityViewController>(std::move(items));
    sheet->subject = item->title;
    if (isIPad()) {
        sheet->modalPresentationStyle = kit::ModalPresentationStyle::Popover;
        sheet->popoverPresentation.sourceView = cell.sharedView();
        sheet->popoverPresentation.sourceRect = cell.frame();
    }
    // The banner is hidden and the navigation bar appearance shown while the sheet is up. The
    // completion below turns both back, so a change on one side needs its match on the other.
    ShellOperations::shared().bannerHidden(true);
    kit::NavigationBarAppearance::global().hidden = false;
    sheet->setCompletion(kit::weakBind(weakSelf(),
        [](RecordListVC& self, std::optional<std::string> type, bool completed, std::optional<std::string> error) {
            kit::NavigationBarAppearance::global().hidden = true;
            if (auto navigation = self.navigationController())
                navigation->setNavigationBarHidden(true, false);
            // An error is looked at before `completed`, and a sheet closed without a choice logs
            // nothing. With type "mail" and completed true the event is
            // "record-files-shared-audio-mail"; without a type the suffix is left out.
            if (error)
                AnaEvent::logEvent("share-audio-error");
            else if (completed)
                AnaEvent::logEvent(type ? "record-files-shared-audio-" + *type : std::string("record-files-shared-audio"));
            ShellOperations::shared().bannerHidden(false);
        }));
    // The sheet closes itself on a tap outside its card.
    present(sheet, true);
    AnaEvent::logEvent("record-files-audio-share");
}

void RecordListVC::dismissAlertController()
{
    ShellOperations::shared().bannerHidden(!CMSConfig::settings().admob.isEnableBanner);
    dismiss(true);
}

void RecordListVC::btnImport_Clicked()
{
    openDocumentPicker();
    AnaEvent::logEvent("RecordListImport_Clicked");
}

void RecordListVC::didClickedNoDataButton()
{
    openDocumentPicker();
    AnaEvent::logEvent("RecordListImport-Nodata-Clicked");
}

// Both import buttons end here and differ only in the event they log. The answer arrives later in
// documentPickerDidPick, so the delegate is set before the picker is presented.
void RecordListVC::openDocumentPicker()
{
    auto picker = std::make_shared<kit::DocumentPickerViewController>(importDocumentTypes(),
        kit::DocumentPickerViewController::Mode::Import);
    picker->setDelegate(sharedAs<kit::DocumentPickerDelegate>());
    picker->modalPresentationStyle = kit::ModalPresentationStyle::FormSheet;
    present(picker, true);
}

void RecordListVC::documentPickerDidPick(kit::DocumentPickerViewController&, const std::vector<std::string>& paths)
{
    importPickedFile(paths);
}

void RecordListVC::importPickedFile(const std::vector<std::string>& paths)
{
    if (paths.empty())
        return;
    const std::filesystem::path picked = paths.front();
    std::cout << "import result : " << picked.string() << std::endl;
    // One random string serves twice: saveAudioFile gets it as the prefix, and didSaveImportedFile
    // takes it as the record's mediaId, under which the waveform image is saved too.
    const std::string prefix = Utils::randomString(5);
    const std::string name = picked.filename().string();
    auto weak = weakSelf();
    sharedMediaHelper().saveAudioFile(picked, name, prefix,
        [weak, prefix, name, picked](bool success, std::optional<std::filesystem::path> url) {
            // The result is handled on the main queue because it changes the list and shows
            // toasts. The block copies its values and locks the weak pointer only when it runs, so
            // a list closed during the save is left alone.
            kit::mainQueue().async([weak, success, url, prefix, name, picked] {
                if (auto self = weak.lock())
                    self->didSaveImportedFile(success, url, prefix, name, picked);
            });
        });
}

void RecordListVC::didSaveImportedFile(bool success, const std::optional<std::filesystem::path>& url,
    const std::string& mediaId, const std::string& name, const std::filesystem::path& picked)
{
    if (!success) {
        AnaEvent::logEvent("record-list-imported-save-audio-error");
        Utils::showToastWithType("Can not save this file", 3, 3);
        return;
    }
    if (!url)
        return;
    const double seconds = kit::Asset::make(url->string())->duration().seconds();
    // An import is always an imported file under its own name, wherever the
    // list was opened from, so it lists under "imported".
    PlaylistItem playlist;
    playlist.title = "Imported Audio";
    playlist.type = "imported";
    MediaItem item;
    item.mediaId = mediaId;
    // fileName is the name of the saved copy, by which sharing and removing find the file later;
    // title keeps the picked file's own name for display.
    item.fileName = url->filename().string();
    item.title = name;
    item.type = "imported";
    item.playlistId = mediaPlaylistKey(importedDefaultsKey, playlist);
    // A length that cannot be determined may come back as a value that is not finite, and
    // converting that to an integer is undefined, so 0 is stored instead. Fractions are cut off:
    // 187.9 seconds becomes 187.
    item.duration = std::isfinite(seconds) ? static_cast<long long>(seconds) : 0;
    const auto bytes = sharedMediaHelper().fileSize(picked);
    item.fileSize = bytes;
    item.fileSizeText = MediaHelper::fileSizeText(bytes);
    QelCoreDataModel::shared().addMediaItem(item);
    saveWaveformThumbnail(*url, mediaId);
    ShellOperations::shared().importDone();
    Utils::showToast("Import audio file successful!");
    // Switches to the first segment of type "imported" and reloads once, after the record has been
    // stored, so the new file can appear. Without such a segment the list stays as it is.
    const auto& items = segmentItems();
    for (size_t index = 0; index < items.size(); ++index) {
        if (items[index].type != "imported")
            continue;
        selectSegment(index);
        loadData();
        break;
    }
    AnaEvent::logEvent("record-list-imported-audio-file-success");
}

void RecordListVC::saveWaveformThumbnail(const std::filesystem::path& url, const std::string& mediaId)
{
    const auto& theme = CMSConfig::settings().themeStyle;
    if (!theme.highlightColor || !theme.bgColorNavigationBar)
        return;
    kit::WaveformImageRenderer::Configuration configuration;
    configuration.size = { screenBounds().width() - 10, 70 };
    configuration.waveColor = *theme.highlightColor;
    configuration.backgroundColor = *theme.bgColorNavigationBar;
    configuration.scale = kit::Screen::main().scale();
    // The callback captures the id and nothing of the list, so rendering may end after the list
    // has closed. A render that gives no image saves nothing, and the record stays without a
    // thumbnail.
    kit::WaveformImageRenderer::render(url.string(), configuration,
        [mediaId](kit::ImagePtr image) {
            if (image)
                sharedMediaHelper().saveImage(*image, mediaId);
        },
        kit::sharedGlobalQueue());
}
