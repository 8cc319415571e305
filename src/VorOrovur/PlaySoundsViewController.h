// PlaySoundsViewController: the "Voice Changer" screen
// ("PlaySoundsViewController" of the "Vororovur" storyboard). It plays one
// audio file with one of six effects (buttons tagged by ButtonType) and
// saves the last effect played as a new ".m4a" in Documents, recorded as an
// "audiochanger" media item of the "Sound Effects" playlist (made on the
// first save) with a waveform picture beside it.
//
// The opener sets `mediaItem` or, with no item, `recordedAudioURL`. A play
// builds a new engine each time and stops by a timer when the effect has
// played out. A save renders on a worker queue under the dim overlay and
// records the file on the main queue; each saved effect gets its own file
// (its title and media id), so two items never share one. Leaving the
// screen stops any playback. Main thread only.
#pragma once

#include "Core/DelayedBlocks.h"
#include "Core/MediaItem.h"
#include "Recording/AudioFileReceiver.h"
#include "Views/LoadingOverlay.h"
#include "Views/NavigationBackView.h"
#include "VorOrovur/SoundEffect.h"
#include "kit/base/RunLoop.h"
#include "kit/media/AudioEngine.h"
#include "kit/media/AudioFile.h"
#include "kit/media/AudioPlayerNode.h"
#include "kit/playback/AudioEngineOutput.h"
#include "kit/ui/Button.h"
#include "kit/ui/ViewController.h"

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class PlaySoundsViewController : public kit::ViewController, public AudioFileReceiver {
public:
    static constexpr const char* storyboardName = "Vororovur";
    static constexpr const char* identifier = "PlaySoundsViewController";
    static constexpr const char* playlistDefaultsKey = "audiochanger";

    static void registerScene();
    static std::shared_ptr<PlaySoundsViewController> instantiate();

    // Input, set before the view loads.
    std::shared_ptr<MediaItem> mediaItem;
    std::optional<std::filesystem::path> recordedAudioURL;
    void receiveAudioFile(std::shared_ptr<MediaItem> item, std::optional<std::filesystem::path> url) override
    {
        mediaItem = std::move(item);
        recordedAudioURL = std::move(url);
    }

    // Actions.
    void playSoundForButton(kit::Button& sender);
    void stopButtonPressed();
    void btnSaveSoundEffect_Clicked();

    // The engine.
    void setupAudio();
    void playSound(const EffectParameters&);
    void stopAudio();
    // The file name a render of `title` writes: "temp.m4a" without a title.
    static std::string soundEffectFileName(const std::optional<std::string>& title, const std::string& mediaId);

    void setEffectButtonsEnabled(bool enabled);
    void exportCurrentSoundEffect();

    const std::optional<ButtonType>& currentAudioEffect() const { return m_currentAudioEffect; }
    bool hasAudioFile() const { return m_audioFile != nullptr; }
    bool isPlaying() const { return m_audioPlayerNode && m_audioPlayerNode->isPlaying(); }
    const kit::Timer* stopTimer() const { return m_stopTimer.get(); }

    std::shared_ptr<NavigationBackView> headerView() const { return m_headerView.lock(); }
    std::shared_ptr<kit::Button> effectButton(ButtonType type) const { return m_effectButtons[static_cast<size_t>(type)].lock(); }
    std::shared_ptr<kit::Button> stopButton() const { return m_stopButton.lock(); }
    std::shared_ptr<kit::Button> saveSoundEffectButton() const { return m_saveSoundEffectButton.lock(); }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    DelayedBlocks m_delays; // work delayed for later, dropped with this object
    LoadingCover m_cover; // the loading cover this screen shows
    std::weak_ptr<PlaySoundsViewController> weakSelf();
    void scheduleStopTimer(double delay);
    void soundEffectRendered(std::optional<std::filesystem::path> url, const std::string& title,
        const std::string& mediaId, const std::string& error);
    void saveSoundEffect(const std::filesystem::path& url, const std::string& title, const std::string& mediaId);
    static void renderWaveformImage(const std::filesystem::path& url, const std::string& mediaId);

    std::optional<ButtonType> m_currentAudioEffect;
    std::unique_ptr<kit::AudioFile> m_audioFile;
    std::unique_ptr<kit::AudioEngine> m_audioEngine;
    std::shared_ptr<kit::AudioPlayerNode> m_audioPlayerNode;
    std::unique_ptr<kit::AudioEngineOutput> m_output;
    std::unique_ptr<kit::Timer> m_stopTimer;
    // Counts plays; a file-consumed report of an earlier play is ignored.
    unsigned m_playGeneration = 0;

    std::weak_ptr<NavigationBackView> m_headerView;
    std::array<std::weak_ptr<kit::Button>, 6> m_effectButtons;
    std::weak_ptr<kit::Button> m_stopButton;
    std::weak_ptr<kit::Button> m_saveSoundEffectButton;
};
