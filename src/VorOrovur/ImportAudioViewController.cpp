/*
 * Takes an audio file into the app's library and then offers actions on it. Once the view has
 * loaded, a one-second timer leads to the waveform and the save, and the save's result comes back
 * on the main queue, where the media item is built and stored. That item is the state the rest
 * turns on: until it is set the action menu stays hidden, and the handlers for notes and removal
 * check for it. Callbacks that can come late hold the controller weakly, so a pending timer, save
 * or alert does not keep a closed screen alive.
 */
#include "VorOrovur/ImportAudioViewController.h"

#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/MediaPlaylistKey.h"
#include "Core/QelCoreDataModel.h"
#include "Core/ShellOperations.h"
#include "Core/StoreContainer.h"
#include "Core/Utils.h"
#include "Recording/AudioShareSheet.h"
#include "Recording/RecordDetailVC.h"
#include "Views/LoadingOverlay.h"
#include "VorOrovur/MediaHelper/MediaHelper.h"
#include "VorOrovur/MediaHelper/WaveformPicture.h"
#include "VorOrovur/PlaySoundsViewController.h"
#include "VorOrovur/SoundEditorVC.h"
#include "kit/base/AppPaths.h"
#include "kit/base/Log.h"
#include "kit/base/Queue.h"
#include "kit/base/WeakBind.h"
#include "kit/media/Asset.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Storyboard.h"

#include <cmath>

namespace fs = std::filesystem;

namespace {

// A file lying directly in Documents is taken over where it is.
bool isInDocuments(const fs::path& file)
{
    // Both paths are resolved before they are compared, so a symbolic link or a ".." in one of
    // them does not hide a match. Only the direct parent counts: Documents/a.m4a passes,
    // Documents/sub/a.m4a does not. The last `!ec` reads the error of the second call, and a path
    // that cannot be resolved counts as outside, which sends the file down the copying branch.
    std::error_code ec;
    const auto folder = fs::weakly_canonical(kit::AppPaths::documents(), ec);
    return !ec && fs::weakly_canonical(file, ec).parent_path() == folder && !ec;
}

} // namespace

void ImportAudioViewController::registerScene()
{
    kit::Storyboard::registerClass<ImportAudioViewController>(storyboardName, identifier);
}

std::shared_ptr<ImportAudioViewController> ImportAudioViewController::instantiate()
{
    kit::Storyboard storyboard(storyboardName);
    // Registers the scene on first use, so callers need no set-up call. If the storyboard still
    // yields nothing, a plain controller is returned, so the result is never null.
    if (!storyboard.has(identifier))
        registerScene();
    if (auto made = storyboard.instantiate<ImportAudioViewController>(identifier))
        return made;
    return std::make_shared<ImportAudioViewController>();
}

std::weak_ptr<ImportAudioViewController> ImportAudioViewController::weakSelf()
{
    return std::dynamic_pointer_cast<ImportAudioViewController>(sharedController());
}

void ImportAudioViewController::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    setupUI();
    // Comes after setupUI, which gives the menu its items and delegate; a finished import only has
    // to reveal it.
    importAudio();
    ShellOperations::shared().trackScreen("import-audio", "open");
}

void ImportAudioViewController::setupUI()
{
    const auto& theme = CMSConfig::settings().themeStyle;
    if (auto header = headerView()) {
        if (auto back = header->btnBack())
            back->setHidden(false);
        // The opener's title wins over the default one. shareAudio later gets its subject from
        // this label, so the text here is also what a share is called.
        if (auto title = header->lblHeaderTitle())
            title->setText(sectionItem ? sectionItem->title : "Import Audio");
        header->setDelegate(std::dynamic_pointer_cast<NavigationBackViewDelegate>(sharedController()));
    }
    if (auto menu = voiceRecordMenuEditorView()) {
        menu->delegate = std::dynamic_pointer_cast<SoundMenuEditorViewDelegate>(sharedController());
        menu->layer().cornerRadius = 5;
        menu->setClipsToBounds(true);
        menu->setBackgroundColor(theme.bgColor);
        menu->setMenuItems(SoundMenuEditorView::recordMenuItems());
    }
    view()->setBackgroundColor(theme.bgColorNavigationBar);
}

void ImportAudioViewController::importAudio()
{
    // Without a file the flow ends here: no timer is started, the menu stays hidden and no media
    // item is made.
    if (!audioURL) {
        Utils::showToastWithType("Can not save this file", 3, 3);
        return;
    }
    KIT_LOG_INFO() << "start importing = " << audioURL->string();
    m_cover = LoadingOverlay::shared().showOverlay(false, *view());
    // A single shot after one second. The cover is taken away before the work starts, so an early
    // return further down cannot leave it on screen.
    m_importDelay = kit::Timer::scheduled(1.0, false, kit::weakBind(weakSelf(), [](ImportAudioViewController& self, kit::Timer&) {
        self.m_cover.hide();
        self.showWaveformAndSave();
    }));
}

void ImportAudioViewController::showWaveformAndSave()
{
    // `audioURL` must be set here; importAudio, the only caller, has checked it before starting
    // the timer.
    const fs::path source = *audioURL;
    // The waveform needs the theme's colour; the import does not.
    if (const auto& highlight = CMSConfig::settings().themeStyle.highlightColor) {
        // The size repeats the holder's from viewDidLayoutSubviews: 5 points free on either side
        // make the width less 10, and the height is 90.
        m_audioPlayerView = kit::WaveformPlayerView::make({ 0, 0, kit::Screen::main().bounds().width() - 10, 90 },
            source.string(), kit::Color::gray(), *highlight);
        if (auto holder = recordWaveForm())
            holder->addSubview(m_audioPlayerView);
    }
    // Read before the save is started, because didSaveImportedAudio puts it into the item. An
    // endless or undefined length must not be cast to an integer, so it stays unset and the item
    // gets 0. Fractions are cut off: 12.9 seconds become 12.
    const double seconds = kit::Asset::make(source.string())->duration().seconds();
    if (std::isfinite(seconds))
        m_audioDuration = static_cast<long long>(seconds);
    // One id serves the whole import: the saved file, the media item and the waveform picture all
    // get this value, so it is made once and passed along.
    const std::string mediaId = Utils::randomString(5);
    // Both branches below report through this wrapper. It posts the result to the main queue
    // whatever thread it is called on, so even the branch without a copy reaches
    // didSaveImportedAudio on a later turn and not from inside this method.
    auto done = [saved = kit::weakBind(weakSelf(), &ImportAudioViewController::didSaveImportedAudio), mediaId](
                    bool success, std::optional<fs::path> url) {
        kit::mainQueue().async([saved, success, url, mediaId]() mutable { saved(success, url, mediaId); });
    };
    if (isInDocuments(source)) {
        // Nothing is copied here, so the only thing left to check is that the file is there and is
        // a regular file. If not, the result is a failure without a path and takes the same error
        // route as a failed copy.
        std::error_code ec;
        const bool present = fs::is_regular_file(source, ec);
        done(present, present ? std::optional(source) : std::nullopt);
        return;
    }
    sharedMediaHelper().saveAudioFile(source, source.filename().string(), mediaId, done);
}

void ImportAudioViewController::didSaveImportedAudio(bool success, const std::optional<fs::path>& url,
    const std::string& mediaId)
{
    // On failure m_mediaItem stays null and the menu hidden, so no action is offered on a file
    // that was not stored.
    if (!success || !url) {
        AnaEvent::logEvent("imported-save-audio-error");
        Utils::showToastWithType("Can not save this file", 3, 3);
        return;
    }
    // This playlist is not stored here; it only feeds mediaPlaylistKey, which gives the item its
    // playlist id. Its type must be chosen the same way as the item's type below.
    PlaylistItem playlist;
    playlist.title = "Imported Audio";
    playlist.type = sectionItem ? sectionItem->type : "imported";
    auto item = std::make_shared<MediaItem>();
    item->mediaId = mediaId;
    // Taken from the saved path, since the copy may have had to take another name, while the title
    // keeps the name of the file that came in. With "song.m4a" already taken, the file is
    // "<mediaId>-song.m4a" and the title is still "song.m4a".
    item->fileName = url->filename().string();
    item->title = sectionItem ? sectionItem->title : audioURL->filename().string();
    item->type = sectionItem ? sectionItem->type : "imported";
    item->playlistId = mediaPlaylistKey(importedDefaultsKey, playlist);
    item->duration = m_audioDuration.value_or(0);
    const auto bytes = sharedMediaHelper().fileSize(*url);
    item->fileSize = bytes;
    item->fileSizeText = MediaHelper::fileSizeText(bytes);
    QelCoreDataModel::shared().addMediaItem(*item);
    // Set before the menu is shown, so that the first tap already finds the saved item and not
    // just the raw file.
    m_mediaItem = item;
    saveWaveformPicture(*url, mediaId);
    ShellOperations::shared().importDone();
    if (auto menu = voiceRecordMenuEditorView())
        menu->setHidden(false);
    Utils::showToast("Save audio file successful!");
    ReloadFlags::shared().isShouldReload = true;
    if (CMSConfig::settings().isEnableShowTabbar)
        ShellOperations::shared().tabBadge(std::string("1"), "RecordListVC");
    AnaEvent::logEvent("imported-audio-file-success");
}

void ImportAudioViewController::didSelectedMenuItem(const std::shared_ptr<PlaylistItem>& item)
{
    if (!item)
        return;
    // The action is chosen by the item's type string, which has to match the types in
    // SoundMenuEditorView::recordMenuItems. A type that is not listed here does nothing.
    const std::string& type = item->type;
    if (type == "edit") {
        auto editor = SoundEditorVC::instantiate();
        // The saved item goes first, and the bare file is handed over only while there is none.
        // The effect branch makes the same choice.
        if (m_mediaItem)
            editor->mediaItem = m_mediaItem;
        else
            editor->audioURL = audioURL;
        pushAudioTool(editor);
    } else if (type == "share") {
        auto header = headerView();
        auto title = header ? header->lblHeaderTitle() : nullptr;
        // The title becomes the subject of the share; with no header or an empty title nothing is
        // shared.
        if (title && !title->text().empty())
            shareAudio(title->text());
    } else if (type == "note") {
        // A note belongs to a stored item, so without one the user gets an explanation in place of
        // the detail screen.
        if (m_mediaItem) {
            auto detail = RecordDetailVC::instantiate();
            detail->mediaItem = m_mediaItem;
            detail->isShouldShowKeyboard = true;
            pushAudioTool(detail);
            return;
        }
        auto alert = kit::AlertController::make("Recording Note",
            "This recording has not saved yet. Please save then take a note later.");
        alert->addAction(kit::AlertAction::make("OK", kit::AlertAction::Style::Cancel,
            [](kit::AlertAction&) { AnaEvent::logEvent("confirm-note-not-save-clicked"); }));
        present(alert, true);
    } else if (type == "remove") {
        if (m_mediaItem)
            confirmRemove();
    } else if (type == "effect") {
        if (!m_mediaItem && !audioURL)
            return;
        auto changer = PlaySoundsViewController::instantiate();
        if (m_mediaItem)
            changer->mediaItem = m_mediaItem;
        else
            changer->recordedAudioURL = audioURL;
        pushAudioTool(changer);
    }
}

void ImportAudioViewController::pushAudioTool(std::shared_ptr<kit::ViewController> tool)
{
    if (auto navigation = navigationController())
        navigation->push(std::move(tool), true);
}

void ImportAudioViewController::confirmRemove()
{
    // Reads m_mediaItem without a check; the caller has to make sure it is set, as the "remove"
    // branch does.
    auto alert = kit::AlertController::make("Confirm", "Are you sure want to remove this audio '" + m_mediaItem->title + "'");
    alert->addAction(kit::AlertAction::make("Cancel", kit::AlertAction::Style::Cancel,
        [](kit::AlertAction&) { AnaEvent::logEvent("confirm-remove-cancel-clicked"); }));
    alert->addAction(kit::AlertAction::make("Remove", kit::AlertAction::Style::Destructive,
        kit::weakBind(weakSelf(), [](ImportAudioViewController& self, kit::AlertAction&) { self.removeItem(); })));
    present(alert, true);
}

void ImportAudioViewController::removeItem()
{
    // Checked again because this runs from the alert's button, some time after the menu's own
    // check.
    if (!m_mediaItem)
        return;
    QelCoreDataModel::shared().removeMediaItem(m_mediaItem->mediaId);
    sharedMediaHelper().removeImportedAudio(m_mediaItem->fileName, *m_mediaItem);
    ReloadFlags::shared().isShouldReload = true;
    AnaEvent::logEvent("confirm-remove-ok-clicked");
    // Goes back one screen after a second, unlike the back button, which goes to the root. The
    // navigation controller is looked up when the timer fires, since the screen may have left the
    // stack by then.
    m_popDelay = kit::Timer::scheduled(1.0, false, kit::weakBind(weakSelf(), [](ImportAudioViewController& self, kit::Timer&) {
        if (auto navigation = self.navigationController())
            navigation->pop(true);
    }));
}

void ImportAudioViewController::shareAudio(const std::string& subject)
{
    auto menu = voiceRecordMenuEditorView();
    // What is shared is `audioURL`, the file that came in, not the copy in Documents. The menu's
    // frame is passed along when there is a menu.
    presentAudioShareSheet(*this, audioURL, subject, view(), menu ? std::optional(menu->frame()) : std::nullopt,
        { "recorder-shared-audio", "share-audio-error", "recorder-audio-share" });
}

void ImportAudioViewController::dismissAlertController()
{
    // The setting says whether the banner is enabled and the call wants to know whether it is
    // hidden, hence the negation.
    ShellOperations::shared().bannerHidden(!CMSConfig::settings().admob.isEnableBanner);
    dismiss(true);
}

void ImportAudioViewController::didClickBack()
{
    if (auto navigation = navigationController())
        navigation->popToRoot(true);
}

void ImportAudioViewController::viewWillDisappear(bool animated)
{
    kit::ViewController::viewWillDisappear(animated);
    // There is a player only once the import has run and the theme has a highlight colour.
    if (m_audioPlayerView)
        m_audioPlayerView->stop();
}

// The importer's scene: the header bar, the waveform holder and the action
// menu under it (hidden until the file is saved). Frames are set in
// viewDidLayoutSubviews.
namespace {

constexpr double importSceneMargin = 16;
constexpr double waveHeight = 90;

} // namespace

void ImportAudioViewController::loadView()
{
    auto screen = kit::Screen::main().bounds();
    auto root = std::make_shared<kit::View>(kit::Rect(0, 0, screen.width(), screen.height()));
    setView(root);
    auto header = std::make_shared<NavigationBackView>();
    auto wave = std::make_shared<kit::View>();
    auto menu = std::make_shared<SoundMenuEditorView>(kit::Rect(0, 0, screen.width(), SoundMenuEditorView::height));
    menu->setHidden(true);
    root->addSubview(header);
    root->addSubview(wave);
    root->addSubview(menu);
    // The members are weak and the view tree owns the views, so they are set from locals that have
    // already been added to the root. A view taken out of the tree makes its getter return null,
    // which is why the callers test it.
    m_headerView = header;
    m_recordWaveForm = wave;
    m_menuView = menu;
}

void ImportAudioViewController::viewDidLayoutSubviews()
{
    kit::ViewController::viewDidLayoutSubviews();
    const double width = view()->bounds().width();
    auto header = headerView();
    double y = (header ? header->frame().maxY() : 64) + importSceneMargin;
    if (auto wave = recordWaveForm())
        wave->setFrame({ 5, y, width - 10, waveHeight });
    // Two margins separate the waveform from the menu. Without a header the waveform starts at 64
    // + 16 = 80 and the menu at 80 + 90 + 32 = 202.
    y += waveHeight + 2 * importSceneMargin;
    if (auto menu = voiceRecordMenuEditorView())
        menu->setFrame({ 0, y, width, SoundMenuEditorView::height });
}
