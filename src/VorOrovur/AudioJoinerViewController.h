// AudioJoinerViewController: the "Merge Audio" screen ("AudioJoinerViewController"
// of the "Vororovur" storyboard). It joins the mix list's tracks end to end
// into Documents/"mergeaudio.m4a" at once, previews the result with its
// waveform and size, and saves it (moved to a name of its own) as a
// "mixaudio" item of the "Mix Audio" playlist, shares it, or throws it away.
// After a save it asks for a store review now and then (the "kHasRatedApp"
// counter shared with the app's rating pages) and switches the tab bar to
// the audio files list's tab.
//
// The opener sets `mediaItems` before pushing. The saved duration is
// measured from the saved file. Export results reach the screen on the main
// queue only. Main thread only.
#pragma once

#include "Core/DelayedBlocks.h"
#include "Core/MediaItem.h"
#include "Views/LoadingOverlay.h"
#include "Views/NavigationBackView.h"
#include "VorOrovur/SoundWaveView.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/ViewController.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class AudioJoinerViewController : public kit::ViewController, public NavigationBackViewDelegate {
public:
    static constexpr const char* storyboardName = "Vororovur";
    static constexpr const char* identifier = "AudioJoinerViewController";
    static constexpr const char* playlistDefaultsKey = "mixaudio";
    static constexpr const char* joinedFileName = "mergeaudio.m4a";
    static constexpr const char* ratingCounterKey = "kHasRatedApp";

    static void registerScene();
    static std::shared_ptr<AudioJoinerViewController> instantiate();

    // Input, set before the view loads.
    std::vector<MediaItem> mediaItems;

    const std::optional<std::filesystem::path>& joinedURL() const { return m_joinedURL; }
    const std::shared_ptr<SoundWaveView>& audioPlayerWaveForm() const { return m_audioPlayerWaveForm; }
    bool isSharing() const { return m_isSharing; }
    // The tab of the audio files list among the settings' tab sections, or -1.
    static int recordListTabIndex();

    // Actions.
    void didClickBack() override;
    void btnCancel_Clicked();
    void btnSave_Clicked();
    void btnShare_Clicked();
    void dismissAlertController();
    void saveAudio(const std::string& name);

    std::shared_ptr<NavigationBackView> headerView() const { return m_headerView.lock(); }
    std::shared_ptr<kit::View> containerView() const { return m_containerView.lock(); }
    std::shared_ptr<kit::Label> lblStatus() const { return m_lblStatus.lock(); }
    std::shared_ptr<kit::Button> btnCancel() const { return m_btnCancel.lock(); }
    std::shared_ptr<kit::Button> btnSave() const { return m_btnSave.lock(); }
    std::shared_ptr<kit::Button> btnShare() const { return m_btnShare.lock(); }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillDisappear(bool animated) override;

private:
    DelayedBlocks m_delays; // work delayed for later, dropped with this object
    LoadingCover m_cover; // the loading cover this screen shows
    std::weak_ptr<AudioJoinerViewController> weakSelf();
    void join();
    void joined(const std::optional<std::filesystem::path>& url);
    void showJoinedFile(const std::filesystem::path& url);
    void stopPreview();
    void didSaveAudio(const std::filesystem::path& url, const std::string& name, const std::string& mediaId);
    static void askForReview();
    static void selectTab(int index);

    std::optional<std::filesystem::path> m_joinedURL;
    std::shared_ptr<SoundWaveView> m_audioPlayerWaveForm;
    bool m_isSharing = false;

    std::weak_ptr<NavigationBackView> m_headerView;
    std::weak_ptr<kit::View> m_containerView;
    std::weak_ptr<kit::Label> m_lblStatus;
    std::weak_ptr<kit::Button> m_btnCancel;
    std::weak_ptr<kit::Button> m_btnSave;
    std::weak_ptr<kit::Button> m_btnShare;
};
