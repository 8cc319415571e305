/*
 * Runs the merge screen from load to save: viewDidLoad starts the export, and its answer comes
 * back through joined(), which fills in the preview, the size line and the buttons. The actions
 * share m_joinedURL: it is empty until a merge succeeds, saving and sharing refuse to work without
 * it, and it is emptied again once the file has been saved. Leaving by Cancel or Back removes the
 * file it names. The last steps after a save run one second later from m_delays.
 */
#include "VorOrovur/AudioJoinerViewController.h"

#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/MediaPlaylistKey.h"
#include "Core/QelCoreDataModel.h"
#include "Core/QelUtils.h"
#include "Core/ShellOperations.h"
#include "Core/StoreContainer.h"
#include "Core/Utils.h"
#include "Recording/AudioShareSheet.h"
#include "Views/AppFont.h"
#include "Views/LoadingOverlay.h"
#include "Views/NibParts.h"
#include "VorOrovur/MediaHelper/MediaHelper.h"
#include "VorOrovur/MediaHelper/WaveformPicture.h"
#include "kit/base/AppPaths.h"
#include "kit/base/Log.h"
#include "kit/base/Queue.h"
#include "kit/base/UserDefaults.h"
#include "kit/base/WeakBind.h"
#include "kit/media/Asset.h"
#include "kit/services/StoreReview.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Storyboard.h"
#include "kit/ui/TabBarController.h"
#include "kit/ui/TextField.h"
#include "kit/ui/Window.h"

#include <cmath>

void AudioJoinerViewController::registerScene()
{
    kit::Storyboard::registerClass<AudioJoinerViewController>(storyboardName, identifier);
}

// Registers the scene on first use. If the storyboard yields nothing of this type, a plainly
// constructed controller is returned instead, so the caller does not get null.
std::shared_ptr<AudioJoinerViewController> AudioJoinerViewController::instantiate()
{
    kit::Storyboard storyboard(storyboardName);
    if (!storyboard.has(identifier))
        registerScene();
    if (auto made = storyboard.instantiate<AudioJoinerViewController>(identifier))
        return made;
    return std::make_shared<AudioJoinerViewController>();
}

// Returned weak so that a callback waiting on the export or on an alert does not keep the screen
// alive.
std::weak_ptr<AudioJoinerViewController> AudioJoinerViewController::weakSelf()
{
    return std::dynamic_pointer_cast<AudioJoinerViewController>(sharedController());
}

void AudioJoinerViewController::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    view()->setBackgroundColor(CMSConfig::settings().themeStyle.bgColorNavigationBar);
    if (auto header = headerView()) {
        if (auto title = header->lblHeaderTitle())
            title->setText("Merge Audio");
        header->setDelegate(std::dynamic_pointer_cast<NavigationBackViewDelegate>(sharedController()));
    }
    // Comes last because the loading cover is laid over the container, which has to exist by then.
    join();
}

// Gathers the input files in the order of mediaItems, which is the order handed to mergeAudio. An
// item's own fileURL wins over a path made from its file name; an item that gives neither is left
// out of the merge.
void AudioJoinerViewController::join()
{
    if (auto container = containerView())
        m_cover = LoadingOverlay::shared().showOverlayInView(*container);
    std::vector<std::filesystem::path> inputs;
    for (const auto& item : mediaItems) {
        KIT_LOG_INFO() << "media title = " << item.title;
        if (item.fileURL)
            inputs.push_back(*item.fileURL);
        else if (auto url = kit::AppPaths::documentPath(item.fileName))
            inputs.push_back(*url);
    }
    // The answer comes on the export's queue: the screen is reached on the
    // main queue alone. A screen already gone took its cover with it.
    sharedMediaHelper().mergeAudio(inputs, joinedFileName,
        [joined = kit::weakBind(weakSelf(), &AudioJoinerViewController::joined)](bool,
            std::optional<std::filesystem::path> url) {
            // The success flag goes unused: joined() takes a missing URL as the failure. The URL
            // is captured by value because the block runs after this callback's arguments are
            // gone.
            kit::mainQueue().async([joined, url]() mutable { joined(url); });
        });
}

void AudioJoinerViewController::joined(const std::optional<std::filesystem::path>& url)
{
    // Hidden before the URL is checked, so a failed merge ends the loading state too; the buttons
    // then stay hidden.
    m_cover.hide();
    if (!url)
        return;
    m_joinedURL = url;
    showJoinedFile(*url);
    if (auto status = lblStatus())
        status->setText("File size: " + MediaHelper::fileSizeText(sharedMediaHelper().fileSize(*url)));
    // Shown only after m_joinedURL is set, since Save and Share depend on it.
    for (const auto& button : { btnSave(), btnCancel(), btnShare() })
        if (button)
            button->setHidden(false);
}

// The wave view is made on the first call and kept, so a later call loads its file into the same
// view rather than stacking a second one on the container.
void AudioJoinerViewController::showJoinedFile(const std::filesystem::path& url)
{
    auto container = containerView();
    if (!container)
        return;
    if (!m_audioPlayerWaveForm) {
        m_audioPlayerWaveForm = std::make_shared<SoundWaveView>(kit::Rect(0, 0, kit::Screen::main().bounds().width(), 120));
        m_audioPlayerWaveForm->setBackgroundColor(CMSConfig::settings().themeStyle.bgColor);
        container->addSubview(m_audioPlayerWaveForm);
    }
    m_audioPlayerWaveForm->showWaveform(url, container->bounds());
}

// Both pointers are tested: there is no wave view before a merge succeeds or after a save, and the
// wave view may have no player inside it.
void AudioJoinerViewController::stopPreview()
{
    if (m_audioPlayerWaveForm && m_audioPlayerWaveForm->waveFromPlayerView)
        m_audioPlayerWaveForm->waveFromPlayerView->stop();
}

void AudioJoinerViewController::btnSave_Clicked()
{
    // Worked out once, so the text put in the field and the fallback used by the Save action are
    // the same even if the clock moves on while the alert is open.
    const std::string defaultName = "Mix - " + QelUtils::currentDateString();
    auto alert = kit::AlertController::make("Save Audio File", "");
    alert->addTextField([defaultName](kit::TextField& field) {
        field.setText(defaultName);
        field.clearButtonMode = kit::TextFieldViewMode::Always;
    });
    alert->addAction(kit::AlertAction::make("Cancel", kit::AlertAction::Style::Cancel,
        [](kit::AlertAction&) { AnaEvent::logEvent("cancel-audio-joiner-popup-clicked"); }));
    // Both this handler and the Save action are bound weakly. The alert owns its actions, so an
    // action that held the alert strongly would form a cycle and neither would be freed.
    auto save = kit::weakBind(weakSelf(), [](AudioJoinerViewController& self, const std::string& name) {
        self.saveAudio(name);
        AnaEvent::logEvent("save-audio-joiner-popup-clicked");
    });
    // The alert reads its own field; it is alive while its button is tapped.
    alert->addAction(kit::AlertAction::make("Save", kit::AlertAction::Style::Default,
        kit::weakBind(alert, [save, defaultName](kit::AlertController& shown, kit::AlertAction&) mutable {
            // A cleared field falls back to the default name, so saveAudio does not receive an
            // empty one from here.
            std::string name = defaultName;
            if (!shown.textFields().empty() && !shown.textFields().front()->text().empty())
                name = shown.textFields().front()->text();
            save(name);
        })));
    present(alert, true);
    AnaEvent::logEvent("audio-joiner-btnSave_Clicked");
}

void AudioJoinerViewController::saveAudio(const std::string& name)
{
    // Also reached by a second Save on the same result, because didSaveAudio empties m_joinedURL.
    if (!m_joinedURL) {
        Utils::showToastWithType("Audio file error!", 3, 3);
        return;
    }
    // The id goes into both the file name and the stored item, which makes it unlikely that two
    // saves under one title clash on disk. With the id "a1B2c", the name "Demo" gives
    // "Demo-a1B2c.m4a", provided sanitizing leaves "Demo" as it is. The item's title keeps the
    // name as typed.
    const std::string mediaId = Utils::randomString(5);
    const std::string fileName = Utils::sanitizeFileName(name) + "-" + mediaId + ".m4a";
    // The plain capture of this relies on the answer coming before the call returns; an answer
    // that came later would need a weak binding like the one in join().
    sharedMediaHelper().saveMergedAudio(*m_joinedURL, fileName,
        [this, name, mediaId](bool success, std::optional<std::filesystem::path> url) {
            // saveMergedAudio answers before it returns, on this (the main) queue.
            if (!success || !url) {
                Utils::showToastWithType("Save file error", 3, 3);
                AnaEvent::logEvent("save-audio-joiner-error");
                return;
            }
            didSaveAudio(*url, name, mediaId);
        });
}

// Records the saved file as a media item, then clears the screen's state and schedules the review
// prompt and the tab switch. The url is the file's new place, not the path in m_joinedURL.
void AudioJoinerViewController::didSaveAudio(const std::filesystem::path& url, const std::string& name,
    const std::string& mediaId)
{
    KIT_LOG_INFO() << "save audio url = " << url.string();
    // Built just to derive the key that ties the item to its playlist; title and type are set
    // first because the key is made from this object.
    PlaylistItem playlist;
    playlist.title = "Mix Audio";
    playlist.type = "mixaudio";
    MediaItem item;
    item.mediaId = mediaId;
    item.title = name;
    item.fileName = url.filename().string();
    item.playlistId = mediaPlaylistKey(playlistDefaultsKey, playlist);
    // Measured from the saved file: the preview player may not have read it yet.
    const double seconds = kit::Asset::make(url.string())->duration().seconds();
    // A duration that cannot be read may be NaN or infinite, and converting that to an integer is
    // undefined, so 0 is stored. Fractions are cut off: 83.9 seconds becomes 83.
    item.duration = std::isfinite(seconds) ? static_cast<long long>(seconds) : 0;
    item.type = "mixaudio";
    const auto bytes = sharedMediaHelper().fileSize(url);
    item.fileSize = bytes;
    item.fileSizeText = MediaHelper::fileSizeText(bytes);
    QelCoreDataModel::shared().addMediaItem(item);
    saveWaveformPicture(url, mediaId);
    Utils::showToast("Save audio file successful!");
    ReloadFlags::shared().isShouldReload = true;
    AnaEvent::logEvent("saved-audio-joiner-success");
    // Has to come before the reset below, since stopPreview reaches the player through
    // m_audioPlayerWaveForm.
    stopPreview();
    m_audioPlayerWaveForm.reset();
    // The file now belongs to the saved item; with this empty, Cancel and Back have nothing to
    // remove.
    m_joinedURL.reset();
    // Looked up now so that the delayed block captures a plain number and no pointer to the
    // screen. Leaving the screen for good within the second drops the block, and with it both the
    // prompt and the tab switch. A tab of -1 skips only the switch.
    const int tab = recordListTabIndex();
    m_delays.add(Utils::delay(1.0, [tab] {
        askForReview();
        if (tab >= 0)
            selectTab(tab);
    }));
}

// The first matching section wins and its position is used as the tab index, so the tab bar must
// keep the order of the settings' sections. With the match in second place the result is 1.
int AudioJoinerViewController::recordListTabIndex()
{
    const auto& tabs = CMSConfig::settings().tabbarControllerSections;
    if (!tabs)
        return -1;
    for (size_t index = 0; index < tabs->size(); ++index)
        if ((*tabs)[index].type == "RecordListVC")
            return static_cast<int>(index);
    return -1;
}

// The stored counter is tested before it is raised. With nothing stored, the first save writes 1
// and does not ask; the next two read 1 and 2 and write 2 and 3; the fourth reads 3, asks, and
// writes 4. If nothing else changes the counter, the seventh save asks next. A stored 0 asks as
// well, being divisible by 3.
void AudioJoinerViewController::askForReview()
{
    auto& defaults = kit::UserDefaults::standard();
    long long counter = 1;
    if (auto stored = Utils::optionalNumberValue(ratingCounterKey)) {
        const auto n = static_cast<long long>(*stored);
        if (n % 3 == 0) {
            kit::StoreReview::requestReview();
            AnaEvent::logEvent("audio-joiner-show-store-kit-rate-view-" + std::to_string(n));
        }
        counter = n + 1;
    }
    defaults.setInteger(ratingCounterKey, counter);
    defaults.synchronize();
    AnaEvent::logEvent("joiner-request-rating-app");
}

// Static, so the delayed block can call it without the screen. Without a key window, or with a
// root that is not a tab bar, nothing happens.
void AudioJoinerViewController::selectTab(int index)
{
    // The tab bar is the key window's root once the app has made it.
    auto window = kit::Application::shared().keyWindow();
    if (auto tabs = window ? std::dynamic_pointer_cast<kit::TabBarController>(window->rootViewController()) : nullptr)
        tabs->setSelectedIndex(index);
}

void AudioJoinerViewController::btnShare_Clicked()
{
    if (!m_joinedURL) {
        Utils::showToastWithType("Audio file error!", 3, 3);
        AnaEvent::logEvent("audio-joiner-btnShare_Clicked");
        return;
    }
    // The button is a direct subview of the root, so its frame is already in the coordinates of
    // the view() passed along with it. Without a button no frame is given.
    auto share = btnShare();
    // Set before the sheet goes up, because presenting it can make this screen disappear, and
    // viewWillDisappear would then stop the preview. The sheet's callback clears it again.
    m_isSharing = true;
    presentAudioShareSheet(*this, m_joinedURL, "Mix - " + QelUtils::currentDateString(), view(),
        share ? std::optional(share->frame()) : std::nullopt,
        { "audio-joiner-shared-audio", "share-audio-joiner-error", "audio-joiner-share" },
        kit::weakBind(*this, [](AudioJoinerViewController& self) { self.m_isSharing = false; }));
    AnaEvent::logEvent("audio-joiner-btnShare_Clicked");
}

// The setting says whether banners are enabled while bannerHidden takes the opposite sense, hence
// the negation.
void AudioJoinerViewController::dismissAlertController()
{
    ShellOperations::shared().bannerHidden(!CMSConfig::settings().admob.isEnableBanner);
    dismiss(true);
}

// The preview is stopped before the file is removed, so the player is not left reading a deleted
// file. After a save m_joinedURL is empty and the saved file stays.
void AudioJoinerViewController::btnCancel_Clicked()
{
    stopPreview();
    if (m_joinedURL)
        sharedMediaHelper().removeFileAtURL(*m_joinedURL);
    AnaEvent::logEvent("audio-joiner-btnCancel_Clicked");
    if (auto navigation = navigationController())
        navigation->pop(true);
}

// Throws the merged file away as Cancel does, but leaves stopping the preview to
// viewWillDisappear, which the pop sets off.
void AudioJoinerViewController::didClickBack()
{
    if (m_joinedURL)
        sharedMediaHelper().removeFileAtURL(*m_joinedURL);
    if (auto navigation = navigationController())
        navigation->pop(true);
}

void AudioJoinerViewController::viewWillDisappear(bool animated)
{
    kit::ViewController::viewWillDisappear(animated);
    if (!m_isSharing)
        stopPreview();
}

// The joiner's scene: the header bar, the container of the joined file's
// waveform, the size line and the Save, Share and Cancel buttons (hidden
// until a join succeeds). Frames are set in viewDidLayoutSubviews.
namespace {

// Used as the side margin, the gap between buttons and the vertical spacing, so changing it moves
// the whole scene.
constexpr double joinerSceneMargin = 16;
constexpr double joinerSceneButtonHeight = 44;
// showJoinedFile also makes the wave view 120 high, so change the two together.
constexpr double containerHeight = 120;

} // namespace

void AudioJoinerViewController::loadView()
{
    auto screen = kit::Screen::main().bounds();
    auto root = std::make_shared<kit::View>(kit::Rect(0, 0, screen.width(), screen.height()));
    setView(root);
    auto header = std::make_shared<NavigationBackView>();
    auto container = std::make_shared<kit::View>(kit::Rect(0, 0, screen.width(), containerHeight));
    auto status = makeLabel(appFont("-Regular", 14), kit::TextAlignment::Center);
    status->setTextColor(themedTextColor());
    root->addSubview(header);
    root->addSubview(container);
    root->addSubview(status);
    // The members are weak and the root owns the subviews, so each view must be added to the root
    // before the local pointers go out of scope.
    m_headerView = header;
    m_containerView = container;
    m_lblStatus = status;
    // Pairs each title with the address of the member it fills, so one loop can make all three
    // buttons.
    const std::pair<const char*, std::weak_ptr<kit::Button>*> buttons[] = {
        { "Save", &m_btnSave }, { "Share", &m_btnShare }, { "Cancel", &m_btnCancel } };
    for (const auto& [title, slot] : buttons) {
        auto button = kit::Button::withTitle(title);
        button->titleLabel()->setFont(appFont("-Semibold", 15));
        button->setTitleColor(kit::Color::white(), kit::ControlState::Normal);
        button->setBackgroundColor(CMSConfig::settings().themeStyle.highlightColor.value_or(kit::Color::gray()));
        button->layer().cornerRadius = joinerSceneButtonHeight / 2;
        button->setHidden(true);
        root->addSubview(button);
        *slot = button;
    }
    // A raw this makes no ownership cycle: the screen owns the views, and the buttons own these
    // actions.
    auto bind = [this](const std::shared_ptr<kit::Button>& button, void (AudioJoinerViewController::*action)()) {
        button->addAction(kit::ControlEvent::TouchUpInside, [this, action](kit::Control&) { (this->*action)(); });
    };
    // Has to follow the loop, as the accessors return null until the members are filled.
    bind(btnSave(), &AudioJoinerViewController::btnSave_Clicked);
    bind(btnShare(), &AudioJoinerViewController::btnShare_Clicked);
    bind(btnCancel(), &AudioJoinerViewController::btnCancel_Clicked);
}

// Stacks the scene downwards from the header's lower edge, or from 64 without a header, so a
// change in one height shifts all that lies below it.
void AudioJoinerViewController::viewDidLayoutSubviews()
{
    kit::ViewController::viewDidLayoutSubviews();
    const double width = view()->bounds().width();
    auto header = headerView();
    double y = (header ? header->frame().maxY() : 64) + joinerSceneMargin;
    if (auto container = containerView())
        container->setFrame({ 0, y, width, containerHeight });
    y += containerHeight + joinerSceneMargin;
    if (auto status = lblStatus())
        status->setFrame({ joinerSceneMargin, y, width - 2 * joinerSceneMargin, 20 });
    y += 20 + 2 * joinerSceneMargin;
    // Three buttons and four margins fill the width. At 364 points each button gets (364 - 64) / 3
    // = 100, the left edges fall at 16, 132 and 248, and the last one ends at 348, one margin from
    // the edge.
    const double third = (width - 4 * joinerSceneMargin) / 3;
    double x = joinerSceneMargin;
    for (const auto& button : { btnSave(), btnShare(), btnCancel() }) {
        if (button)
            button->setFrame({ x, y, third, joinerSceneButtonHeight });
        // Advances even when a button is missing, so the others keep their places.
        x += third + joinerSceneMargin;
    }
}
