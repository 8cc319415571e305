// PlayerMoreMenu: the player's more menu and the info and header rows' buttons.
//
// The current video's audio is downloaded (resolved to its sound-only
// stream, fetched into Documents, its soundtrack extracted, recorded with a
// waveform picture), listened to in the radio player and removed; a
// camera-roll video goes to the audio extractor; the current frame is saved
// to the photo album. Each download step carries the video the user tapped
// on, so the record describes that video whatever plays when the download
// ends. The radio player is reached through the audio shell. Main thread only.
#pragma once

#include "Core/VideoItem.h"
#include "Views/DPArrowMenuViewModel.h"
#include "kit/net/RequestToken.h"
#include "kit/services/PhotoAsset.h"
#include "kit/ui/Button.h"

#include <memory>
#include <optional>
#include <string>

class PlayerViewController;

class PlayerMoreMenu : public std::enable_shared_from_this<PlayerMoreMenu> {
public:
    static constexpr const char* askedConfirmDownloadKey = "hasAskedConfirmDownload";
    // Longer videos are asked about before every download.
    static constexpr int quietDownloadSeconds = 300;
    static std::string audioKey(const std::string& videoId) { return "audio-" + videoId; }

    explicit PlayerMoreMenu(PlayerViewController& player);

    // Shows the info row's more button (with the setting on), marked when the audio is stored.
    void updateMoreButton(bool show);
    DPArrowMenuViewModels moreMenuItems() const;
    DPArrowMenuViewModels exportMenuItems() const;
    // The info row's more button, the header row's export and capture buttons.
    void showMoreMenu(const std::shared_ptr<kit::Button>& sender);
    void showExportMenu(const std::shared_ptr<kit::Button>& sender);
    void captureFrame();
    void didSelectMoreMenuItem(int index);
    void openExtractAudio(const kit::PhotoAsset& asset);
    void saveVideoFrame(bool confirmed, const std::string& videoURL);
    void confirmDownloadAudio(const std::string& videoId);
    void downloadVideoAudio(const VideoItem& item);
    bool isDownloading() const { return m_isDownloading.value_or(false); }
    // A new item: a download still running is no longer shown as one.
    void itemChanged();

private:
    void didResolveAudioStream(const std::optional<std::string>& url, const VideoItem& item);
    void didDownloadVideoFile(bool success, const std::string& fileName, const VideoItem& item);
    void didExtractAudio(bool success, const std::optional<std::string>& outputName, const VideoItem& item,
        const std::string& downloadedName);
    void finishDownload(bool stored);
    void endDownloading();
    void removeDownloadedAudio(const std::string& key);
    void imageSaved(const std::optional<std::string>& error);

    PlayerViewController& m_player;
    std::optional<bool> m_isDownloading;
    kit::RequestToken m_audioResolveToken;
};
