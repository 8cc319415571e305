// MakeScoreVideoVC: turns the chosen matches into a score video.
//
// A scene of the "Sports" storyboard ("MakeScoreVideoVC"); the slide show
// list sets `matchItems` and pushes it. It draws one slide per match on its
// MatchSlideView (each captured once the slide's logos arrived or a time-out
// passed), offers a music track (the built-in "audio-demo", or one the
// track chooser posts with "AddAudioItemToMixNotify"), and on "Make Video"
// hands the slides and the track to the video generator: five seconds per
// slide, the track spread over them. The made file is stored as a
// "makevideo" MediaItem in the "Make Video" media playlist (made once, its
// key kept under the user default "makevideo") and the made-videos tab gets
// a badge. A failed run shows why and offers "Make Video" again. The music
// strip is a SoundWaveView that also plays the track; it stops when the
// screen goes. The screen also serves a match list of SlideMatchViewCell
// rows over `visibleMatchItems`, which no flow fills. The screen's observer
// and timers are tokens it owns. Main thread only.
#pragma once

#include "Core/Match.h"
#include "VideoEditor/MatchSlideView.h"
#include "VideoEditor/VideoGenerator.h"
#include "VideoEditor/VideoGeneratorError.h"
#include "Views/NavigationBackView.h"
#include "VorOrovur/SoundWaveView.h"

#include "kit/base/NotificationCenter.h"
#include "kit/base/RunLoop.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class MakeScoreVideoVC : public kit::ViewController, public kit::TableViewDataSource, public kit::TableViewDelegate {
public:
    static constexpr const char* storyboardName = "Sports";
    static constexpr const char* identifier = "MakeScoreVideoVC";
    static constexpr const char* playlistKeyDefault = "makevideo";
    static constexpr const char* audioChosenNotification = "AddAudioItemToMixNotify";
    static constexpr const char* builtInTrack = "audio-demo";
    // Seconds of picture per slide.
    static constexpr double secondsPerSlide = 5;
    // How long a slide waits for its logos before it is captured anyway.
    static constexpr double logoWaitSeconds = 5;

    static void registerScene();
    static std::shared_ptr<MakeScoreVideoVC> instantiate();

    // The chosen matches in the chosen order; set before the view loads.
    std::optional<std::vector<Match>> matchItems;
    // Rows of the match list.
    std::vector<Match> visibleMatchItems;

    const std::vector<kit::ImagePtr>& imageItems() const { return m_imageItems; }
    const std::optional<std::filesystem::path>& resultURL() const { return m_resultURL; }
    const std::optional<std::filesystem::path>& audioURL() const { return m_audioURL; }
    int currentMatchIndex() const { return m_currentMatchIndex; }
    // The background picture of slide `index`.
    static std::string backgroundName(size_t index);

    std::shared_ptr<NavigationBackView> headerView() const { return m_headerView.lock(); }
    std::shared_ptr<MatchSlideView> matchView() const { return m_matchView.lock(); }
    std::shared_ptr<SoundWaveView> soundWaveView() const { return m_soundWaveView.lock(); }
    std::shared_ptr<kit::View> toolView() const { return m_toolView.lock(); }
    std::shared_ptr<kit::Button> btnPlayVideo() const { return m_btnPlayVideo.lock(); }
    std::shared_ptr<kit::Button> btnMoreAudio() const { return m_btnMoreAudio.lock(); }
    std::shared_ptr<kit::Button> btnShare() const { return m_btnShare.lock(); }
    std::shared_ptr<kit::Button> btnShareSocial() const { return m_btnShareSocial.lock(); }
    std::shared_ptr<kit::Button> btnNextMatch() const { return m_btnNextMatch.lock(); }
    std::shared_ptr<kit::Button> btnPreMatch() const { return m_btnPreMatch.lock(); }
    std::shared_ptr<kit::Label> lblMessage() const { return m_lblMessage.lock(); }
    std::shared_ptr<kit::Label> lblAudio() const { return m_lblAudio.lock(); }
    std::shared_ptr<kit::Label> lblIndex() const { return m_lblIndex.lock(); }
    std::shared_ptr<kit::ActivityIndicatorView> activityIndicator() const { return m_activityIndicator.lock(); }
    std::shared_ptr<kit::TableView> matchTableView() const { return m_matchTableView.lock(); }

    // Actions.
    void playOrMakeVideo();
    void shareVideo();
    void shareImage();
    void moveMatch(int senderTag);
    void chooseAudio();

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillDisappear(bool animated) override;

    // The match list.
    int numberOfRows(kit::TableView&, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView&, kit::IndexPath) override;
    std::optional<double> heightForRow(kit::TableView&, kit::IndexPath) override;
    std::optional<double> heightForHeader(kit::TableView&, int section) override;

private:
    std::weak_ptr<MakeScoreVideoVC> weakSelf();
    void renderSlide(size_t index);
    void captureSlide(size_t index);
    void slidesDrawn();
    void showAudioWaveform(const std::filesystem::path& url);
    void didChooseAudio(const kit::Notification& notification);
    void setReady(bool ready);
    void showMusicReady();
    void showFailure(const std::string& message);
    void updateIndexLabel();
    void showMatch(int index);
    void makeVideo();
    // Has the sound of a video over `music` made while the slides are drawn and the music is heard.
    void makeSoundAhead(const std::filesystem::path& music);
    void handleExportResult(VideoGeneratorResult result, const std::string& fileName);
    void saveMadeVideo(const std::string& fileName, const std::filesystem::path& path);
    void share(std::string subject, bool video, const char* successText, const char* errorAction,
        const char* presentAction);

    std::vector<kit::ImagePtr> m_imageItems;
    std::optional<std::filesystem::path> m_resultURL;
    std::optional<std::filesystem::path> m_audioURL;
    int m_currentMatchIndex = 0;
    bool m_making = false;
    kit::ObserverToken m_audioObserver;
    std::unique_ptr<kit::Timer> m_waveformTimer;
    // The sound a video over the current music will take; dropped with the screen.
    VideoGenerator::SoundAhead m_soundAhead;

    std::weak_ptr<NavigationBackView> m_headerView;
    std::weak_ptr<MatchSlideView> m_matchView;
    std::weak_ptr<SoundWaveView> m_soundWaveView;
    std::weak_ptr<kit::View> m_toolView;
    std::weak_ptr<kit::Button> m_btnPlayVideo;
    std::weak_ptr<kit::Button> m_btnMoreAudio;
    std::weak_ptr<kit::Button> m_btnShare;
    std::weak_ptr<kit::Button> m_btnShareSocial;
    std::weak_ptr<kit::ImageView> m_imgSocialShare;
    std::weak_ptr<kit::Button> m_btnNextMatch;
    std::weak_ptr<kit::Button> m_btnPreMatch;
    std::weak_ptr<kit::Label> m_lblMessage;
    std::weak_ptr<kit::Label> m_lblAudio;
    std::weak_ptr<kit::Label> m_lblIndex;
    std::weak_ptr<kit::ActivityIndicatorView> m_activityIndicator;
    std::weak_ptr<kit::TableView> m_matchTableView;
};
