/*
 * Plays one audio file through a chosen effect and saves the last effect played as a new media
 * item. The views are built in code, the source path is settled and opened once they load, and
 * each tile tap then builds a fresh engine graph around that open file. When the player has
 * consumed the file, its report hops from a worker to the main queue and arms a timer that ends in
 * stopAudio. Saving waits a second under a cover, stops playback, renders on the global queue from
 * the source path, and records the result back on the main queue. m_playGeneration ties a report
 * to its play, and m_currentAudioEffect outlives the playback so that a save can still use it.
 */
#include "VorOrovur/PlaySoundsViewController.h"

#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/MediaPlaylistKey.h"
#include "Core/QelCoreDataModel.h"
#include "Core/QelUtils.h"
#include "Core/StoreContainer.h"
#include "Core/Utils.h"
#include "Views/AppFont.h"
#include "Views/LoadingOverlay.h"
#include "Views/NibParts.h"
#include "VorOrovur/MediaHelper/MediaHelper.h"
#include "VorOrovur/MediaHelper/WaveformPicture.h"
#include "kit/base/AppPaths.h"
#include "kit/base/Log.h"
#include "kit/base/Queue.h"
#include "kit/base/WeakBind.h"
#include "kit/image/NamedImage.h"
#include "kit/media/Asset.h"
#include "kit/media/MediaError.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Storyboard.h"

#include <cmath>
#include <system_error>

namespace {

// The picture inside each effect tile, and how faint a control that takes no tap is drawn.
constexpr int effectPictureTag = 70;
constexpr double disabledAlpha = 0.35;

} // namespace

void PlaySoundsViewController::registerScene()
{
    kit::Storyboard::registerClass<PlaySoundsViewController>(storyboardName, identifier);
}

std::shared_ptr<PlaySoundsViewController> PlaySoundsViewController::instantiate()
{
    kit::Storyboard storyboard(storyboardName);
    // Registers on demand, so a caller need not have run registerScene first.
    if (!storyboard.has(identifier))
        registerScene();
    if (auto made = storyboard.instantiate<PlaySoundsViewController>(identifier))
        return made;
    // A plain object serves as the fallback, since loadView builds the whole scene in code.
    return std::make_shared<PlaySoundsViewController>();
}

std::weak_ptr<PlaySoundsViewController> PlaySoundsViewController::weakSelf()
{
    // The cast yields an empty weak pointer when the shared controller is null or of another type.
    return std::dynamic_pointer_cast<PlaySoundsViewController>(sharedController());
}

std::string PlaySoundsViewController::soundEffectFileName(const std::optional<std::string>& title,
    const std::string& mediaId)
{
    // With a title, the media id keeps two renders of the same title apart: title "Rain" and id
    // "a1b2c" give "Rain-a1b2c.m4a", provided the sanitizer leaves "Rain" as it is.
    if (!title)
        return "temp.m4a";
    return Utils::sanitizeFileName(*title) + "-" + mediaId + ".m4a";
}

void PlaySoundsViewController::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    const auto& theme = CMSConfig::settings().themeStyle;
    if (auto header = headerView()) {
        if (auto title = header->lblHeaderTitle())
            title->setText("Voice Changer");
        header->setBackgroundColor(theme.bgColorNavigationBar);
    }
    view()->setBackgroundColor(theme.bgColorNavigationBar);
    // An item takes precedence over a path set by the opener, and replaces it even when its file
    // name gives no path. This has to happen before setupAudio, which reads recordedAudioURL.
    if (mediaItem)
        recordedAudioURL = kit::AppPaths::documentPath(mediaItem->fileName); // one safe name, or none
    setupAudio();
    // Saving is offered after the first tile tap, because the export needs m_currentAudioEffect.
    if (auto save = saveSoundEffectButton())
        save->setHidden(true);
}

void PlaySoundsViewController::viewWillAppear(bool animated)
{
    kit::ViewController::viewWillAppear(animated);
    setEffectButtonsEnabled(true);
    if (auto stop = stopButton())
        stop->setEnabled(false);
}

void PlaySoundsViewController::viewWillDisappear(bool animated)
{
    kit::ViewController::viewWillDisappear(animated);
    // This also advances m_playGeneration, so a report still on its way cannot arm a stop timer
    // for a screen that has left.
    stopAudio();
}

void PlaySoundsViewController::setupAudio()
{
    // With no path m_audioFile stays null, and playSound then returns before it builds an engine.
    if (!recordedAudioURL)
        return;
    KIT_LOG_INFO() << "audio url = " << recordedAudioURL->string();
    kit::MediaError error;
    auto file = kit::AudioFile::openForReading(recordedAudioURL->string(), &error);
    // The file is opened into a local first, so a failed open leaves m_audioFile as it was.
    if (!file) {
        Utils::showAlert("Error!", error.description());
        return;
    }
    m_audioFile = std::move(file);
}

void PlaySoundsViewController::setEffectButtonsEnabled(bool enabled)
{
    // The tiles are held weakly; before loadView has run the entries are empty and are skipped.
    for (const auto& weak : m_effectButtons)
        if (auto button = weak.lock()) {
            button->setEnabled(enabled);
            // A tile that takes no tap while an effect plays looks it, picture and all.
            if (auto picture = button->viewWithTag(effectPictureTag))
                picture->setAlpha(enabled ? 1.0 : disabledAlpha);
        }
}

void PlaySoundsViewController::playSoundForButton(kit::Button& sender)
{
    // A tag that maps to no effect leaves the controls and any playback untouched.
    auto type = SoundEffect::buttonType(sender.tag());
    if (!type)
        return;
    setEffectButtonsEnabled(false);
    if (auto stop = stopButton())
        stop->setEnabled(true);
    playSound(SoundEffect::parameters(*type));
    // Kept after the playback stops: exportCurrentSoundEffect reads it to choose the title prefix
    // and the render parameters.
    m_currentAudioEffect = type;
    if (auto save = saveSoundEffectButton())
        save->setHidden(false);
}

void PlaySoundsViewController::playSound(const EffectParameters& effect)
{
    // The output was connected to the old engine, so it goes first, before that engine is stopped
    // and later replaced.
    m_output.reset();
    if (m_audioEngine) {
        m_audioEngine->stop();
        m_audioEngine->reset();
    }
    // This timer belongs to the previous play; left in place it could cut the new one short.
    m_stopTimer.reset();
    if (!m_audioFile)
        return; // setupAudio has already said why
    m_audioEngine = std::make_unique<kit::AudioEngine>();
    m_audioPlayerNode = kit::AudioPlayerNode::make();
    SoundEffect::buildGraph(*m_audioEngine, m_audioPlayerNode, effect, m_audioFile->processingFormat());
    m_audioPlayerNode->stop();

    // The player reports on a worker: read the play's position there, time the stop on the main queue.
    const unsigned generation = ++m_playGeneration;
    // The node is only read there, and may be gone by then.
    std::weak_ptr<kit::AudioPlayerNode> playerNode = m_audioPlayerNode;
    // Length and sample rate are copied out here, so the worker callback needs neither m_audioFile
    // nor this object.
    const int64_t length = m_audioFile->length();
    const double sampleRate = m_audioFile->processingFormat().sampleRate;
    // Stops count as well as plays. The first play gets number 1; if Stop is pressed, stopAudio
    // raises the counter to 2, and a late report carrying 1 no longer matches and arms nothing.
    auto stopLater = kit::weakBind(weakSelf(), [](PlaySoundsViewController& self, unsigned play, double delay) {
        if (self.m_playGeneration == play)
            self.scheduleStopTimer(delay);
    });
    m_audioPlayerNode->scheduleFile(*m_audioFile,
        [stopLater, playerNode, generation, length, sampleRate, rate = effect.rate] {
            // The delay stays 0 when the node is gone or has no render position to give, so the
            // stop is then due at once.
            double delay = 0;
            if (auto player = playerNode.lock())
                if (auto nodeTime = player->lastRenderTime())
                    if (auto playerTime = player->playerTimeForNodeTime(*nodeTime))
                        delay = SoundEffect::stopDelay(length, playerTime->sampleTime, sampleRate, rate);
            kit::mainQueue().async([stopLater, generation, delay]() mutable { stopLater(generation, delay); });
        });
    kit::MediaError error;
    if (!m_audioEngine->start(&error)) {
        Utils::showAlert("Error!", error.description());
        m_audioEngine->stop();
        m_audioEngine->reset();
        return;
    }
    m_output = kit::AudioEngineOutput::connect(*m_audioEngine); // none without a device: rendered, not heard
    m_audioPlayerNode->play();
}

void PlaySoundsViewController::scheduleStopTimer(double delay)
{
    // Fires once. The weak binding keeps a pending timer from holding the screen alive.
    m_stopTimer = kit::Timer::scheduled(delay, false,
        kit::weakBind(weakSelf(), [](PlaySoundsViewController& self, kit::Timer&) { self.stopAudio(); }));
}

void PlaySoundsViewController::stopAudio()
{
    // Advanced before anything is torn down, so a report already queued for the main queue carries
    // an old number and is dropped.
    ++m_playGeneration;
    if (m_audioPlayerNode)
        m_audioPlayerNode->stop();
    // Invalidated but not destroyed: this method can be running inside this very timer's callback,
    // and resetting the pointer there would delete the timer while it fires. The next playSound
    // drops it.
    if (m_stopTimer)
        m_stopTimer->invalidate();
    setEffectButtonsEnabled(true);
    if (auto stop = stopButton())
        stop->setEnabled(false);
    m_output.reset();
    if (m_audioEngine) {
        m_audioEngine->stop();
        m_audioEngine->reset();
    }
}

void PlaySoundsViewController::stopButtonPressed()
{
    stopAudio();
    setEffectButtonsEnabled(true);
    if (auto stop = stopButton())
        stop->setEnabled(false);
}

void PlaySoundsViewController::btnSaveSoundEffect_Clicked()
{
    setEffectButtonsEnabled(true);
    if (auto stop = stopButton())
        stop->setEnabled(false);
    // The cover stays up through the delay and the render. Each way out of the export has to hide
    // it: the early return in exportCurrentSoundEffect, or soundEffectRendered.
    m_cover = LoadingOverlay::shared().showDimOverlay(*view());
    // The effect may go on playing during this second; exportCurrentSoundEffect stops it.
    m_delays.add(Utils::delay(1.0, kit::weakBind(weakSelf(), [](PlaySoundsViewController& self) { self.exportCurrentSoundEffect(); })));
}

void PlaySoundsViewController::exportCurrentSoundEffect()
{
    // No render will follow here, so nothing later would take the cover away.
    if (!m_currentAudioEffect || !recordedAudioURL) {
        m_cover.hide();
        return;
    }
    const std::string base = mediaItem ? mediaItem->title : QelUtils::currentDateString();
    const std::string title = SoundEffect::titlePrefix(*m_currentAudioEffect) + base;
    // One id goes into both the file name and the media item, and is handed on for the waveform
    // picture.
    const std::string mediaId = Utils::randomString(5);
    stopAudio();
    auto output = kit::AppPaths::documentPath(soundEffectFileName(title, mediaId));
    if (!output) {
        // A refused name takes the same path as a failed render, which shows the toast and hides
        // the cover.
        soundEffectRendered(std::nullopt, title, mediaId, "no file name");
        return;
    }
    // The render runs off the main queue; only its result comes back here.
    kit::globalQueue().async([rendered = kit::weakBind(weakSelf(), &PlaySoundsViewController::soundEffectRendered),
                                 source = *recordedAudioURL, effect = SoundEffect::parameters(*m_currentAudioEffect),
                                 output = *output, title, mediaId] {
        // The worker uses the copies captured above and reads no member of the screen.
        std::string error;
        auto url = SoundEffect::renderSoundEffect(source, effect, output, &error);
        // A screen already gone took its cover with it.
        kit::mainQueue().async([rendered, url, title, mediaId, error]() mutable { rendered(url, title, mediaId, error); });
    });
}

void PlaySoundsViewController::soundEffectRendered(std::optional<std::filesystem::path> url, const std::string& title,
    const std::string& mediaId, const std::string& error)
{
    if (!url) {
        if (!error.empty())
            KIT_LOG_INFO() << error;
        Utils::showToastWithType("Sorry, can not export this audio effect!", 3, 3);
        AnaEvent::logEvent("export-audio-changer-error");
    } else {
        AnaEvent::logEvent("export-audio-changer-success");
        KIT_LOG_INFO() << "Sound effect file = " << url->string();
        saveSoundEffect(*url, title, mediaId);
    }
    // Reached on success and failure alike; on success the item has been recorded by then.
    m_cover.hide();
}

void PlaySoundsViewController::saveSoundEffect(const std::filesystem::path& url, const std::string& title,
    const std::string& mediaId)
{
    std::error_code ignored;
    // The error_code overload does not throw; a path that cannot be checked counts as absent.
    if (!std::filesystem::exists(url, ignored)) {
        Utils::showToastWithType("Sorry, Can not export this audio effect!", 3, 3);
        AnaEvent::logEvent("saved-audio-changer-fail");
        return;
    }
    const double seconds = kit::Asset::make(url.string())->duration().seconds();
    PlaylistItem playlist;
    playlist.title = "Sound Effects";
    MediaItem item;
    item.title = title;
    item.mediaId = mediaId;
    // Just the last path component is stored; viewDidLoad turns an item's fileName back into a
    // full path with documentPath.
    item.fileName = url.filename().string();
    item.playlistId = mediaPlaylistKey(playlistDefaultsKey, playlist);
    // Converting NaN or infinity to an integer is undefined, so such a duration is left unset.
    // Fractions are cut off: 12.9 seconds is stored as 12.
    if (std::isfinite(seconds))
        item.duration = static_cast<long long>(seconds);
    item.type = "audiochanger";
    const auto bytes = sharedMediaHelper().fileSize(url);
    item.fileSize = bytes;
    item.fileSizeText = MediaHelper::fileSizeText(bytes);
    QelCoreDataModel::shared().addMediaItem(item);
    renderWaveformImage(url, mediaId);
    Utils::showToast("Save sound effect successful!");
    // Raised after addMediaItem, so a reload prompted by it finds the new item in the model.
    ReloadFlags::shared().isShouldReload = true;
    AnaEvent::logEvent("saved-audio-changer-success");
}

// Static, so making the picture depends on no state of this screen.
void PlaySoundsViewController::renderWaveformImage(const std::filesystem::path& url, const std::string& mediaId)
{
    saveWaveformPicture(url, mediaId, kit::sharedMainQueue(), "generate-audio-image-fail");
}

// The voice changer's scene: the header bar, the six effect buttons in two
// rows of three (each tagged with its ButtonType), the Stop button and the
// save button under them. Frames are set in viewDidLayoutSubviews.
namespace {

constexpr double effectsSceneMargin = 16;
constexpr double effectsSceneGap = 12;
constexpr double effectsSceneButtonHeight = 44;

// The tiles' pictures (drawn by make-icons), by button tag.
const char* const pictures[] = { "effect-slow", "effect-fast", "effect-high", "effect-low", "effect-echo", "effect-reverb" };
// Indexed by the same tag as the pictures, and SoundEffect::buttonType turns that tag into the
// effect. Reordering one table alone would put a label on the wrong effect.
const char* const titles[] = { "Slow", "Fast", "High Pitch", "Low Pitch", "Echo", "Reverb" };

} // namespace

void PlaySoundsViewController::loadView()
{
    auto screen = kit::Screen::main().bounds();
    auto root = std::make_shared<kit::View>(kit::Rect(0, 0, screen.width(), screen.height()));
    setView(root);
    auto header = std::make_shared<NavigationBackView>();
    root->addSubview(header);
    // The members are weak; the view tree under root owns the controls.
    m_headerView = header;

    // The count must match both tables above and the size of m_effectButtons.
    for (int tag = 0; tag < 6; ++tag) {
        auto button = kit::Button::withTitle(titles[tag]);
        button->setTitleColor(themedTextColor(), kit::ControlState::Normal);
        button->setTitleColor(themedTextColor().withAlpha(0.5), kit::ControlState::Highlighted);
        // The same alpha that setEffectButtonsEnabled gives the picture, so title and picture fade
        // together.
        button->setTitleColor(themedTextColor().withAlpha(disabledAlpha), kit::ControlState::Disabled);
        button->titleLabel()->setFont(appFont("-Regular", 13));
        // The picture above the title; taps pass through it to the button.
        auto picture = std::make_shared<kit::ImageView>(kit::namedImage(pictures[tag]));
        picture->setContentMode(kit::ContentMode::ScaleAspectFit);
        picture->setUserInteractionEnabled(false);
        picture->setTag(effectPictureTag);
        button->addSubview(picture);
        button->setTag(tag);
        button->imageView()->setContentMode(kit::ContentMode::ScaleAspectFit);
        // The downcast holds because this action is attached to a kit::Button.
        button->addAction(kit::ControlEvent::TouchUpInside,
            [this](kit::Control& sender) { playSoundForButton(static_cast<kit::Button&>(sender)); });
        root->addSubview(button);
        m_effectButtons[static_cast<size_t>(tag)] = button;
    }
    auto stop = makeGlyphButton("circle-stop", 44, themedTextColor());
    stop->setTitleColor(themedTextColor().withAlpha(disabledAlpha), kit::ControlState::Disabled);
    stop->addAction(kit::ControlEvent::TouchUpInside, [this](kit::Control&) { stopButtonPressed(); });
    auto save = kit::Button::withTitle("Save Sound Effect");
    save->titleLabel()->setFont(appFont("-Semibold", 15));
    save->setTitleColor(kit::Color::white(), kit::ControlState::Normal);
    save->setBackgroundColor(CMSConfig::settings().themeStyle.highlightColor.value_or(kit::Color::gray()));
    save->layer().cornerRadius = effectsSceneButtonHeight / 2;
    save->addAction(kit::ControlEvent::TouchUpInside, [this](kit::Control&) { btnSaveSoundEffect_Clicked(); });
    root->addSubview(stop);
    root->addSubview(save);
    m_stopButton = stop;
    m_saveSoundEffectButton = save;
}

void PlaySoundsViewController::viewDidLayoutSubviews()
{
    kit::ViewController::viewDidLayoutSubviews();
    const kit::Rect bounds = view()->bounds();
    auto header = headerView();
    // Without a header, 64 stands in for its bottom edge.
    double y = (header ? header->frame().maxY() : 64) + 2 * effectsSceneMargin;
    // Three square tiles share the width left by two margins and two gaps: at a width of 320, (320
    // - 32 - 24) / 3 = 88.
    const double side = (bounds.width() - 2 * effectsSceneMargin - 2 * effectsSceneGap) / 3;
    for (size_t index = 0; index < m_effectButtons.size(); ++index) {
        if (auto button = m_effectButtons[index].lock()) {
            // The remainder gives the column and the quotient the row: with a side of 88, index 4
            // is column 1 of row 1, at x = 16 + 100 = 116 and 100 below the first row.
            const double x = effectsSceneMargin + static_cast<double>(index % 3) * (side + effectsSceneGap);
            button->setFrame({ x, y + static_cast<double>(index / 3) * (side + effectsSceneGap), side, side });
            // The picture spans from 14% to 56% of the tile's height, while the inset below
            // confines the title to the lower half, where it is centred at about 75%.
            const double pictureSide = side * 0.42;
            if (auto picture = button->viewWithTag(effectPictureTag))
                picture->setFrame({ (side - pictureSide) / 2, side * 0.14, pictureSide, pictureSide });
            // The title moves under the picture.
            button->titleEdgeInsets = { side * 0.5, 0, 0, 0 };
        }
    }
    // Skips both rows, each with its gap, plus a margin: with a side of 88 that is 2 * 100 + 16 =
    // 216.
    y += 2 * (side + effectsSceneGap) + effectsSceneMargin;
    if (auto stop = stopButton())
        stop->setFrame({ (bounds.width() - 64) / 2, y, 64, 64 });
    y += 64 + 2 * effectsSceneMargin;
    if (auto save = saveSoundEffectButton())
        save->setFrame({ effectsSceneMargin, y, bounds.width() - 2 * effectsSceneMargin, effectsSceneButtonHeight });
}
