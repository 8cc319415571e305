// ExtractAudioVC: the audio extractor ("ExtractAudioVC" of the "VideoEditor"
// storyboard). It takes one photo-library video, shows its file name and the
// output name, lets the user pick the output format (MediaFormatView) and
// edit the title, extracts the whole soundtrack into Documents in that
// format, and hands the file to the audio importer as "audiofromvideo"
// under the title. It can also play the video in the system player.
//
// The opener sets `videoAsset` (or hands it over as a VideoAssetReceiver)
// before pushing. The output is the current
// date and time, ".", and the format: the one chosen, else the stored one
// when the picker offers it, else "m4a" — so the extension always names the
// file's real container. Library and export answers reach the screen on
// the main queue. Main thread only.
#pragma once

#include "Core/PlaylistItem.h"
#include "VideoEditor/Models/VideoAssetReceiver.h"
#include "VorOrovur/MediaFormatView.h"
#include "Views/LoadingOverlay.h"
#include "Views/NavigationBackView.h"
#include "kit/services/PhotoAsset.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextField.h"
#include "kit/ui/ViewController.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ExtractAudioVC : public kit::ViewController,
                       public kit::TextFieldDelegate,
                       public MediaFormatViewDelegate,
                       public VideoAssetReceiver {
public:
    static constexpr const char* storyboardName = "VideoEditor";
    static constexpr const char* identifier = "ExtractAudioVC";
    static void registerScene();
    static std::shared_ptr<ExtractAudioVC> instantiate();

    // Input, set before the view loads.
    std::optional<kit::PhotoAsset> videoAsset;
    void receiveVideoAsset(const kit::PhotoAsset& asset) override { videoAsset = asset; }

    const std::optional<std::filesystem::path>& videoURL() const { return m_videoURL; }
    const std::vector<PlaylistItem>& audioFileFormatItems();
    // The output name for a format key (see above).
    std::string outputFileName(const std::optional<std::string>& format);

    // Actions.
    void btnExport_Clicked();
    void btnPlayVideo_Clicked();
    bool textFieldShouldReturn(kit::TextField& field) override;
    void didSelectedMediaFormat(const PlaylistItem& item) override;

    std::shared_ptr<NavigationBackView> headerView() const { return m_headerView.lock(); }
    std::shared_ptr<kit::TextField> txtFileName() const { return m_txtFileName.lock(); }
    std::shared_ptr<MediaFormatView> mediaFileFormatView() const { return m_formatView.lock(); }
    std::shared_ptr<kit::Button> btnExport() const { return m_btnExport.lock(); }
    std::shared_ptr<kit::Label> lblFrom() const { return m_lblFrom.lock(); }
    std::shared_ptr<kit::Label> lblTo() const { return m_lblTo.lock(); }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    std::weak_ptr<ExtractAudioVC> weakSelf();
    void setupUI();
    void updateOutputFileName(const std::optional<std::string>& format);
    void exportAudio();
    void didFetchVideoURL(const std::optional<std::filesystem::path>& url);
    void didExportAudio(const std::optional<std::filesystem::path>& url);
    void openImportAudio(const std::filesystem::path& url);

    std::optional<std::filesystem::path> m_videoURL;
    std::optional<std::vector<PlaylistItem>> m_formatItems;
    std::string m_outputFormat = MediaFormatView::defaultFormat;
    LoadingCover m_cover; // while the library or the export works

    std::weak_ptr<NavigationBackView> m_headerView;
    std::weak_ptr<kit::TextField> m_txtFileName;
    std::weak_ptr<MediaFormatView> m_formatView;
    std::weak_ptr<kit::Button> m_btnExport;
    std::weak_ptr<kit::Button> m_btnPlayVideo;
    std::weak_ptr<kit::Label> m_lblFrom;
    std::weak_ptr<kit::Label> m_lblTo;
};
