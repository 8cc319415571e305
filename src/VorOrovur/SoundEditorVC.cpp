/*
 * Cuts a span out of an audio item's file and stores it, either in place of the item's file or as
 * a new item. loadSource settles the file and its length, and the range control gives the span as
 * fractions that trim turns into seconds. When the export is done, trimFinished keeps the result's
 * path, name and length as the pending trim and loadPreview plays it. Saving and replacing start
 * from that pending trim, and discardTrim deletes it. m_trimGeneration rises with every trim and
 * discard, which is how a late export is told from the current one.
 */
#include "VorOrovur/SoundEditorVC.h"

#include "Audio/AudioPlayer.h"
#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/MediaPlaylistKey.h"
#include "Core/QelCoreDataModel.h"
#include "Core/QelUtils.h"
#include "Core/ShellOperations.h"
#include "Core/StoreContainer.h"
#include "Core/Utils.h"
#include "Views/AppFont.h"
#include "Views/LoadingOverlay.h"
#include "Views/NibParts.h"
#include "VorOrovur/MediaHelper/AudioManager.h"
#include "VorOrovur/MediaHelper/MediaHelper.h"
#include "kit/base/AppPaths.h"
#include "kit/base/Log.h"
#include "kit/base/Queue.h"
#include "kit/base/WeakBind.h"
#include "kit/media/Asset.h"
#include "kit/media/WaveformImageRenderer.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Storyboard.h"
#include "kit/ui/TextField.h"

#include <cmath>

namespace {

const char* const trimFailedMessage = "Can not trim audio file. Pls Try again!";
const char* const saveFailedMessage = "Can not save new audio. Pls Try again!";

// Shared by the waveform behind the range control, drawn on a clear background, and by the stored
// thumbnail, drawn on a solid one.
kit::WaveformImageRenderer::Configuration waveConfiguration(kit::Size size, kit::Color wave, kit::Color background)
{
    kit::WaveformImageRenderer::Configuration configuration;
    configuration.size = size;
    configuration.waveColor = wave;
    configuration.backgroundColor = background;
    configuration.style = kit::WaveformImageRenderer::Configuration::Style::Filled;
    configuration.position = kit::WaveformImageRenderer::Configuration::Position::Middle;
    configuration.scale = kit::Screen::main().scale();
    configuration.paddingFactor = 0;
    return configuration;
}

void removeDocument(const std::string& name)
{
    sharedMediaHelper().removeDocumentFile(name, [] { });
}

} // namespace

void SoundEditorVC::registerScene() { kit::Storyboard::registerClass<SoundEditorVC>(storyboardName, identifier); }

// Registers the scene on first need and falls back to constructing the controller directly, so the
// caller gets an object even when the storyboard can't make one.
std::shared_ptr<SoundEditorVC> SoundEditorVC::instantiate()
{
    kit::Storyboard storyboard(storyboardName);
    if (!storyboard.has(identifier))
        registerScene();
    if (auto made = storyboard.instantiate<SoundEditorVC>(identifier))
        return made;
    return std::make_shared<SoundEditorVC>();
}

// Renders, exports and delays bind through this weak pointer, so work still under way doesn't keep
// a closed screen alive.
std::weak_ptr<SoundEditorVC> SoundEditorVC::weakSelf()
{
    return std::dynamic_pointer_cast<SoundEditorVC>(sharedController());
}

void SoundEditorVC::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    if (auto header = headerView())
        if (auto title = header->lblHeaderTitle())
            title->setText(mediaItem ? mediaItem->title : "Audio Editor");
    // Needs the views from loadView, since it fills the duration label and the range control.
    loadSource();
    ShellOperations::shared().trackScreen("voice-editor", "open");
}

void SoundEditorVC::viewWillAppear(bool animated)
{
    kit::ViewController::viewWillAppear(animated);
    ShellOperations::shared().interstitialGate();
}

// Leaving the screen deletes a trim that was not taken over. After a Replace the name has already
// been forgotten, so the item's new file survives this call.
void SoundEditorVC::viewWillDisappear(bool animated)
{
    kit::ViewController::viewWillDisappear(animated);
    discardTrim();
    dropPreview();
}

// A path set beforehand goes straight to rendering. Otherwise the path, the duration and perhaps a
// stored picture come from the media item.
void SoundEditorVC::loadSource()
{
    if (audioURL) {
        renderWaveform(*audioURL);
        return;
    }
    if (!mediaItem)
        return;
    // One safe name inside Documents, or nothing.
    audioURL = kit::AppPaths::documentPath(mediaItem->fileName);
    if (!audioURL)
        return;
    // The numeric duration wins and the text is parsed when there is none. The result is the base
    // for turning the control's fractions into times.
    std::optional<long long> seconds = mediaItem->duration;
    if (!seconds && mediaItem->durationText)
        seconds = QelUtils::secondsFromTimeString(*mediaItem->durationText);
    if (seconds) {
        m_audioDuration = static_cast<float>(*seconds);
        if (auto label = lblDuration())
            label->setText(Utils::formatDuration(*seconds));
    }
    // The picture is looked up by media id, the key under which saveThumbnail stores it, and this
    // spares a render.
    if (auto saved = sharedMediaHelper().loadImage(mediaItem->mediaId))
        showWaveformImage(saved);
    else
        renderWaveform(*audioURL);
}

void SoundEditorVC::renderWaveform(const std::filesystem::path& url)
{
    auto highlight = CMSConfig::settings().themeStyle.highlightColor;
    auto range = audioRangeControl();
    if (!highlight || !range)
        return;
    // The cover and the hidden preview button last until the render's callback, which undoes both.
    m_cover = LoadingOverlay::shared().showOverlayInView(*range);
    if (auto preview = btnPreview())
        preview->setHidden(true);
    // The callback touches views, so it is asked for on the main queue. The picture is made at the
    // control's size at this moment.
    kit::WaveformImageRenderer::render(url.string(), waveConfiguration(range->bounds().size, *highlight, kit::Color::clear()),
        kit::weakBind(weakSelf(), [](SoundEditorVC& self, kit::ImagePtr image) {
            // A failed render brings no image, yet the cover still has to go and the button has to
            // come back.
            if (image)
                self.showWaveformImage(std::move(image));
            self.m_cover.hide();
            if (auto preview = self.btnPreview())
                preview->setHidden(false);
        }),
        kit::sharedMainQueue());
}

void SoundEditorVC::showWaveformImage(kit::ImagePtr image)
{
    auto range = audioRangeControl();
    if (!range)
        return;
    auto imageView = std::make_shared<kit::ImageView>(std::move(image));
    imageView->setContentMode(kit::ContentMode::ScaleAspectFill);
    imageView->setClipsToBounds(true);
    imageView->setTranslatesAutoresizingMaskIntoConstraints(false);
    range->backgroundView()->addArrangedSubview(imageView);
    // Replaces the control's default span of 0.8 to 1 with the whole file. On the first call this
    // comes before the handler is set, so the reset itself doesn't reach updateLabels.
    range->setLowValue(0);
    range->setUpValue(1);
    range->onRangeValueChanged = kit::weakBind(weakSelf(), &SoundEditorVC::updateLabels);
}

// Turns the fractions into times: with a duration of 200 seconds, 0.25 shows as 50 seconds. While
// the upper thumb rests at 1, the end label keeps the whole length that loadSource wrote.
void SoundEditorVC::updateLabels(float low, float up)
{
    if (low > 0)
        if (auto label = lblProgress())
            label->setText(QelUtils::formatTimeWithMilliseconds(static_cast<double>(m_audioDuration * low)));
    if (up < 1)
        if (auto label = lblDuration())
            label->setText(QelUtils::formatTimeWithMilliseconds(static_cast<double>(m_audioDuration * up)));
}

void SoundEditorVC::btnTrim_Clicked()
{
    // The removal completes before it returns, so the trim follows at once.
    discardTrim();
    trim();
}

void SoundEditorVC::trim()
{
    auto range = audioRangeControl();
    if (!mediaItem || !range)
        return;
    const float low = range->lowValue(), up = range->upValue();
    // An end at its limit uses exactly 0 or the full duration. With 200 seconds and a span of 0.25
    // to 0.75, the cut runs from 50 to 150.
    const double start = low > 0 ? static_cast<double>(m_audioDuration * low) : 0.0;
    const double stop = up < 1 ? static_cast<double>(m_audioDuration * up) : static_cast<double>(m_audioDuration);
    // The random part sets repeated trims of one item apart. That matters because an outdated trim
    // is deleted by name and must not take a newer file with it.
    const std::string name = Utils::sanitizeFileName(mediaItem->title) + "-" + mediaItem->mediaId + "-"
        + Utils::randomString(3) + ".m4a";
    if (!audioURL)
        return;
    // Remembered by the callback to recognise its own trim. If the counter stands at 4, a tap on
    // Trim discards (5) and trims (6), and a second tap makes it 8. The first export then returns
    // with 6, doesn't match and loses its file.
    const unsigned generation = ++m_trimGeneration;
    // Sets `taken` when the screen is still there and this trim is its latest.
    auto finished = kit::weakBind(weakSelf(),
        [generation](SoundEditorVC& self, const std::string& file, const std::optional<std::filesystem::path>& url,
            std::optional<double> seconds, bool& taken) {
            if (self.m_trimGeneration != generation)
                return;
            taken = true;
            self.trimFinished(file, url, seconds);
        });
    sharedMediaHelper().trimAudio(name, *audioURL, start, stop,
        [finished, name](std::optional<std::filesystem::path> url) {
            // On the export's queue: learn the length here, change state on the main queue.
            std::optional<double> seconds;
            if (url)
                seconds = kit::Asset::make(url->string())->duration().seconds();
            kit::mainQueue().async([finished, name, url, seconds]() mutable {
                // Starts false, so a closed screen, where the bound function doesn't run, counts
                // as not taken and the file is removed.
                bool taken = false;
                finished(name, url, seconds, taken);
                // A trim nobody waits for any more leaves no file behind.
                if (!taken && url)
                    removeDocument(name);
            });
        });
}

void SoundEditorVC::trimFinished(const std::string& name, const std::optional<std::filesystem::path>& url,
    std::optional<double> seconds)
{
    // No path means the export failed. The pending trim stays empty, so saving and replacing have
    // nothing to work on.
    if (!url) {
        Utils::showToastWithType(trimFailedMessage, 3, 3);
        return;
    }
    KIT_LOG_INFO() << "trimURL = " << url->string();
    m_editingAudioURL = url;
    m_trimmedFileName = name;
    // An infinite or undefined length can't be converted to a whole number, so the duration then
    // stays unset. The cast drops the fraction: 12.9 seconds becomes 12.
    if (seconds && std::isfinite(*seconds))
        m_trimDuration = static_cast<long long>(*seconds);
    loadPreview(*url);
}

void SoundEditorVC::loadPreview(const std::filesystem::path& url)
{
    // Stops the old sound first, before the checks below can return early.
    if (m_audioPlayerView)
        m_audioPlayerView->stop();
    auto highlight = CMSConfig::settings().themeStyle.highlightColor;
    auto panel = playerWaveView();
    if (!highlight || !panel)
        return;
    // A later trim reuses the player view and swaps its sound. The old waveform is cleared before
    // the new file is set.
    if (m_audioPlayerView) {
        m_audioPlayerView->resetWaveform();
        m_audioPlayerView->setAsset(url.string());
        m_audioPlayerView->play();
    } else {
        const kit::Rect bounds = panel->bounds();
        m_audioPlayerView = kit::WaveformPlayerView::make({ bounds.x(), bounds.y(), bounds.width(), previewHeight },
            url.string(), kit::Color::gray(), *highlight);
        panel->addSubview(m_audioPlayerView);
        // The panel is shown only in this branch, so code that hides it must also drop the player
        // view, as btnCancel_Clicked does. Otherwise the next trim would play in a hidden panel.
        panel->setHidden(false);
        m_audioPlayerView->play();
    }
    // The preview never plays over the shared audio player.
    if (AudioPlayer::shared().isPlaying())
        AudioPlayer::shared().pause();
}

void SoundEditorVC::btnSaveNew_Clicked()
{
    KIT_LOG_INFO() << "btnSaveNew_Clicked";
    if (mediaItem) {
        // For a title "Song" the field starts with "Song 2", which is also the name used if the
        // user empties it.
        const std::string prefilled = mediaItem->title + " 2";
        auto alert = std::make_shared<kit::AlertController>("Save Audio File", "", kit::AlertController::Style::Alert);
        alert->addTextField([prefilled](kit::TextField& field) {
            field.setText(prefilled);
            field.clearButtonMode = kit::TextFieldViewMode::Always;
        });
        alert->addAction(std::make_shared<kit::AlertAction>("Cancel", kit::AlertAction::Style::Cancel,
            [](kit::AlertAction&) { AnaEvent::logEvent("cancel-save-new-audio"); }));
        // The alert may outlive the editor, so the save goes through a weak binding too.
        auto save = kit::weakBind(weakSelf(), [](SoundEditorVC& self, const std::string& name) {
            AnaEvent::logEvent("save-new-audio-ok");
            self.saveAsNew(name);
        });
        // The alert reads its own field; it is alive while its button is tapped.
        alert->addAction(std::make_shared<kit::AlertAction>("Save", kit::AlertAction::Style::Default,
            kit::weakBind(alert, [save, prefilled](kit::AlertController& shown, kit::AlertAction&) mutable {
                std::string name = prefilled;
                if (!shown.textFields().empty() && !shown.textFields().front()->text().empty())
                    name = shown.textFields().front()->text();
                save(name);
            })));
        present(alert, true);
    }
    // Counts the tap itself, whatever the user later answers in the alert.
    AnaEvent::logEvent("save-new-audio-file-clicked");
}

void SoundEditorVC::saveAsNew(const std::string& name)
{
    if (!m_editingAudioURL)
        return;
    // One id serves as the new item's media id, as part of its file name and as the key of its
    // thumbnail.
    const std::string id = Utils::randomString(5);
    const std::string fileName = Utils::sanitizeFileName(name) + "-" + id + ".m4a";
    bool saved = false;
    std::optional<std::filesystem::path> copy;
    // The callback writes to locals by reference and the result is read right below, so this
    // depends on saveAudio calling back before it returns. A deferred callback would write to
    // variables that are gone.
    AudioManager::saveAudio(*m_editingAudioURL, fileName,
        [&](bool success, std::optional<std::filesystem::path> url) {
            saved = success;
            copy = std::move(url);
        });
    // Returns before discardTrim, so the pending trim is still there for another attempt.
    if (!saved) {
        Utils::showToastWithType(saveFailedMessage, 3, 3);
        AnaEvent::logEvent("save-audio-error");
        return;
    }
    KIT_LOG_INFO() << "save audio url = " << (copy ? copy->string() : "");
    if (copy && m_trimDuration) {
        recordNewItem(id, name, fileName, *copy);
        saveThumbnail(*copy, id);
    }
    Utils::showToast("Save audio file successful!");
    ReloadFlags::shared().isShouldReload = true;
    // Must come after the copy and after recordNewItem, which reads m_trimDuration; this call
    // deletes the trimmed file and clears that value.
    discardTrim();
    AnaEvent::logEvent("saved-new-audio-success");
    finishAndPop();
}

void SoundEditorVC::btnReplace_Clicked()
{
    KIT_LOG_INFO() << "btnReplace_Clicked";
    if (!mediaItem)
        return;
    // A downloaded item keeps its file and gets a trimmed copy beside it. For other types the item
    // itself is pointed at the trimmed file.
    if (mediaItem->type == "download") {
        saveDownloadedCopy();
    } else if (m_editingAudioURL && m_trimmedFileName) {
        // Both values are copied now because the lines below overwrite the file name and clear the
        // path, while the removal and the thumbnail still need them.
        const std::string previous = mediaItem->fileName;
        const auto trimmedURL = *m_editingAudioURL;
        mediaItem->fileName = *m_trimmedFileName;
        mediaItem->duration = m_trimDuration;
        const auto bytes = sharedMediaHelper().fileSize(trimmedURL);
        mediaItem->fileSize = bytes;
        mediaItem->fileSizeText = MediaHelper::fileSizeText(bytes);
        // The stored record moves to the trimmed file before the old one is removed, so it doesn't
        // refer to a deleted file in between.
        QelCoreDataModel::shared().updateMediaItem(*mediaItem, "filename");
        // The trimmed file is the item's file now: forget it without deleting it.
        m_trimmedFileName.reset();
        m_trimDuration.reset();
        m_editingAudioURL.reset();
        // An export still under way no longer matches after this, so its file is removed instead
        // of becoming a new pending trim.
        ++m_trimGeneration;
        const std::string mediaId = mediaItem->mediaId;
        // The new thumbnail is started from the removal's completion. The callback holds copies
        // and not the controller, so it doesn't depend on the screen staying open.
        sharedMediaHelper().removeDocumentFile(previous, [trimmedURL, mediaId] { saveThumbnail(trimmedURL, mediaId); });
        Utils::showToast("Trimmed audio file successful!");
        ReloadFlags::shared().isShouldReload = true;
        AnaEvent::logEvent("updated-audio-success");
        finishAndPop();
    }
    AnaEvent::logEvent("replace-audio-file-clicked");
}

void SoundEditorVC::saveDownloadedCopy()
{
    if (!m_editingAudioURL)
        return;
    // A title "Talk" becomes "Talk-trimmed"; the original item is left as it is.
    const std::string title = mediaItem->title + "-trimmed";
    const std::string id = Utils::randomString(5);
    const std::string fileName = Utils::sanitizeFileName(title) + "-" + id + ".m4a";
    bool saved = false;
    std::optional<std::filesystem::path> copy;
    // As in saveAsNew, the result is read straight after the call, so the callback has to run
    // before saveAudio returns.
    AudioManager::saveAudio(*m_editingAudioURL, fileName,
        [&](bool success, std::optional<std::filesystem::path> url) {
            saved = success;
            copy = std::move(url);
        });
    if (!saved) {
        // The screen stays, with its trim, so the user can try again.
        Utils::showToastWithType(saveFailedMessage, 3, 3);
        AnaEvent::logEvent("trim-download-error");
        return;
    }
    KIT_LOG_INFO() << "save audio url = " << (copy ? copy->string() : "");
    if (copy && m_trimDuration) {
        recordNewItem(id, title, fileName, *copy);
        saveThumbnail(*copy, id);
    }
    Utils::showToast("Trim audio file successful!");
    ReloadFlags::shared().isShouldReload = true;
    AnaEvent::logEvent("trim-download-audio-success");
    // The pending trim is still held here. viewWillDisappear deletes it when the pop takes the
    // screen away, and the saved copy is a separate file.
    finishAndPop();
}

void SoundEditorVC::recordNewItem(const std::string& id, const std::string& title, const std::string& fileName,
    const std::filesystem::path& path)
{
    MediaItem item;
    // The new item joins the playlist of its source and takes over its type, so a copy of a
    // download is again a "download". A source without a type gives "record".
    if (mediaItem && mediaItem->playlistId) {
        item.playlistId = mediaItem->playlistId;
        item.type = mediaItem->type.value_or("record");
    } else {
        // Without a source playlist the item goes under the key that mediaPlaylistKey returns for
        // a playlist titled "Audio".
        PlaylistItem playlist;
        playlist.title = "Audio";
        item.playlistId = mediaPlaylistKey(audioPlaylistDefaultsKey, playlist);
        item.type = "record";
    }
    item.title = title;
    item.mediaId = id;
    item.fileName = fileName;
    // Both callers check that the duration is set before they come here.
    item.duration = m_trimDuration;
    const auto bytes = sharedMediaHelper().fileSize(path);
    item.fileSize = bytes;
    item.fileSizeText = MediaHelper::fileSizeText(bytes);
    QelCoreDataModel::shared().addMediaItem(item);
}

// Stores a waveform picture under the media id, where loadSource looks for it the next time the
// item is edited. Without both theme colours no picture is made.
void SoundEditorVC::saveThumbnail(const std::filesystem::path& url, const std::string& mediaId)
{
    const auto& theme = CMSConfig::settings().themeStyle;
    if (!theme.highlightColor || !theme.bgColorNavigationBar)
        return;
    auto configuration = waveConfiguration({ screenBounds().width() - 10, 70 }, *theme.highlightColor,
        *theme.bgColorNavigationBar);
    // Captures just the id, so the picture is still saved if the editor closes during the render.
    // A failed render stores nothing.
    kit::WaveformImageRenderer::render(url.string(), configuration,
        [mediaId](kit::ImagePtr image) {
            if (image)
                sharedMediaHelper().saveImage(*image, mediaId);
        },
        kit::sharedMainQueue());
}

// Throws away the trim and its preview but stays on the screen, with the source file and the
// chosen span unchanged, so the user can trim again.
void SoundEditorVC::btnCancel_Clicked()
{
    KIT_LOG_INFO() << "btnCancel_Clicked";
    discardTrim();
    if (auto panel = playerWaveView())
        panel->setHidden(true);
    dropPreview();
    AnaEvent::logEvent("cancel-audio-file-clicked");
}

// The counter rises even when nothing is pending, because an export may still be running and its
// result must now be refused. The name, length and path are cleared together, so a second call
// finds no name and deletes nothing.
void SoundEditorVC::discardTrim()
{
    ++m_trimGeneration;
    if (m_trimmedFileName)
        removeDocument(*m_trimmedFileName);
    m_trimmedFileName.reset();
    m_trimDuration.reset();
    m_editingAudioURL.reset();
}

// Clearing the pointer makes the next loadPreview build a new player view and show the panel
// again.
void SoundEditorVC::dropPreview()
{
    if (!m_audioPlayerView)
        return;
    m_audioPlayerView->stop();
    m_audioPlayerView->removeFromSuperview();
    m_audioPlayerView.reset();
}

// Leaves after a delay instead of at once. The navigation controller is looked up when the delay
// ends, so a screen that has none by then pops nothing.
void SoundEditorVC::finishAndPop()
{
    m_delays.add(Utils::delay(1, kit::weakBind(weakSelf(), [](SoundEditorVC& self) {
        if (auto navigation = self.navigationController())
            navigation->pop(true);
    })));
}

// The editor's scene: the header bar, the range control over the waveform
// with the span's start and end times under it, the Trim button, the
// preview panel (hidden until a trim plays) and the Replace, Save as new
// and Cancel buttons. Frames are set in viewDidLayoutSubviews.
namespace {

constexpr double editorMargin = 16;
constexpr double editorSceneGap = 8;
constexpr double editorSceneButtonHeight = 44;
constexpr double rangeHeight = 100;

std::shared_ptr<kit::Button> editorScenePillButton(const std::string& title)
{
    auto button = kit::Button::withTitle(title);
    button->titleLabel()->setFont(appFont("-Semibold", 15));
    button->setTitleColor(kit::Color::white(), kit::ControlState::Normal);
    button->setBackgroundColor(CMSConfig::settings().themeStyle.highlightColor.value_or(kit::Color::gray()));
    // Half the height gives round ends, so layout must keep to this same height.
    button->layer().cornerRadius = editorSceneButtonHeight / 2;
    return button;
}

} // namespace

void SoundEditorVC::loadView()
{
    auto screen = kit::Screen::main().bounds();
    auto root = std::make_shared<kit::View>(kit::Rect(0, 0, screen.width(), screen.height()));
    root->setBackgroundColor(CMSConfig::settings().themeStyle.bgColor);
    setView(root);

    auto header = std::make_shared<NavigationBackView>();
    // The width and height are already final, because loadSource may render the waveform at this
    // size before the first layout pass. A screen 390 wide gives 358 by 100. The y follows in
    // viewDidLayoutSubviews.
    auto range = RangeControl::make({ editorMargin, 0, screen.width() - 2 * editorMargin, rangeHeight });
    auto progress = makeLabel(appFont("-Regular", 13), kit::TextAlignment::Left);
    progress->setText("00:00.000");
    auto duration = makeLabel(appFont("-Regular", 13), kit::TextAlignment::Right);
    duration->setText("00:00");
    for (const auto& label : { progress, duration })
        label->setTextColor(themedTextColor());
    auto preview = makeGlyphButton("play", 20, themedTextColor());
    auto trimButton = editorScenePillButton("Trim");
    auto panel = std::make_shared<kit::View>();
    // Stays hidden until loadPreview puts the first player view in it.
    panel->setHidden(true);
    auto replace = editorScenePillButton("Replace");
    auto saveNew = editorScenePillButton("Save as new");
    auto cancel = editorScenePillButton("Cancel");
    // The list needs its type spelled out because the views are of different classes. The preview
    // button comes after the labels, whose frames it overlaps, so it lies on top of them.
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>> {
             header, range, progress, duration, preview, trimButton, panel, replace, saveNew, cancel })
        root->addSubview(view);

    m_headerView = header;
    m_audioRangeControl = range;
    m_lblProgress = progress;
    m_lblDuration = duration;
    m_btnPreview = preview;
    m_playerWaveView = panel;
    // The button members are weak, as the lock() calls in viewDidLayoutSubviews show, so the views
    // must already be in the tree when the locals end.
    m_btnTrim = trimButton;
    m_btnReplace = replace;
    m_btnSaveNew = saveNew;
    m_btnCancel = cancel;

    // Takes a pointer to a method, so that one helper can connect buttons to different handlers.
    auto bind = [this](const std::shared_ptr<kit::Button>& button, void (SoundEditorVC::*action)()) {
        button->addAction(kit::ControlEvent::TouchUpInside, [this, action](kit::Control&) { (this->*action)(); });
    };
    bind(trimButton, &SoundEditorVC::btnTrim_Clicked);
    bind(replace, &SoundEditorVC::btnReplace_Clicked);
    bind(saveNew, &SoundEditorVC::btnSaveNew_Clicked);
    bind(cancel, &SoundEditorVC::btnCancel_Clicked);
    bind(preview, &SoundEditorVC::btnPreview_Clicked);
}

void SoundEditorVC::viewDidLayoutSubviews()
{
    kit::ViewController::viewDidLayoutSubviews();
    const kit::Rect bounds = view()->bounds();
    const double width = bounds.width() - 2 * editorMargin;
    auto header = headerView();
    // Without a header the content starts at 64 + 32 = 96.
    double y = header ? header->frame().maxY() + 2 * editorMargin : 64 + 2 * editorMargin;
    if (auto range = audioRangeControl())
        range->setFrame({ editorMargin, y, width, rangeHeight });
    y += rangeHeight + editorSceneGap;
    if (auto label = lblProgress())
        label->setFrame({ editorMargin, y, width / 2, 20 });
    if (auto label = lblDuration())
        label->setFrame({ editorMargin + width / 2, y, width / 2, 20 });
    // The button is 44 high and the label row 20. Starting 12 above the row puts both centres at y
    // + 10.
    if (auto preview = btnPreview())
        preview->setFrame({ (bounds.width() - 44) / 2, y - 12, 44, 44 });
    y += 20 + 2 * editorMargin;
    if (auto button = m_btnTrim.lock())
        button->setFrame({ editorMargin, y, width, editorSceneButtonHeight });
    y += editorSceneButtonHeight + 2 * editorMargin;
    // The same previewHeight sizes the player view inside, so the panel and its content stay
    // equally tall.
    if (auto panel = playerWaveView())
        panel->setFrame({ editorMargin, y, width, previewHeight });
    y += previewHeight + 2 * editorMargin;
    // Two gaps come off before dividing. A view 372 wide has 340 between the margins, so each
    // button is 108 wide and they start at 16, 132 and 248, the last ending at 356.
    const double third = (width - 2 * editorSceneGap) / 3;
    double x = editorMargin;
    for (const auto& weak : { m_btnReplace, m_btnSaveNew, m_btnCancel }) {
        if (auto button = weak.lock())
            button->setFrame({ x, y, third, editorSceneButtonHeight });
        // Moves on even if a button is gone, so the others keep their places.
        x += third + editorSceneGap;
    }
}
