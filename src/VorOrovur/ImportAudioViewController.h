// ImportAudioViewController: the audio importer ("ImportAudioViewController"
// of the "Vororovur" storyboard). A second after it loads it shows the file
// at `audioURL` with its waveform, records it as a media item of the
// "Imported Audio" playlist (type "imported" and the file's name, or the
// opener's `sectionItem` type and title) with its waveform picture, and
// then offers the record action menu on it: edit, share, note, remove,
// effect.
//
// The shell sets `audioURL` for a file handed to the app; the audio
// extractor also sets `sectionItem` (type "audiofromvideo", the typed
// title). A file from outside Documents is copied in (under
// "<mediaId>-<name>" when its name is taken); a file already in Documents
// (the extractor's output, the shell's copy) is taken over where it is,
// so no second copy is left behind. The import happens with or without a
// theme colour for the waveform, and every failure says so. Save results
// reach the screen on the main queue. Main thread only.
#pragma once

#include "Core/MediaItem.h"
#include "Core/PlaylistItem.h"
#include "Recording/SoundMenuEditorView.h"
#include "Views/LoadingOverlay.h"
#include "Views/NavigationBackView.h"
#include "kit/base/RunLoop.h"
#include "kit/playback/WaveformPlayerView.h"
#include "kit/ui/ViewController.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

class ImportAudioViewController : public kit::ViewController,
                                  public NavigationBackViewDelegate,
                                  public SoundMenuEditorViewDelegate {
public:
    static constexpr const char* storyboardName = "Vororovur";
    static constexpr const char* identifier = "ImportAudioViewController";
    static constexpr const char* importedDefaultsKey = "imported";
    static void registerScene();
    static std::shared_ptr<ImportAudioViewController> instantiate();

    // Input, set before the view loads.
    std::optional<std::filesystem::path> audioURL;
    std::optional<PlaylistItem> sectionItem;

    const std::shared_ptr<MediaItem>& mediaItem() const { return m_mediaItem; }
    std::optional<long long> audioDuration() const { return m_audioDuration; }
    const std::shared_ptr<kit::WaveformPlayerView>& audioPlayerView() const { return m_audioPlayerView; }

    void didClickBack() override;
    void didSelectedMenuItem(const std::shared_ptr<PlaylistItem>& item) override;
    void dismissAlertController();

    std::shared_ptr<NavigationBackView> headerView() const { return m_headerView.lock(); }
    std::shared_ptr<kit::View> recordWaveForm() const { return m_recordWaveForm.lock(); }
    std::shared_ptr<SoundMenuEditorView> voiceRecordMenuEditorView() const { return m_menuView.lock(); }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillDisappear(bool animated) override;

private:
    std::weak_ptr<ImportAudioViewController> weakSelf();
    void setupUI();
    void importAudio();
    void showWaveformAndSave();
    void didSaveImportedAudio(bool success, const std::optional<std::filesystem::path>& url, const std::string& mediaId);
    void shareAudio(const std::string& subject);
    void confirmRemove();
    void removeItem();
    void pushAudioTool(std::shared_ptr<kit::ViewController> tool);

    std::shared_ptr<MediaItem> m_mediaItem;
    std::optional<long long> m_audioDuration;
    std::shared_ptr<kit::WaveformPlayerView> m_audioPlayerView;
    LoadingCover m_cover; // while the import waits its second
    std::unique_ptr<kit::Timer> m_importDelay;
    std::unique_ptr<kit::Timer> m_popDelay;

    std::weak_ptr<NavigationBackView> m_headerView;
    std::weak_ptr<kit::View> m_recordWaveForm;
    std::weak_ptr<SoundMenuEditorView> m_menuView;
};
