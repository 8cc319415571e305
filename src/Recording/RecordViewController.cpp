/*
 * Runs the record screen from a finished take to a stored record and its action menu. The panel
 * reports a take to didFinishVoiceRecord, the save dialog asks for a name, saveRecord copies the
 * file, and didSaveRecord stores the record and shows the menu. Three fields decide what the menu
 * can do: m_recordingAudioURL is the file at hand, m_currentMediaItem the stored record, and
 * m_recordFileName the title it was saved under. Saving sets them and removing that record clears
 * them, so they must change together. Layout gives up space above the menu when the screen is too
 * low.
 */
#include "Recording/RecordViewController.h"

#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/MediaPlaylistKey.h"
#include "Core/QelCoreDataModel.h"
#include "Core/QelUtils.h"
#include "Core/ShellOperations.h"
#include "Core/StoreContainer.h"
#include "Core/Utils.h"
#include "Recording/AudioFileReceiver.h"
#include "Recording/AudioShareSheet.h"
#include "Recording/RecordDetailVC.h"
#include "Views/AppFont.h"
#include "Views/NibParts.h"
#include "VorOrovur/MediaHelper/AudioManager.h"
#include "VorOrovur/MediaHelper/MediaHelper.h"
#include "VorOrovur/MediaHelper/WaveformPicture.h"
#include "kit/base/Log.h"
#include "kit/base/WeakBind.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Storyboard.h"
#include "kit/ui/TextField.h"

#include <algorithm>

void RecordViewController::registerScene()
{
    kit::Storyboard::registerClass<RecordViewController>(storyboardName, identifier);
}

std::shared_ptr<RecordViewController> RecordViewController::instantiate()
{
    kit::Storyboard storyboard(storyboardName);
    // The scene is registered on first use, so callers need no setup of their own. If the
    // storyboard still makes nothing, a plain controller is returned, and the result is not null.
    if (!storyboard.has(identifier))
        registerScene();
    if (auto made = storyboard.instantiate<RecordViewController>(identifier))
        return made;
    return std::make_shared<RecordViewController>();
}

std::weak_ptr<RecordViewController> RecordViewController::weakSelf()
{
    // A failed cast gives an empty weak pointer, and callbacks bound to it then do not run.
    return std::dynamic_pointer_cast<RecordViewController>(sharedController());
}

long long RecordViewController::storedDuration(int64_t counted)
{
    // Counts above 2 are stored one lower, smaller ones as they are: 10 becomes 9, 3 becomes 2,
    // and 2 stays 2.
    return counted > 2 ? counted - 1 : counted;
}

void RecordViewController::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    // isShowBack and sectionItem are read here once, so whoever opens the screen sets them before
    // its view loads; later changes do not reach the header.
    if (auto header = headerView()) {
        if (auto back = header->btnBack())
            back->setHidden(!isShowBack);
        if (auto title = header->lblHeaderTitle())
            title->setText(sectionItem ? sectionItem->title : "Audio Record");
    }
    if (auto menu = btnMenu())
        menu->setHidden(isShowBack);
    auto self = std::dynamic_pointer_cast<RecordViewController>(sharedController());
    if (auto panel = recordView())
        panel->delegate = self;
    const double screenHeight = kit::Screen::main().bounds().height();
    // Heights from 600 to 800 keep the fields' initial values. A screen of 568 gets the short
    // panel, one of 844 gets a panel of 450 with a gap of 50 above the menu. viewDidLayoutSubviews
    // may still reduce both.
    if (screenHeight < 600) {
        m_recordViewHeight = shortRecordViewHeight;
    } else if (screenHeight > 800) {
        m_recordViewHeight = 450;
        m_recordMenuViewPadding = 50;
    }
    setMenuShown(false);
    if (auto menu = voiceRecordMenuEditorView()) {
        menu->delegate = self;
        menu->layer().cornerRadius = 5;
        menu->setClipsToBounds(true);
        menu->setBackgroundColor(CMSConfig::settings().themeStyle.bgColor);
        menu->setMenuItems(SoundMenuEditorView::recordMenuItems());
    }
    if (auto size = lblFileSize(); size && CMSConfig::settings().themeStyle.textColor)
        size->setTextColor(*CMSConfig::settings().themeStyle.textColor);
}

void RecordViewController::viewWillAppear(bool animated)
{
    kit::ViewController::viewWillAppear(animated);
    // Hidden again on each appearance, as another screen may have shown the bar in the meantime.
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, false);
}

void RecordViewController::viewDidAppear(bool animated)
{
    kit::ViewController::viewDidAppear(animated);
    ShellOperations::shared().interstitialGate();
    ShellOperations::shared().trackScreen("voice-record", "open");
}

void RecordViewController::viewDidDisappear(bool animated)
{
    kit::ViewController::viewDidDisappear(animated);
    // Playback ends whenever the screen is left, which includes pushing one of the audio tools or
    // the note screen over it.
    if (auto panel = recordView(); panel && panel->waveFromPlayerView)
        panel->waveFromPlayerView->stop();
}

void RecordViewController::setMenuShown(bool shown)
{
    if (auto menu = voiceRecordMenuEditorView())
        menu->setHidden(!shown);
    if (auto size = lblFileSize())
        size->setHidden(!shown);
}

void RecordViewController::didSelectedRecordAction(bool isRecording)
{
    // The start of a recording hides the menu, but its end does not bring it back. That happens
    // once the save dialog is cancelled or the save has been tried.
    if (isRecording)
        setMenuShown(false);
}

void RecordViewController::didFinishVoiceRecord(const std::filesystem::path& url, int64_t duration)
{
    m_recordingAudioURL = url;
    m_audioDuration = duration;
    showSaveAlert(url, QelUtils::currentDateString(), duration);
}

void RecordViewController::showSaveAlert(const std::filesystem::path& url, const std::string& defaultName,
    int64_t duration)
{
    auto alert = kit::AlertController::make("Save Record File", "");
    alert->addTextField([defaultName](kit::TextField& field) {
        field.setText(defaultName);
        field.clearButtonMode = kit::TextFieldViewMode::Always;
    });
    alert->addAction(kit::AlertAction::make("Cancel", kit::AlertAction::Style::Cancel,
        kit::weakBind(weakSelf(), [url](RecordViewController& self, kit::AlertAction&) {
            // Cancel does not discard the take: its size and the menu appear, and the save item is
            // switched on so that menuSave can open this dialog again.
            self.showTakeSize(url);
            self.setMenuShown(true);
            if (auto menu = self.voiceRecordMenuEditorView())
                menu->updateSaveItem(true);
            AnaEvent::logEvent("cancel-file-record-clicked");
        })));
    // Two weak bindings are nested here. This one lets the screen go while the dialog is open, and
    // the one around the Save action keeps the alert from owning itself through its own button.
    auto save = kit::weakBind(weakSelf(), [url, duration](RecordViewController& self, const std::string& name) {
        self.saveRecord(url, name, duration);
    });
    // The alert reads its own field; it is alive while its button is tapped.
    alert->addAction(kit::AlertAction::make("Save", kit::AlertAction::Style::Default,
        kit::weakBind(alert, [save, defaultName](kit::AlertController& shown, kit::AlertAction&) mutable {
            // An emptied field falls back to the suggested name, so a record is not saved without
            // a title.
            std::string name = defaultName;
            if (!shown.textFields().empty() && !shown.textFields().front()->text().empty())
                name = shown.textFields().front()->text();
            save(name);
        })));
    present(alert, true);
}

std::string RecordViewController::takeFileName() const
{
    auto view = recordView();
    return view ? view->fileName : std::string();
}

void RecordViewController::saveRecord(const std::filesystem::path& url, const std::string& name, int64_t duration)
{
    AnaEvent::logEvent("save-record-clicked");
    // The id is both the record's key and part of the file name, which keeps two takes with the
    // same title apart. With name "Talk" and id "aB3xZ" the file is "Talk-aB3xZ.m4a", while the
    // title stays "Talk".
    const std::string mediaId = Utils::randomString(5);
    const std::string fileName = Utils::sanitizeFileName(name) + "-" + mediaId + ".m4a";
    AudioManager::saveAudio(url, fileName,
        [this, url, name, mediaId, fileName, duration](bool success, std::optional<std::filesystem::path> copy) {
            // saveAudio answers before it returns, so the screen is still here.
            didSaveRecord(success, copy, url, name, mediaId, fileName, duration);
        });
}

// `url` is the saved copy and `take` the file it was made from. The order matters: the record is
// stored first, the take is deleted only after that, and the fields and the panel are then moved
// over to the copy.
void RecordViewController::didSaveRecord(bool success, const std::optional<std::filesystem::path>& url,
    const std::filesystem::path& take, const std::string& name, const std::string& mediaId,
    const std::string& fileName, int64_t duration)
{
    // The copy counts only once the store holds its record: a copy the store
    // refused is taken back, and the take stays to be saved again.
    std::shared_ptr<MediaItem> item;
    if (success && url) {
        item = storeRecordMediaItem(mediaId, name, fileName, storedDuration(duration), *url);
        if (!item) {
            // The error_code overload does not throw, so a copy that cannot be deleted does not
            // stop the error handling below.
            std::error_code ignored;
            std::filesystem::remove(*url, ignored);
        }
    }
    if (!success || (url && !item)) {
        // Reached when the copying failed or the store refused the record. The fields are left
        // untouched and the screen returns to the state after Cancel, with the save item on, so
        // the user can try again.
        AnaEvent::logEvent("save-record-error");
        Utils::showToastWithType("Can not save this file", 3, 3);
        showTakeSize(take);
        setMenuShown(true);
        if (auto menu = voiceRecordMenuEditorView())
            menu->updateSaveItem(true);
        return;
    }
    // The take itself is scratch: once saved, the copy is the only file.
    if (url && take.filename() == takeFileName()) {
        // The file name must match the panel's current take, so a save made from some other file
        // leaves that file in place. A failed deletion is ignored, because the record already has
        // its own copy.
        std::error_code ignored;
        std::filesystem::remove(take, ignored);
    }
    KIT_LOG_INFO() << "save audio url = " << (url ? url->string() : std::string());
    m_recordFileName = name;
    setMenuShown(true);
    if (auto menu = voiceRecordMenuEditorView())
        menu->updateSaveItem(false);
    if (url) {
        // The item is moved into the field here, so `item` is empty below and the later lines read
        // m_currentMediaItem.
        m_currentMediaItem = std::move(item);
        saveWaveformPicture(*url, mediaId);
        // From now on sharing works on the copy, and so does the panel once it has been told.
        // Leaving the old path here would point them at a deleted file.
        m_recordingAudioURL = url;
        // The take's scratch file is gone: the panel plays the copy.
        if (auto panel = recordView())
            panel->takeSaved(*url);
    }
    if (m_currentMediaItem && m_currentMediaItem->fileSizeText)
        if (auto size = lblFileSize())
            size->setText(*m_currentMediaItem->fileSizeText);
    Utils::showToast("Save record file successful!");
    ReloadFlags::shared().isShouldReload = true;
    if (CMSConfig::settings().isEnableShowTabbar)
        ShellOperations::shared().tabBadge(std::string("1"), "RecordListVC");
    AnaEvent::logEvent("saved-record-success");
}

void RecordViewController::showTakeSize(const std::filesystem::path& take)
{
    // The size shown with the menu is the unsaved take's, not the last saved one's.
    if (auto size = lblFileSize())
        size->setText(MediaHelper::fileSizeText(sharedMediaHelper().fileSize(take)));
}

// Fills in a record for a file that must already be in place, as its size is read from disk. A
// null result means the store did not take it, and didSaveRecord answers that by deleting the
// copy.
std::shared_ptr<MediaItem> RecordViewController::storeRecordMediaItem(const std::string& mediaId,
    const std::string& title, const std::string& fileName, long long seconds, const std::filesystem::path& path)
{
    PlaylistItem playlist;
    playlist.title = "Voice Records";
    auto item = std::make_shared<MediaItem>();
    item->mediaId = mediaId;
    item->title = title;
    item->fileName = fileName;
    // The playlist is a local value that only feeds mediaPlaylistKey.
    item->playlistId = mediaPlaylistKey(playlistDefaultsKey, playlist);
    item->duration = seconds;
    item->type = "record";
    const auto bytes = sharedMediaHelper().fileSize(path);
    item->fileSize = bytes;
    item->fileSizeText = MediaHelper::fileSizeText(bytes);
    if (!QelCoreDataModel::shared().addMediaItem(*item))
        return nullptr;
    return item;
}

// One table ties each menu type to its method, and both answersMenuType and didSelectedMenuItem
// read it, so the two cannot disagree about which types are known. A new menu entry needs a row
// here, or a tap on it is ignored. The table is static and holds member pointers, not a screen, so
// all instances can share it.
const std::vector<RecordViewController::MenuAction>& RecordViewController::menuActions()
{
    static const std::vector<MenuAction> actions = {
        { "edit", &RecordViewController::openSoundEditor },
        { "share", &RecordViewController::menuShare },
        { "note", &RecordViewController::openRecordNote },
        { "remove", &RecordViewController::menuRemove },
        { "totext", &RecordViewController::menuNothing },
        { "effect", &RecordViewController::openVoiceChanger },
        { "save", &RecordViewController::menuSave },
    };
    return actions;
}

bool RecordViewController::answersMenuType(const std::string& type)
{
    for (const auto& action : menuActions())
        if (type == action.type)
            return true;
    return false;
}

void RecordViewController::didSelectedMenuItem(const std::shared_ptr<PlaylistItem>& item)
{
    if (!item)
        return;
    // The first row with the item's type is run on this screen and ends the search.
    for (const auto& action : menuActions())
        if (item->type == action.type)
            return (this->*action.run)();
}

void RecordViewController::menuShare()
{
    // The name is set by a save and cleared by a removal, so before the first save there is
    // nothing to share. It is the title the user gave, not the name of the file on disk.
    if (m_recordFileName)
        shareRecord(m_recordingAudioURL, *m_recordFileName);
}

void RecordViewController::menuRemove()
{
    if (m_currentMediaItem)
        confirmRemove(m_currentMediaItem);
}

void RecordViewController::menuSave()
{
    // Offers a new date-based name on each call, not the one typed into a dialog that was
    // cancelled. The duration is still the counted one; storedDuration adjusts it only when the
    // record is written.
    if (m_recordingAudioURL)
        showSaveAlert(*m_recordingAudioURL, QelUtils::currentDateString(), m_audioDuration);
}

void RecordViewController::pushAudioTool(const std::string& toolIdentifier)
{
    if (!m_currentMediaItem && !m_recordingAudioURL)
        return;
    auto tool = kit::Storyboard("Vororovur").instantiate(toolIdentifier);
    if (!tool)
        return;
    // The tool receives exactly one of the two: the stored record where there is one, otherwise
    // just the path of the unsaved file. The guard above makes sure that the path exists in the
    // second case. The record is shared, not copied, so the tool's changes to it show up here too.
    if (auto receiver = std::dynamic_pointer_cast<AudioFileReceiver>(tool)) {
        if (m_currentMediaItem)
            receiver->receiveAudioFile(m_currentMediaItem, std::nullopt);
        else
            receiver->receiveAudioFile(nullptr, m_recordingAudioURL);
    }
    if (auto navigation = navigationController())
        navigation->push(tool, true);
}

void RecordViewController::openSoundEditor()
{
    pushAudioTool("SoundEditorVC");
}

void RecordViewController::openVoiceChanger()
{
    pushAudioTool("PlaySoundsViewController");
}

void RecordViewController::openRecordNote()
{
    // A note needs a stored record to belong to. With one, the detail screen opens and asks for
    // the keyboard; without one, the user is told to save first.
    if (m_currentMediaItem) {
        auto detail = RecordDetailVC::instantiate();
        detail->mediaItem = m_currentMediaItem;
        detail->isShouldShowKeyboard = true;
        if (auto navigation = navigationController())
            navigation->push(detail, true);
        return;
    }
    auto alert = kit::AlertController::make("Recording Note",
        "This recording has not saved yet. Please save then take a note later.");
    alert->addAction(kit::AlertAction::make("OK", kit::AlertAction::Style::Cancel,
        [](kit::AlertAction&) { AnaEvent::logEvent("confirm-note-not-save-clicked"); }));
    present(alert, true);
}

void RecordViewController::confirmRemove(const std::shared_ptr<MediaItem>& item)
{
    auto alert = kit::AlertController::make("Confirm", "Are you sure want to remove this record '" + item->title + "'");
    alert->addAction(kit::AlertAction::make("Cancel", kit::AlertAction::Style::Cancel,
        [](kit::AlertAction&) { AnaEvent::logEvent("confirm-remove-cancel-clicked"); }));
    // The shared pointer is captured, so the item stays alive for as long as the dialog does and
    // can be compared with the current one in removeRecord.
    alert->addAction(kit::AlertAction::make("Remove", kit::AlertAction::Style::Destructive,
        kit::weakBind(weakSelf(), [item](RecordViewController& self, kit::AlertAction&) { self.removeRecord(item); })));
    present(alert, true);
}

void RecordViewController::removeRecord(const std::shared_ptr<MediaItem>& item)
{
    // The id and the file name are both read from the item, which the caller's pointer keeps alive
    // even when the current item is reset further down.
    QelCoreDataModel::shared().removeMediaItem(item->mediaId);
    sharedMediaHelper().removeRecordAudio(item->fileName, *item);
    setMenuShown(false);
    if (auto panel = recordView()) {
        if (auto wave = panel->audioWaveFormView())
            wave->setHidden(true);
        if (auto duration = panel->lblDuration())
            duration->setHidden(true);
    }
    // The file is gone: nothing may share, edit or note it any more.
    if (item == m_currentMediaItem) {
        // All three are cleared together: a path left behind would let menuSave or an audio tool
        // go on with a deleted file. The test compares pointers, so removing an older item leaves
        // a newer record's fields alone.
        m_currentMediaItem.reset();
        m_recordFileName.reset();
        m_recordingAudioURL.reset();
    }
    ReloadFlags::shared().isShouldReload = true;
    AnaEvent::logEvent("confirm-remove-ok-clicked");
}

void RecordViewController::shareRecord(const std::optional<std::filesystem::path>& url, const std::string& name)
{
    auto share = btnShare();
    // The share button is a direct child of this view, so its frame is already in the coordinates
    // of the view passed as the anchor. Without the button no rectangle is given.
    presentAudioShareSheet(*this, url, name, view(), share ? std::optional(share->frame()) : std::nullopt,
        { "recorder-shared-audio", "share-audio-error", "recorder-audio-share" });
}

void RecordViewController::dismissAlertController()
{
    ShellOperations::shared().bannerHidden(!CMSConfig::settings().admob.isEnableBanner);
    dismiss(true);
}

void RecordViewController::remoteControlReceived(const kit::RemoteControlEvent& event)
{
    auto panel = recordView();
    auto player = panel ? panel->waveFromPlayerView : nullptr;
    switch (event.subtype) {
    case kit::RemoteControlEvent::Play:
        if (player)
            player->play();
        KIT_LOG_INFO() << "btnPlay_Clicked";
        break;
    case kit::RemoteControlEvent::Pause:
        // Pause is answered with the player's stop(). Track skips are accepted without effect, as
        // the panel holds a single recording.
        if (player)
            player->stop();
        break;
    case kit::RemoteControlEvent::NextTrack:
    case kit::RemoteControlEvent::PreviousTrack:
        break;
    default:
        KIT_LOG_INFO() << "default action";
    }
}

// The record screen's scene: the header bar (a menu button where no back
// button shows), the record panel, the size line with the share anchor, and
// the action menu under them. Frames are set in viewDidLayoutSubviews from
// the panel's height and the menu's padding.
namespace {

constexpr double margin = 16;
constexpr double sizeHeight = 24;

} // namespace

void RecordViewController::loadView()
{
    auto screen = kit::Screen::main().bounds();
    auto root = std::make_shared<kit::View>(kit::Rect(0, 0, screen.width(), screen.height()));
    root->setBackgroundColor(CMSConfig::settings().themeStyle.bgColorNavigationBar);
    setView(root);
    auto header = std::make_shared<NavigationBackView>();
    auto menuButton = makeGlyphButton("bars", 20, themedTextColor());
    header->addSubview(menuButton);
    auto panel = std::make_shared<VoiceRecordView>(kit::Rect(0, 0, screen.width(), VoiceRecordView::height));
    auto size = makeLabel(appFont("-Regular", 13), kit::TextAlignment::Center);
    size->setTextColor(themedTextColor());
    auto share = kit::Button::withTitle("");
    auto menu = std::make_shared<SoundMenuEditorView>(kit::Rect(0, 0, screen.width(), SoundMenuEditorView::height));
    // Later views lie on top. The share button comes after the size label because it sits on the
    // label's right end and has to receive the taps there.
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>> { header, panel, size, share, menu })
        root->addSubview(view);
    share->addAction(kit::ControlEvent::TouchUpInside, [this](kit::Control&) { btnShare_Clicked(); });

    m_headerView = header;
    m_btnMenu = menuButton;
    m_recordView = panel;
    m_lblFileSize = size;
    m_btnShare = share;
    m_menuView = menu;
}

void RecordViewController::viewDidLayoutSubviews()
{
    kit::ViewController::viewDidLayoutSubviews();
    const kit::Rect bounds = view()->bounds();
    auto header = headerView();
    if (auto menuButton = btnMenu())
        menuButton->setFrame({ 4, 0, 44, 44 });
    double y = header ? header->frame().maxY() : 64;
    // The menu stays clear of the window's banner and mini player, or its
    // tiles cannot be tapped (a tall phone with both): the gap above it gives
    // way first, then the panel, down to its height on a short screen.
    const double menuTop = bounds.height() - ShellOperations::shared().bottomOverlayCover(*view()) - SoundMenuEditorView::height;
    double padding = m_recordMenuViewPadding;
    double panelHeight = m_recordViewHeight;
    double overflow = y + panelHeight + sizeHeight + padding - menuTop;
    // With y at 64, a panel of 450, the size line of 24 and a gap of 50, the stack ends at 588. If
    // menuTop is 518, the overflow is 70: the gap gives its 50 and becomes 0, and the remaining 20
    // is left for the panel.
    if (overflow > 0) {
        const double gap = std::min(overflow, padding);
        padding -= gap;
        overflow -= gap;
    }
    // The panel gives way down to shortRecordViewHeight and no further; what still overflows
    // pushes the menu below menuTop. The inner max matters for a panel already shorter than that,
    // which a negative difference would make taller.
    if (overflow > 0)
        panelHeight -= std::min(overflow, std::max(0.0, panelHeight - shortRecordViewHeight));
    if (auto panel = recordView())
        panel->setFrame({ 0, y, bounds.width(), panelHeight });
    y += panelHeight;
    if (auto size = lblFileSize())
        size->setFrame({ margin, y, bounds.width() - 2 * margin, sizeHeight });
    // On a view 390 wide the label runs from 16 to 374, and this square of 24 covers its end from
    // 350 to 374.
    if (auto share = btnShare())
        share->setFrame({ bounds.width() - margin - sizeHeight, y, sizeHeight, sizeHeight });
    y += sizeHeight + padding;
    if (auto menu = voiceRecordMenuEditorView())
        menu->setFrame({ 0, y, bounds.width(), SoundMenuEditorView::height });
}
