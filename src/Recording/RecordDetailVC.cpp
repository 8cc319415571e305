/*
 * Shows one recording with its waveform player, size and note, and lets the user share or remove
 * it. The views are built in loadView, styled and filled from mediaItem in viewDidLoad, and placed
 * in viewDidLayoutSubviews, so mediaItem has to be set before the view loads. Editing the note
 * raises m_isShouldAutoSave, which viewWillDisappear reads to save what the save button did not.
 * Saving a note and removing the record both raise the shared reload flag.
 */
#include "Recording/RecordDetailVC.h"

#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/QelCoreDataModel.h"
#include "Core/ShellOperations.h"
#include "Core/StoreContainer.h"
#include "Core/Utils.h"
#include "Recording/AudioFileReceiver.h"
#include "Recording/AudioShareSheet.h"
#include "Views/AppFont.h"
#include "Views/LoadingOverlay.h"
#include "Views/NibParts.h"
#include "VorOrovur/MediaHelper/MediaHelper.h"
#include "kit/base/AppPaths.h"
#include "kit/base/Log.h"
#include "kit/base/WeakBind.h"
#include "kit/image/NamedImage.h"
#include "kit/playback/AudioSession.h"
#include "kit/playback/NowPlayingInfoCenter.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Storyboard.h"

#include <algorithm>

void RecordDetailVC::registerScene()
{
    kit::Storyboard::registerClass<RecordDetailVC>(storyboardName, identifier);
}

std::shared_ptr<RecordDetailVC> RecordDetailVC::instantiate()
{
    kit::Storyboard storyboard(storyboardName);
    // A scene already registered under this identifier is kept; the plain object below serves when
    // the storyboard makes nothing of this class.
    if (!storyboard.has(identifier))
        registerScene();
    if (auto made = storyboard.instantiate<RecordDetailVC>(identifier))
        return made;
    return std::make_shared<RecordDetailVC>();
}

// For timer and alert callbacks, which can fire after the screen has gone and so must not keep it
// alive.
std::weak_ptr<RecordDetailVC> RecordDetailVC::weakSelf()
{
    return std::dynamic_pointer_cast<RecordDetailVC>(sharedController());
}

// Absent without an item and also when the file name is refused, so callers have to test the
// result.
std::optional<std::filesystem::path> RecordDetailVC::fileURL() const
{
    if (!mediaItem)
        return std::nullopt;
    return kit::AppPaths::documentPath(mediaItem->fileName); // one safe name, or none
}

void RecordDetailVC::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    if (auto text = txtView())
        text->setTextDelegate(std::dynamic_pointer_cast<RecordDetailVC>(sharedController()));
    // The order matters: setupUI writes a placeholder title that loadMediaItem replaces with the
    // item's own.
    setupUI();
    loadMediaItem();
}

void RecordDetailVC::setupUI()
{
    const auto& theme = CMSConfig::settings().themeStyle;
    if (auto header = headerView()) {
        if (auto back = header->btnBack())
            back->setHidden(false);
        if (auto title = header->lblHeaderTitle())
            title->setText("Record Detail");
    }
    for (const auto& view : { this->view(), containerView(), recordWaveForm() })
        if (view)
            view->setBackgroundColor(theme.bgColorNavigationBar);
    if (auto text = txtView()) {
        text->setBackgroundColor(theme.bgColor);
        if (theme.textColor)
            text->textColor = *theme.textColor;
    }
    // Starts hidden and shows once the keyboard is asked for below or editing begins.
    if (auto keyboard = btnDismissKeyboard())
        keyboard->setHidden(true);
    if (isShouldShowKeyboard) {
        if (auto text = txtView())
            text->becomeFirstResponder();
        if (auto keyboard = btnDismissKeyboard())
            keyboard->setHidden(false);
    }
    // Stays hidden until textViewShouldChangeText reports a first edit.
    if (auto save = btnSave())
        save->setHidden(true);
}

void RecordDetailVC::loadMediaItem()
{
    if (!mediaItem)
        return;
    if (auto header = headerView())
        if (auto title = header->lblHeaderTitle())
            title->setText(mediaItem->title);
    if (auto url = fileURL()) {
        // A recording of unknown length, or one no longer than the limit, gets its waveform at
        // once. A longer one first gets a loading overlay, and the waveform is made one second
        // later by a timer that fires once.
        if (!mediaItem->duration || *mediaItem->duration <= immediateWaveformSeconds) {
            showWaveform(*url);
        } else {
            m_cover = LoadingOverlay::shared().showOverlay(false, *view());
            // The path is captured by value because `url` ends with this block, well before the
            // timer fires.
            m_waveformDelay = kit::Timer::scheduled(1.0, false,
                kit::weakBind(weakSelf(), [url = *url](RecordDetailVC& self, kit::Timer&) {
                    self.m_cover.hide();
                    self.showWaveform(url);
                }));
        }
    }
    if (auto text = txtView())
        text->setText(mediaItem->note.value_or(""));
    // Without a size text the label keeps the "0 KB" set in loadView.
    if (mediaItem->fileSizeText)
        if (auto size = lblFileSize())
            size->setText(*mediaItem->fileSizeText);
}

void RecordDetailVC::showWaveform(const std::filesystem::path& url)
{
    // Without a highlight colour no player is made and m_recordPlayerView stays empty, which is
    // why its other users test it first.
    const auto& highlight = CMSConfig::settings().themeStyle.highlightColor;
    if (!highlight)
        return;
    // The size matches the holder's frame in viewDidLayoutSubviews: on a screen 375 wide both are
    // 365 by 90.
    m_recordPlayerView = kit::WaveformPlayerView::make({ 0, 0, kit::Screen::main().bounds().width() - 10, 90 },
        url.string(), kit::Color::gray(), *highlight);
    if (auto holder = recordWaveForm())
        holder->addSubview(m_recordPlayerView);
    // For a long recording this comes after the one-second wait, so automatic play starts late
    // too.
    if (isAutoPlay)
        m_recordPlayerView->play();
}

// Returns true only when the note was written, which tells saveNoteClicked whether to confirm. An
// item with no note yet differs from any text, so a first note "abc" is saved; saving "abc" again
// returns false.
bool RecordDetailVC::saveNote()
{
    auto text = txtView();
    if (!mediaItem || !text)
        return false;
    const std::string note = text->text();
    // The same non-empty note again is no change; a cleared note is one.
    if (!note.empty() && mediaItem->note == note)
        return false;
    // The item is shared, so its other holders see the new note as well; the store is then told to
    // update just that field.
    mediaItem->note = note;
    QelCoreDataModel::shared().updateMediaItem(*mediaItem, "note");
    ReloadFlags::shared().isShouldReload = true;
    return true;
}

void RecordDetailVC::saveNoteClicked()
{
    if (auto text = txtView())
        text->resignFirstResponder();
    // An unchanged note leaves the save button and the auto-save flag as they were and shows no
    // toast.
    if (saveNote()) {
        if (auto save = btnSave())
            save->setHidden(true);
        m_isShouldAutoSave = false;
        Utils::showToast("Saved note!");
    }
    AnaEvent::logEvent("record-detail-save-note-clicked");
}

void RecordDetailVC::dismissKeyboard()
{
    if (auto text = txtView())
        text->resignFirstResponder();
    if (auto keyboard = btnDismissKeyboard())
        keyboard->setHidden(true);
    AnaEvent::logEvent("record-detail-dismisskeyboard-clicked");
}

// Only marks that the note was edited and lets the edit through by returning true; the text itself
// is read when saveNote runs.
bool RecordDetailVC::textViewShouldChangeText(kit::TextView&, size_t, size_t, const std::string&)
{
    if (auto save = btnSave(); save && save->isHidden())
        save->setHidden(false);
    // Deleting is an edit like typing: a note cleared by backspace is saved too.
    m_isShouldAutoSave = true;
    return true;
}

void RecordDetailVC::textViewDidBeginEditing(kit::TextView&)
{
    if (auto keyboard = btnDismissKeyboard())
        keyboard->setHidden(false);
}

void RecordDetailVC::btnRemove_Clicked()
{
    confirmRemove(mediaItem);
    AnaEvent::logEvent("record-detail-remove-clicked");
}

void RecordDetailVC::btnShare_Clicked()
{
    shareAudio(mediaItem);
    AnaEvent::logEvent("record-detail-share-clicked");
}

// The item passed in supplies the null check and the title in the question, while removeRecord
// works on mediaItem. btnRemove_Clicked passes that same object.
void RecordDetailVC::confirmRemove(const std::shared_ptr<MediaItem>& item)
{
    if (!item)
        return;
    auto alert = kit::AlertController::make("Confirm", "Are you sure want to remove this record '" + item->title + "'");
    alert->addAction(kit::AlertAction::make("Cancel", kit::AlertAction::Style::Cancel,
        [](kit::AlertAction&) { AnaEvent::logEvent("confirm-remove-cancel-clicked"); }));
    alert->addAction(kit::AlertAction::make("Remove", kit::AlertAction::Style::Destructive,
        kit::weakBind(weakSelf(), [](RecordDetailVC& self, kit::AlertAction&) { self.removeRecord(); })));
    present(alert, true);
}

void RecordDetailVC::removeRecord()
{
    if (!mediaItem)
        return;
    QelCoreDataModel::shared().removeMediaItem(mediaItem->mediaId);
    sharedMediaHelper().removeRecordDetailAudio(mediaItem->fileName, *mediaItem);
    // Has to be cleared before the pop: leaving the screen runs viewWillDisappear, which would
    // otherwise write the note of a record that has just been removed.
    m_isShouldAutoSave = false;
    ReloadFlags::shared().isShouldReload = true;
    if (auto navigation = navigationController())
        navigation->pop(true);
    AnaEvent::logEvent("confirm-remove-ok-clicked");
}

void RecordDetailVC::openSoundEditor(const std::shared_ptr<MediaItem>& item)
{
    auto editor = kit::Storyboard("Vororovur").instantiate("SoundEditorVC");
    if (!editor)
        return;
    // The file is handed over before the push, so the editor has it by the time it appears. An
    // editor that is no AudioFileReceiver is still pushed, just without a file.
    if (auto receiver = std::dynamic_pointer_cast<AudioFileReceiver>(editor))
        receiver->receiveAudioFile(item, std::nullopt);
    if (auto navigation = navigationController())
        navigation->push(editor, true);
}

void RecordDetailVC::shareAudio(const std::shared_ptr<MediaItem>& item)
{
    if (!item)
        return;
    auto save = btnSave();
    // When the file name gives no path, the sheet falls back to the store address.
    presentAudioShareSheet(*this, kit::AppPaths::documentPath(item->fileName), item->title, view(),
        save ? std::optional(save->frame()) : std::nullopt,
        { "record-detail-shared-audio", "record-detail-share-audio-error", "record-detail-audio-share" });
}

void RecordDetailVC::dismissAlertController()
{
    // The flag is inverted: an enabled banner is shown again, a disabled one stays hidden.
    ShellOperations::shared().bannerHidden(!CMSConfig::settings().admob.isEnableBanner);
    dismiss(true);
}

void RecordDetailVC::viewDidAppear(bool animated)
{
    kit::ViewController::viewDidAppear(animated);
    ShellOperations::shared().interstitialGate();
    setupAudioSession();
    ShellOperations::shared().trackScreen("record-detail", "open");
}

void RecordDetailVC::setupAudioSession()
{
    auto& session = kit::AudioSession::shared();
    // Activation is tried only after the category was accepted, and remote control events are
    // requested only when both succeeded. The now-playing entry below does not depend on either.
    if (session.setCategory(kit::AudioSession::Category::Playback, kit::AudioSession::Mode::Default, 0)
        && session.setActive(true)) {
        kit::Application::shared().beginReceivingRemoteControlEvents();
        becomeFirstResponder();
    }
    updateNowPlayingInfo();
}

void RecordDetailVC::updateNowPlayingInfo()
{
    if (!CMSConfig::settings().isEnablePlayInBackground || !mediaItem)
        return;
    auto artwork = kit::namedImage("soundwave.png");
    // All or nothing: if the picture cannot be loaded, the title is not published either.
    if (!artwork)
        return;
    kit::NowPlayingInfo info;
    info.title = mediaItem->title;
    info.artwork = std::make_shared<kit::Image>(*artwork);
    info.duration = 0;
    kit::NowPlayingInfoCenter::defaultCenter().setNowPlayingInfo(info);
}

void RecordDetailVC::remoteControlReceived(const kit::RemoteControlEvent& event)
{
    switch (event.subtype) {
    case kit::RemoteControlEvent::Play:
        // The player exists only once showWaveform has made it, so a Play during the wait for a
        // long recording does nothing.
        if (m_recordPlayerView)
            m_recordPlayerView->play();
        break;
    case kit::RemoteControlEvent::Pause:
        if (m_recordPlayerView)
            m_recordPlayerView->stop();
        break;
    // The screen holds a single recording, so there is no track to move to.
    case kit::RemoteControlEvent::NextTrack:
    case kit::RemoteControlEvent::PreviousTrack:
        break;
    default:
        KIT_LOG_INFO() << "default action";
    }
}

void RecordDetailVC::viewWillDisappear(bool animated)
{
    kit::ViewController::viewWillDisappear(animated);
    // Catches edits the user did not save by hand. This also runs when another screen is pushed on
    // top, not only when this one is popped.
    if (m_isShouldAutoSave)
        saveNote();
    if (m_recordPlayerView)
        m_recordPlayerView->stop();
    // Takes down the entry that updateNowPlayingInfo published under the same setting.
    if (CMSConfig::settings().isEnablePlayInBackground)
        kit::NowPlayingInfoCenter::defaultCenter().setNowPlayingInfo(std::nullopt);
}

// The record detail's scene: the header bar, the waveform holder, the size
// line, the edit, share and remove buttons, the note with its save button
// and the button that puts the keyboard away. Frames are set in
// viewDidLayoutSubviews.
namespace {

constexpr double detailMargin = 16;
constexpr double gap = 12;
constexpr double waveHeight = 90;
constexpr double buttonSide = 44;

} // namespace

void RecordDetailVC::loadView()
{
    auto screen = kit::Screen::main().bounds();
    auto root = std::make_shared<kit::View>(kit::Rect(0, 0, screen.width(), screen.height()));
    setView(root);
    auto header = std::make_shared<NavigationBackView>();
    auto container = std::make_shared<kit::View>();
    auto wave = std::make_shared<kit::View>();
    auto size = makeLabel(appFont("-Regular", 13), kit::TextAlignment::Left);
    size->setTextColor(themedTextColor());
    size->setText("0 KB");
    auto edit = makeGlyphButton("scissors", 22, themedTextColor());
    auto share = makeGlyphButton("share-nodes", 22, themedTextColor());
    auto remove = makeGlyphButton("trash", 22, themedTextColor());
    auto note = std::make_shared<kit::TextView>();
    note->font = appFont("-Regular", 15);
    note->layer().cornerRadius = 5;
    auto save = kit::Button::withTitle("Save");
    save->titleLabel()->setFont(appFont("-Semibold", 15));
    save->setTitleColor(themedTextColor(), kit::ControlState::Normal);
    auto keyboard = makeGlyphButton("keyboard", 20, themedTextColor());

    // The subviews have to join the tree here: the action buttons are held by weak members, which
    // would expire when the local pointers go.
    root->addSubview(header);
    root->addSubview(container);
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>> {
             wave, size, edit, share, remove, note, save, keyboard })
        container->addSubview(view);

    m_headerView = header;
    m_containerView = container;
    m_recordWaveForm = wave;
    m_lblFileSize = size;
    m_btnEdit = edit;
    m_btnShare = share;
    m_btnRemove = remove;
    m_txtView = note;
    m_btnSave = save;
    m_btnDismissKeyboard = keyboard;

    // Takes a pointer to a handler without arguments and drops the control the event passes, so
    // all five buttons are wired alike.
    auto bind = [this](const std::shared_ptr<kit::Button>& button, void (RecordDetailVC::*action)()) {
        button->addAction(kit::ControlEvent::TouchUpInside, [this, action](kit::Control&) { (this->*action)(); });
    };
    bind(save, &RecordDetailVC::btnSave_Clicked);
    bind(edit, &RecordDetailVC::btnEdit_Clicked);
    bind(remove, &RecordDetailVC::btnRemove_Clicked);
    bind(share, &RecordDetailVC::btnShare_Clicked);
    bind(keyboard, &RecordDetailVC::btnDismissKeyboard_Clicked);
}

void RecordDetailVC::viewDidLayoutSubviews()
{
    kit::ViewController::viewDidLayoutSubviews();
    const kit::Rect bounds = view()->bounds();
    auto header = headerView();
    // The container starts right below the header, or at 64 when there is none.
    const double top = header ? header->frame().maxY() : 64;
    auto container = containerView();
    if (!container)
        return;
    container->setFrame({ 0, top, bounds.width(), bounds.height() - top });
    const double width = bounds.width();
    double y = detailMargin;
    if (auto wave = recordWaveForm())
        wave->setFrame({ 5, y, width - 10, waveHeight });
    y += waveHeight + gap;
    if (auto size = lblFileSize())
        size->setFrame({ detailMargin, y, width / 2 - detailMargin, buttonSide });
    // Places three buttons and two gaps against the right margin. For a width of 375 this gives
    // 375 - 16 - 132 - 24 = 203, so the buttons start at 203, 259 and 315, and the last ends at
    // 359, 16 short of the edge.
    double x = width - detailMargin - 3 * buttonSide - 2 * gap;
    for (const auto& weak : { m_btnEdit, m_btnShare, m_btnRemove }) {
        if (auto button = weak.lock())
            button->setFrame({ x, y, buttonSide, buttonSide });
        // Advances even when a button is gone, so the others keep their places.
        x += buttonSide + gap;
    }
    y += buttonSide + gap;
    if (auto save = btnSave())
        save->setFrame({ width - detailMargin - 80, y, 80, 30 });
    if (auto keyboard = btnDismissKeyboard())
        keyboard->setFrame({ detailMargin, y, 30, 30 });
    // From the top, y has gone 16, 118, 174 and now 216, where the note begins.
    y += 30 + gap;
    // The note takes what is left above the bottom margin but at least 80: a container 600 high
    // gives 600 - 216 - 16 = 368, one 250 high would give 18 and gets 80. It reads the container's
    // bounds, so the container's frame must be set first.
    if (auto note = txtView())
        note->setFrame({ detailMargin, y, width - 2 * detailMargin, std::max(80.0, container->bounds().height() - y - detailMargin) });
}
