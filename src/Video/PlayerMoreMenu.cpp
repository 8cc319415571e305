// The player's more menu: the current video's audio is downloaded (resolved
// to its sound-only stream, fetched into Documents, its soundtrack extracted,
// recorded with a waveform picture), listened to and removed; a camera-roll
// video goes to the audio extractor; the current frame is saved.
//
// Each step carries the video the user tapped on, so the record describes
// that video whatever plays when the download ends.
#include "Video/PlayerViewController.h"

#include "Audio/AudioShell.h"
#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/CoreDataModel.h"
#include "Core/ShellOperations.h"
#include "Core/StoreContainer.h"
#include "Core/Utils.h"
#include "Sounds/NetworkManager.h"
#include "Video/DetailCellLook.h"
#include "Video/PlayerContainerView.h"
#include "Video/PlayerView.h"
#include "Video/VideoActions.h"
#include "Video/YoutubeUtils.h"
#include "VideoEditor/Models/VideoAssetReceiver.h"
#include "VideoEditor/Models/VideoEditorModels.h"
#include "VorOrovur/MediaHelper/MediaHelper.h"
#include "Views/DPArrowMenu.h"
#include "kit/base/AppPaths.h"
#include "kit/base/Queue.h"
#include "kit/base/TextCase.h"
#include "kit/base/UserDefaults.h"
#include "kit/base/WeakBind.h"
#include "kit/media/WaveformImageRenderer.h"
#include "kit/playback/Player.h"
#include "kit/services/PhotoLibrary.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Storyboard.h"

#include <filesystem>

namespace {

std::optional<std::string> storedAudio(const std::string& videoId)
{
    return kit::UserDefaults::standard().stringForKey(PlayerViewController::audioKey(videoId));
}

// The waveform picture beside a downloaded audio, "audio-" + video id + ".png".
void renderWaveform(const std::string& fileName, const std::string& videoId)
{
    const auto& theme = CMSConfig::settings().themeStyle;
    auto file = kit::AppPaths::documentPath(fileName);
    if (!theme.highlightColor || !theme.bgColorNavigationBar || !file)
        return;
    kit::WaveformImageRenderer::Configuration configuration;
    configuration.size = { screenBounds().width() - 10, 70 };
    configuration.waveColor = *theme.highlightColor;
    configuration.backgroundColor = *theme.bgColorNavigationBar;
    configuration.scale = kit::Screen::main().scale();
    kit::WaveformImageRenderer::render(file->string(), configuration,
        [name = PlayerViewController::audioKey(videoId)](kit::ImagePtr image) {
            if (image)
                sharedMediaHelper().saveImage(*image, name);
        },
        kit::sharedMainQueue());
}

} // namespace

void PlayerViewController::updateMoreButton(bool show)
{
    auto header = videoInfoHeader();
    if (!header || !currentItem)
        return;
    auto more = header->btnMore.lock();
    if (!more)
        return;
    more->setHidden(!(CMSConfig::settings().isEnableDownloadVideo && show));
    std::string id = currentVideoId();
    if (id.empty())
        return;
    bool downloaded = storedAudio(id).has_value();
    more->setTitle(DetailCellLook::glyph(downloaded ? "circle-check" : "download"));
    more->setTitleColor(downloaded ? DetailCellLook::highlightColor() : kit::Color::white());
}

DPArrowMenuViewModels PlayerViewController::moreMenuItems() const
{
    if (!currentItem)
        return {};
    if (storedAudio(currentVideoId()))
        return { std::make_shared<DPArrowMenuViewModel>("Listen audio", "headphones", std::nullopt),
            std::make_shared<DPArrowMenuViewModel>("Remove audio", "trash", std::nullopt) };
    return { std::make_shared<DPArrowMenuViewModel>("Download audio", "cloud-download", std::nullopt) };
}

DPArrowMenuViewModels PlayerViewController::exportMenuItems() const
{
    return { std::make_shared<DPArrowMenuViewModel>("Export Audio", "audiofile", std::nullopt) };
}

void PlayerViewController::videoInfoDidTapMore(const std::shared_ptr<kit::Button>& sender)
{
    if (!currentItem)
        return;
    auto rows = moreMenuItems();
    if (rows.empty())
        return;
    DPArrowMenu::shared()->showArrowMenu(sender, std::nullopt, rows,
        kit::weakBind(*this, [](PlayerViewController& self, int index) { self.didSelectMoreMenuItem(index); }),
        [] { AnaEvent::logEvent(VideoActions::playerMoreCancel); });
}

void PlayerViewController::videoHeaderDidTapExportAudio(const std::shared_ptr<kit::Button>& sender)
{
    if (!currentVideoAsset)
        return;
    auto rows = exportMenuItems();
    if (rows.empty())
        return;
    DPArrowMenu::shared()->showArrowMenu(sender, std::nullopt, rows,
        kit::weakBind(*this, [](PlayerViewController& self, int) {
            if (self.currentVideoAsset)
                self.openExtractAudio(*self.currentVideoAsset);
        }),
        [] {});
}

void PlayerViewController::videoHeaderDidTapCaptureFrame()
{
    if (!currentItem || !currentItem->videoURL || currentItem->videoURL->empty())
        return;
    if (kit::PhotoLibrary::shared().authorizationStatus() != kit::PhotoAuthorizationStatus::Authorized)
        return;
    saveVideoFrame(true, *currentItem->videoURL);
}

void PlayerViewController::didSelectMoreMenuItem(int index)
{
    if (!currentItem)
        return;
    const std::string id = currentVideoId();
    const std::string key = audioKey(id);
    if (!id.empty() && storedAudio(id)) {
        if (index == 0) {
            RadioItem record = CoreDataModel::shared().loadAudioRecordItem(key);
            if (record.channelUrl.empty())
                return;
            closePlayer();
            auto& audio = AudioShell::shared();
            audio.presentRadio(record, {}, 0);
            audio.setCurrentChannel(record);
        } else if (index == 1) {
            removeDownloadedAudio(key);
        }
        return;
    }
    if (index != 0)
        return;
    if (!id.empty())
        confirmDownloadAudio(id);
    AnaEvent::logEvent(VideoActions::playerDownloadAudio);
}

void PlayerViewController::confirmDownloadAudio(const std::string& videoId)
{
    if (!currentItem || currentVideoId() != videoId)
        return;
    // The video tapped on, whatever plays by the time the download ends.
    VideoItem item = *currentItem;
    auto container = playerContainerView();
    int duration = container ? container->durationSeconds() : 0;
    auto& defaults = kit::UserDefaults::standard();
    if (defaults.stringForKey(askedConfirmDownloadKey) && duration <= quietDownloadSeconds) {
        downloadVideoAudio(item);
        updateMoreButton(false);
        return;
    }
    auto alert = kit::AlertController::make("Download Audio",
        "Download audio from this video will be taken some minutes. Are you want to download it?");
    alert->addAction(kit::AlertAction::make("Cancel", kit::AlertAction::Style::Cancel));
    alert->addAction(kit::AlertAction::make("OK", kit::AlertAction::Style::Default,
        kit::weakBind(*this, [item](PlayerViewController& self, kit::AlertAction&) {
            kit::Application::shared().isNetworkActivityIndicatorVisible = true;
            self.downloadVideoAudio(item);
            self.updateMoreButton(false);
            auto& defaults = kit::UserDefaults::standard();
            defaults.setString(askedConfirmDownloadKey, "1");
            defaults.synchronize();
        })));
    present(alert, true);
}

void PlayerViewController::downloadVideoAudio(const VideoItem& item)
{
    const std::string id = item.videoId.value_or("");
    if (auto header = videoInfoHeader())
        header->showLoading(true);
    // Set whether or not the info row is on screen: the download must still be recorded.
    m_isDownloading = true;
    m_audioResolveToken = YoutubeUtils::streamResolver().resolve(id,
        kit::weakBind(*this, [item](PlayerViewController& self, std::optional<kit::VideoStreams> streams, std::optional<kit::MediaError> error) {
            YoutubeUtils::chooseAudioStreamURL(streams, error,
                [&self, &item](std::optional<std::string> url) { self.didResolveAudioStream(url, item); });
        }));
}

void PlayerViewController::didResolveAudioStream(const std::optional<std::string>& url, const VideoItem& item)
{
    if (!url || url->empty()) {
        // A video without a sound-only stream: nothing to fetch.
        endDownloading();
        return;
    }
    const std::string id = item.videoId.value_or("");
    std::string name = Utils::sanitizeFileName(kit::lowercased(item.videoTitle.value_or(""))) + "-" + id;
    NetworkManager::shared().downloadAudio(*url, name,
        kit::weakBind(*this, [item](PlayerViewController& self, bool success, std::string fileName) {
            self.didDownloadVideoFile(success, fileName, item);
        }));
}

void PlayerViewController::didDownloadVideoFile(bool success, const std::string& fileName, const VideoItem& item)
{
    if (!success || !isDownloading()) {
        endDownloading();
        return;
    }
    sharedMediaHelper().extractAudioFromVideoFile(fileName,
        [weakSelf = weakAs<PlayerViewController>(), item, fileName](bool extracted, std::optional<std::string> output) {
            kit::mainQueue().async([weakSelf, item, fileName, extracted, output] {
                if (auto self = weakSelf.lock())
                    self->didExtractAudio(extracted, output, item, fileName);
            });
        });
}

void PlayerViewController::didExtractAudio(bool success, const std::optional<std::string>& outputName,
    const VideoItem& item, const std::string& downloadedName)
{
    endDownloading();
    // A failed extraction keeps the downloaded file as the audio.
    std::string file = success && outputName ? *outputName : downloadedName;
    const std::string id = item.videoId.value_or("");
    if (id.empty() || !kit::AppPaths::documentPath(file) || !std::filesystem::exists(*kit::AppPaths::documentPath(file))) {
        finishDownload(false);
        return;
    }
    AudioRecordItem record;
    record.recordId = audioKey(id);
    record.recordName = item.videoTitle.value_or("");
    record.fileName = file;
    record.imageUrl = item.videoThumbnail.value_or("");
    record.topicId = item.videoDuration;
    record.topicName = sharedMediaHelper().documentFileSizeText(file);
    CoreDataModel::shared().addAudioRecordItem(record);
    ReloadFlags::shared().isShouldReload = true;
    auto& defaults = kit::UserDefaults::standard();
    defaults.setString(audioKey(id), file);
    defaults.synchronize();
    renderWaveform(file, id);
    finishDownload(true);
}

void PlayerViewController::finishDownload(bool stored)
{
    if (!stored) {
        Utils::showToast("Downloading the audio failed");
        return;
    }
    Utils::showToastWithDuration("Downloaded audio successful", 5);
    updateMoreButton(true);
    ReloadFlags::shared().isShouldReload = true;
    if (CMSConfig::settings().isEnableShowTabbar)
        ShellOperations::shared().tabBadge("1", "RecordListVC");
    AnaEvent::logEvent(VideoActions::playerDownloaded);
}

void PlayerViewController::endDownloading()
{
    m_isDownloading = false;
    kit::Application::shared().isNetworkActivityIndicatorVisible = false;
    if (auto header = videoInfoHeader())
        header->showLoading(false);
}

void PlayerViewController::removeDownloadedAudio(const std::string& key)
{
    auto& defaults = kit::UserDefaults::standard();
    auto stored = defaults.stringForKey(key);
    // The file goes by the name it was stored under; a name that is no plain
    // file name inside Documents is never touched.
    bool removed = false;
    if (stored) {
        if (auto path = kit::AppPaths::documentPath(*stored)) {
            std::error_code error;
            std::filesystem::remove(*path, error);
            removed = !error && !std::filesystem::exists(*path, error);
        }
    }
    if (!removed) {
        Utils::showToast("Removing the audio failed");
        return;
    }
    CoreDataModel::shared().removeAudioRecordItem(key);
    defaults.removeObject(key);
    defaults.synchronize();
    Utils::showToast("Removed successful");
    updateMoreButton(true);
    AnaEvent::logEvent(VideoActions::playerRemoveAudio);
    ReloadFlags::shared().isShouldReload = true;
}

void PlayerViewController::openExtractAudio(const kit::PhotoAsset& asset)
{
    closePlayer();
    auto extractor = kit::Storyboard("VideoEditor").instantiate("ExtractAudioVC");
    auto top = kit::topViewController();
    auto navigation = top ? top->navigationController() : nullptr;
    if (!extractor || !navigation)
        return;
    if (auto receiver = std::dynamic_pointer_cast<VideoAssetReceiver>(extractor))
        receiver->receiveVideoAsset(asset);
    navigation->push(extractor, true);
}

void PlayerViewController::saveVideoFrame(bool confirmed, const std::string& videoURL)
{
    if (!confirmed)
        return;
    double seconds = 0;
    auto container = playerContainerView();
    if (auto native = container ? container->playerView() : nullptr)
        seconds = native->player()->currentTime().seconds();
    const std::string filePrefix = "file://";
    std::string source = videoURL.rfind(filePrefix, 0) == 0 ? videoURL.substr(filePrefix.size()) : videoURL;
    if (source.empty())
        return;
    auto image = VideoEditorModels::thumbnailImage(source, seconds);
    if (!image)
        return;
    VideoEditorModels::saveImage(*image,
        kit::OnceCallback<void(std::optional<std::string>)>(kit::weakBind(*this,
            [](PlayerViewController& self, std::optional<std::string> error) { self.imageSaved(error); })));
}

void PlayerViewController::imageSaved(const std::optional<std::string>& error)
{
    if (!error) {
        Utils::showToast("Your photo has been saved to your gallery.");
        return;
    }
    auto alert = kit::AlertController::make("Save error", *error);
    alert->addAction(kit::AlertAction::make("OK", kit::AlertAction::Style::Default));
    present(alert, true);
}
