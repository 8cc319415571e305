// PlayerMoreMenu: the player's more menu and the info and header rows' buttons.
//
// The current video's audio is downloaded (resolved to its sound-only
// stream, fetched into Documents, its soundtrack extracted, recorded with a
// waveform picture), listened to in the radio player and removed; a
// camera-roll video goes to the audio extractor; the current frame is saved
// to the photo album. Each download step carries the video the user tapped
// on, so the record describes that video whatever plays when the download
// ends. The radio player is reached through the audio shell.
//
// The screen owns this object; what the menu reads of the player (the video,
// its length and position, the camera-roll video, the info row it marks)
// and what it asks of it (show an alert, close before another screen opens)
// go through its delegate, held weakly. Main thread only.
#pragma once

#include "Core/VideoItem.h"
#include "Views/DPArrowMenuViewModel.h"
#include "kit/net/RequestToken.h"
#include "kit/services/PhotoAsset.h"
#include "kit/ui/Button.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

class VideoInfoViewCell;

class PlayerMoreMenuDelegate {
public:
    virtual ~PlayerMoreMenuDelegate() = default;
    // The video playing, its length and how far it played (seconds).
    virtual const std::optional<VideoItem>& moreMenuVideo() const = 0;
    virtual int moreMenuDurationSeconds() const = 0;
    virtual double moreMenuPlayedSeconds() const = 0;
    // The camera-roll video playing, if one is.
    virtual std::optional<kit::PhotoAsset> moreMenuVideoAsset() const = 0;
    // The info row whose more button and busy mark the menu sets, while it is shown.
    virtual std::shared_ptr<VideoInfoViewCell> moreMenuInfoRow() const = 0;
    // Shows a question or an error over the player.
    virtual void moreMenuPresent(const std::shared_ptr<kit::ViewController>& alert) = 0;
    // Another screen opens in the player's place: the player closes first.
    virtual void moreMenuWillLeavePlayer() = 0;
};

class PlayerMoreMenu : public std::enable_shared_from_this<PlayerMoreMenu> {
public:
    static constexpr const char* askedConfirmDownloadKey = "hasAskedConfirmDownload";
    // Longer videos are asked about before every download.
    static constexpr int quietDownloadSeconds = 300;
    static std::string audioKey(const std::string& videoId) { return "audio-" + videoId; }

    std::weak_ptr<PlayerMoreMenuDelegate> delegate;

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
    // The delegate's video (none without a delegate) and its id.
    std::optional<VideoItem> currentItem() const;
    std::string currentVideoId() const;
    std::shared_ptr<VideoInfoViewCell> infoRow() const;
    void present(const std::shared_ptr<kit::ViewController>& alert);
    void leavePlayer();

    std::optional<bool> m_isDownloading;
    kit::RequestToken m_audioResolveToken;
};
