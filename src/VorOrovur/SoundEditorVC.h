// SoundEditorVC: the "Audio Editor" screen ("SoundEditorVC" of the
// "Vororovur" storyboard). It shows one audio file's waveform under a range
// control; Trim exports the chosen span into a temporary ".m4a" in
// Documents that plays at once in the preview panel. Then Replace re-points
// the media item at the trimmed file and deletes the old one (a downloaded
// audio is never replaced: it gets a "-trimmed" copy as a new item), Save
// as new copies it into a new item under a typed name, and Cancel deletes
// it. Leaving the screen deletes a trimmed file nobody kept.
//
// The opener sets `mediaItem` (shared: Replace changes it in place) or, with
// no item, only `audioURL`, then pushes the screen. Export results reach the
// screen's state on the main queue only; a trim started before another, or
// one that finishes after Cancel or after the screen left, deletes its own
// file. A finished save or replace sets the reload flag and pops the screen
// a second later. Main thread only.
#pragma once

#include "Core/DelayedBlocks.h"
#include "Core/MediaItem.h"
#include "Recording/AudioFileReceiver.h"
#include "Views/LoadingOverlay.h"
#include "VorOrovur/RangeControl.h"
#include "Views/NavigationBackView.h"
#include "VorOrovur/RangeControl.h"
#include "kit/playback/WaveformPlayerView.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/ViewController.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

class SoundEditorVC : public kit::ViewController, public AudioFileReceiver {
public:
    static constexpr const char* storyboardName = "Vororovur";
    static constexpr const char* identifier = "SoundEditorVC";
    static constexpr const char* audioPlaylistDefaultsKey = "audio";
    static constexpr double previewHeight = 90;

    static void registerScene();
    static std::shared_ptr<SoundEditorVC> instantiate();

    // Input, set before the view loads.
    std::optional<std::filesystem::path> audioURL;
    std::shared_ptr<MediaItem> mediaItem;
    void receiveAudioFile(std::shared_ptr<MediaItem> item, std::optional<std::filesystem::path> url) override
    {
        mediaItem = std::move(item);
        audioURL = std::move(url);
    }

    // Actions.
    void btnTrim_Clicked();
    void btnReplace_Clicked();
    void btnSaveNew_Clicked();
    void btnCancel_Clicked();
    void btnPreview_Clicked() { }

    float audioDuration() const { return m_audioDuration; }
    const std::optional<std::filesystem::path>& editingAudioURL() const { return m_editingAudioURL; }
    const std::optional<std::string>& trimmedFileName() const { return m_trimmedFileName; }
    std::optional<long long> trimDuration() const { return m_trimDuration; }
    const std::shared_ptr<kit::WaveformPlayerView>& audioPlayerView() const { return m_audioPlayerView; }

    std::shared_ptr<NavigationBackView> headerView() const { return m_headerView.lock(); }
    std::shared_ptr<RangeControl> audioRangeControl() const { return m_audioRangeControl.lock(); }
    std::shared_ptr<kit::Button> btnPreview() const { return m_btnPreview.lock(); }
    std::shared_ptr<kit::View> playerWaveView() const { return m_playerWaveView.lock(); }
    std::shared_ptr<kit::Label> lblProgress() const { return m_lblProgress.lock(); }
    std::shared_ptr<kit::Label> lblDuration() const { return m_lblDuration.lock(); }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    DelayedBlocks m_delays; // work delayed for later, dropped with this object
    LoadingCover m_cover; // the loading cover this screen shows
    std::weak_ptr<SoundEditorVC> weakSelf();
    void loadSource();
    void renderWaveform(const std::filesystem::path& url);
    void showWaveformImage(kit::ImagePtr image);
    void updateLabels(float low, float up);
    void trim();
    void trimFinished(const std::string& name, const std::optional<std::filesystem::path>& url,
        std::optional<double> seconds);
    void loadPreview(const std::filesystem::path& url);
    void saveAsNew(const std::string& name);
    void saveDownloadedCopy();
    void recordNewItem(const std::string& id, const std::string& title, const std::string& fileName,
        const std::filesystem::path& path);
    static void saveThumbnail(const std::filesystem::path& url, const std::string& mediaId);
    // Deletes and forgets the trimmed file; an export still running deletes its own.
    void discardTrim();
    void dropPreview();
    void finishAndPop();

    float m_audioDuration = 0;
    std::optional<std::filesystem::path> m_editingAudioURL;
    std::optional<std::string> m_trimmedFileName;
    std::optional<long long> m_trimDuration = 0;
    std::shared_ptr<kit::WaveformPlayerView> m_audioPlayerView;
    // Counts trims started and discarded; an export whose number is stale is thrown away.
    unsigned m_trimGeneration = 0;

    std::weak_ptr<NavigationBackView> m_headerView;
    std::weak_ptr<RangeControl> m_audioRangeControl;
    std::weak_ptr<kit::Button> m_btnPreview;
    std::weak_ptr<kit::View> m_playerWaveView;
    std::weak_ptr<kit::Label> m_lblProgress;
    std::weak_ptr<kit::Label> m_lblDuration;
    std::weak_ptr<kit::Button> m_btnTrim;
    std::weak_ptr<kit::Button> m_btnReplace;
    std::weak_ptr<kit::Button> m_btnSaveNew;
    std::weak_ptr<kit::Button> m_btnCancel;
};
