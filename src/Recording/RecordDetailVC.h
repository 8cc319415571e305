// RecordDetailVC: one audio file of the app ("RecordDetailVC" of the
// "Vororovur" storyboard): its waveform with playback, its size and the
// user's note on it. The note is saved by its button or, once typed into,
// when the screen goes; the file is shared, opened in the trim editor or
// removed (which pops the screen and never writes the note back).
//
// The opener sets `mediaItem` (shared: a saved note changes it in place)
// and, as it needs, `isShouldShowKeyboard` and `isAutoPlay`, then pushes
// it. Any edit of the note arms the save on leaving, a deletion too.
// Main thread only.
#pragma once

#include "Core/MediaItem.h"
#include "Views/LoadingOverlay.h"
#include "Views/NavigationBackView.h"
#include "kit/base/RunLoop.h"
#include "kit/playback/WaveformPlayerView.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextView.h"
#include "kit/ui/ViewController.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

class RecordDetailVC : public kit::ViewController, public kit::TextViewDelegate {
public:
    static constexpr const char* storyboardName = "Vororovur";
    static constexpr const char* identifier = "RecordDetailVC";
    // Longer files first show the loading cover for a second.
    static constexpr long long immediateWaveformSeconds = 300;

    static void registerScene();
    static std::shared_ptr<RecordDetailVC> instantiate();

    // Input, set before the view loads.
    std::shared_ptr<MediaItem> mediaItem;
    bool isShouldShowKeyboard = false;
    bool isAutoPlay = false;

    bool isShouldAutoSave() const { return m_isShouldAutoSave; }
    const std::shared_ptr<kit::WaveformPlayerView>& recordPlayerView() const { return m_recordPlayerView; }

    // Operations.
    void setupUI();
    void loadMediaItem();
    void showWaveform(const std::filesystem::path& url);
    bool saveNote();
    void confirmRemove(const std::shared_ptr<MediaItem>& item);
    void removeRecord();
    void openSoundEditor(const std::shared_ptr<MediaItem>& item);
    void saveNoteClicked();
    void dismissKeyboard();
    void shareAudio(const std::shared_ptr<MediaItem>& item);
    void setupAudioSession();
    void updateNowPlayingInfo();

    // Button actions.
    void btnSave_Clicked() { saveNoteClicked(); }
    void btnEdit_Clicked() { openSoundEditor(mediaItem); }
    void btnRemove_Clicked();
    void btnShare_Clicked();
    void btnDismissKeyboard_Clicked() { dismissKeyboard(); }
    void dismissAlertController();

    // The note's delegate.
    bool textViewShouldChangeText(kit::TextView&, size_t start, size_t length, const std::string& replacement) override;
    void textViewDidBeginEditing(kit::TextView&) override;

    void remoteControlReceived(const kit::RemoteControlEvent& event) override;

    std::shared_ptr<NavigationBackView> headerView() const { return m_headerView.lock(); }
    std::shared_ptr<kit::View> recordWaveForm() const { return m_recordWaveForm.lock(); }
    std::shared_ptr<kit::View> containerView() const { return m_containerView.lock(); }
    std::shared_ptr<kit::TextView> txtView() const { return m_txtView.lock(); }
    std::shared_ptr<kit::Button> btnDismissKeyboard() const { return m_btnDismissKeyboard.lock(); }
    std::shared_ptr<kit::Button> btnSave() const { return m_btnSave.lock(); }
    std::shared_ptr<kit::Button> btnShare() const { return m_btnShare.lock(); }
    std::shared_ptr<kit::Label> lblFileSize() const { return m_lblFileSize.lock(); }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    LoadingCover m_cover; // while the long waveform waits
    std::weak_ptr<RecordDetailVC> weakSelf();
    std::optional<std::filesystem::path> fileURL() const;

    bool m_isShouldAutoSave = false;
    std::shared_ptr<kit::WaveformPlayerView> m_recordPlayerView;
    std::unique_ptr<kit::Timer> m_waveformDelay;

    std::weak_ptr<NavigationBackView> m_headerView;
    std::weak_ptr<kit::View> m_recordWaveForm;
    std::weak_ptr<kit::View> m_containerView;
    std::weak_ptr<kit::TextView> m_txtView;
    std::weak_ptr<kit::Button> m_btnDismissKeyboard;
    std::weak_ptr<kit::Button> m_btnSave;
    std::weak_ptr<kit::Button> m_btnShare;
    std::weak_ptr<kit::Button> m_btnEdit;
    std::weak_ptr<kit::Button> m_btnRemove;
    std::weak_ptr<kit::Label> m_lblFileSize;
};
