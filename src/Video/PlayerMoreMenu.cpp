/*
 * Builds the player's pop-up menus and carries out what is picked from them. A download is a chain
 * of callbacks from confirmDownloadAudio() through downloadVideoAudio(), didResolveAudioStream(),
 * didDownloadVideoFile() and didExtractAudio() to finishDownload(), each holding a copy of the
 * tapped video. Two pieces of state steer it: m_isDownloading lets a fetched file go on to
 * extraction, and the user-defaults entry under audioKey() is what counts as downloaded for the
 * rows, the button and the taps. That entry is therefore written or removed before the button is
 * refreshed.
 */
#include "Video/PlayerMoreMenu.h"

#include "Audio/AudioPlaybackModel.h"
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
#include "Video/VideoActions.h"
#include "Video/VideoInfoViewCell.h"
#include "Video/YoutubeUtils.h"
#include "VideoEditor/Models/VideoAssetReceiver.h"
#include "VideoEditor/Models/VideoEditorModels.h"
#include "VorOrovur/MediaHelper/MediaHelper.h"
#include "VorOrovur/MediaHelper/WaveformPicture.h"
#include "Views/DPArrowMenu.h"
#include "kit/base/Checks.h"
#include "kit/base/AppPaths.h"
#include "kit/base/Queue.h"
#include "kit/base/TextCase.h"
#include "kit/base/UserDefaults.h"
#include "kit/base/WeakBind.h"
#include "kit/services/PhotoLibrary.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Storyboard.h"

#include <filesystem>

namespace {

// Decides whether a video's audio counts as downloaded: the value is the stored file name, nullopt
// means none. The disk is not looked at, so an entry whose file has gone still counts until it is
// removed.
std::optional<std::string> storedAudio(const std::string& videoId)
{
    return kit::UserDefaults::standard().stringForKey(PlayerMoreMenu::audioKey(videoId));
}

// The waveform picture beside a downloaded audio, "audio-" + video id + ".png".
void renderWaveform(const std::string& fileName, const std::string& videoId)
{
    if (auto file = kit::AppPaths::documentPath(fileName))
        saveWaveformPicture(*file, PlayerMoreMenu::audioKey(videoId), kit::sharedMainQueue());
}

} // namespace

std::optional<VideoItem> PlayerMoreMenu::currentItem() const
{
    auto owner = delegate.lock();
    return owner ? owner->moreMenuVideo() : std::nullopt;
}

// An empty string stands both for no video and for a video without an id.
std::string PlayerMoreMenu::currentVideoId() const
{
    auto item = currentItem();
    return item ? item->videoId.value_or("") : "";
}

std::shared_ptr<VideoInfoViewCell> PlayerMoreMenu::infoRow() const
{
    auto owner = delegate.lock();
    return owner ? owner->moreMenuInfoRow() : nullptr;
}

void PlayerMoreMenu::present(const std::shared_ptr<kit::ViewController>& alert)
{
    if (auto owner = delegate.lock())
        owner->moreMenuPresent(alert);
}

void PlayerMoreMenu::leavePlayer()
{
    if (auto owner = delegate.lock())
        owner->moreMenuWillLeavePlayer();
}

// Visibility needs both the setting and show, so false hides the button whatever is stored. The
// mark is read from storedAudio(), so change the entry before calling this, not after.
void PlayerMoreMenu::updateMoreButton(bool show)
{
    auto header = infoRow();
    if (!header || !currentItem())
        return;
    auto more = header->btnMore.lock();
    if (!more)
        return;
    more->setHidden(!(CMSConfig::settings().isEnableDownloadVideo && show));
    header->setNeedsLayout();
    std::string id = currentVideoId();
    if (id.empty())
        return;
    bool downloaded = storedAudio(id).has_value();
    more->setTitle(DetailCellLook::glyph(downloaded ? "circle-check" : "download"));
    more->setTitleColor(downloaded ? DetailCellLook::highlightColor() : kit::Color::white());
}

// The row order is a contract with didSelectMoreMenuItem(), which gets only an index: with stored
// audio 0 listens and 1 removes, without it 0 downloads. Change both together.
DPArrowMenuViewModels PlayerMoreMenu::moreMenuItems() const
{
    if (!currentItem())
        return {};
    if (storedAudio(currentVideoId()))
        return { std::make_shared<DPArrowMenuViewModel>("Listen audio", "headphones", std::nullopt),
            std::make_shared<DPArrowMenuViewModel>("Remove audio", "trash", std::nullopt) };
    return { std::make_shared<DPArrowMenuViewModel>("Download audio", "cloud-download", std::nullopt) };
}

DPArrowMenuViewModels PlayerMoreMenu::exportMenuItems() const
{
    return { std::make_shared<DPArrowMenuViewModel>("Export Audio", "audiofile", std::nullopt) };
}

void PlayerMoreMenu::showMoreMenu(const std::shared_ptr<kit::Button>& sender)
{
    if (!currentItem())
        return;
    auto rows = moreMenuItems();
    if (rows.empty())
        return;
    DPArrowMenu::shared()->showArrowMenu(sender, std::nullopt, rows,
        kit::weakBind(*this, [](PlayerMoreMenu& self, int index) { self.didSelectMoreMenuItem(index); }),
        [] { AnaEvent::logEvent(VideoActions::playerMoreCancel); });
}

void PlayerMoreMenu::showExportMenu(const std::shared_ptr<kit::Button>& sender)
{
    auto owner = delegate.lock();
    if (!owner || !owner->moreMenuVideoAsset())
        return;
    auto rows = exportMenuItems();
    if (rows.empty())
        return;
    DPArrowMenu::shared()->showArrowMenu(sender, std::nullopt, rows,
        kit::weakBind(*this, [](PlayerMoreMenu& self, int) {
            // Asked for again at the tap instead of captured when the menu opened, so the video
            // extracted is the one playing now, and none playing ends the tap quietly.
            auto later = self.delegate.lock();
            if (auto asset = later ? later->moreMenuVideoAsset() : std::nullopt)
                self.openExtractAudio(*asset);
        }),
        [] {});
}

// Returns without a message when there is no URL to read a frame from or no photo access. It does
// not ask for that access, which must be granted beforehand.
void PlayerMoreMenu::captureFrame()
{
    auto item = currentItem();
    if (!item || !item->videoURL || item->videoURL->empty())
        return;
    if (kit::PhotoLibrary::shared().authorizationStatus() != kit::PhotoAuthorizationStatus::Authorized)
        return;
    saveVideoFrame(true, *item->videoURL);
}

void PlayerMoreMenu::didSelectMoreMenuItem(int index)
{
    if (!currentItem())
        return;
    const std::string id = currentVideoId();
    const std::string key = audioKey(id);
    if (!id.empty() && storedAudio(id)) {
        if (index == 0) {
            RadioItem record = CoreDataModel::shared().loadAudioRecordItem(key);
            // Checked before the player is told to leave, so a record with nothing to play keeps
            // the player open.
            if (record.channelUrl.empty())
                return;
            leavePlayer();
            auto& audio = AudioShell::shared();
            audio.presentRadio(record, {}, 0);
            AudioPlaybackModel::shared().setNowPlaying(record, AudioPlaybackModel::Player::FullPlayer);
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

// Asks first unless the user has agreed once before and the video is no longer than
// quietDownloadSeconds. After an earlier OK a 300-second video starts at once and a 301-second one
// asks again; before any OK even a short one asks. The id check drops a request for a video that
// is no longer current.
void PlayerMoreMenu::confirmDownloadAudio(const std::string& videoId)
{
    auto owner = delegate.lock();
    if (!owner || !owner->moreMenuVideo() || currentVideoId() != videoId)
        return;
    // The video tapped on, whatever plays by the time the download ends.
    VideoItem item = *owner->moreMenuVideo();
    int duration = owner->moreMenuDurationSeconds();
    auto& defaults = kit::UserDefaults::standard();
    if (defaults.stringForKey(askedConfirmDownloadKey) && duration <= quietDownloadSeconds) {
        downloadVideoAudio(item);
        // Hides the button while the download runs, so it can't start a second one;
        // finishDownload() shows it again once the audio is stored.
        updateMoreButton(false);
        return;
    }
    auto alert = kit::AlertController::make("Download Audio",
        "Download audio from this video will be taken some minutes. Are you want to download it?");
    alert->addAction(kit::AlertAction::make("Cancel", kit::AlertAction::Style::Cancel));
    alert->addAction(kit::AlertAction::make("OK", kit::AlertAction::Style::Default,
        kit::weakBind(*this, [item](PlayerMoreMenu& self, kit::AlertAction&) {
            kit::Application::shared().isNetworkActivityIndicatorVisible = true;
            self.downloadVideoAudio(item);
            self.updateMoreButton(false);
            auto& defaults = kit::UserDefaults::standard();
            // Written only on OK, so after a Cancel the next download asks again, even for a short
            // video.
            defaults.setString(askedConfirmDownloadKey, "1");
            defaults.synchronize();
        })));
    owner->moreMenuPresent(alert);
}

void PlayerMoreMenu::downloadVideoAudio(const VideoItem& item)
{
    KIT_ASSERT_MAIN_THREAD();
    const std::string id = item.videoId.value_or("");
    if (auto header = infoRow())
        header->showLoading(true);
    // Set whether or not the info row is on screen: the download must still be recorded.
    m_isDownloading = true;
    m_audioResolveToken = YoutubeUtils::streamResolver().resolve(id,
        kit::weakBind(*this, [item](PlayerMoreMenu& self, std::optional<kit::VideoStreams> streams, std::optional<kit::MediaError> error) {
            YoutubeUtils::chooseAudioStreamURL(streams, error,
                [&self, &item](std::optional<std::string> url) { self.didResolveAudioStream(url, item); });
        }));
}

void PlayerMoreMenu::didResolveAudioStream(const std::optional<std::string>& url, const VideoItem& item)
{
    if (!url || url->empty()) {
        // A video without a sound-only stream: nothing to fetch.
        endDownloading();
        return;
    }
    const std::string id = item.videoId.value_or("");
    // The id at the end keeps two videos with the same title from sharing one file name.
    std::string name = Utils::sanitizeFileName(kit::lowercased(item.videoTitle.value_or(""))) + "-" + id;
    NetworkManager::shared().downloadAudio(*url, name,
        kit::weakBind(*this, [item](PlayerMoreMenu& self, bool success, std::string fileName) {
            self.didDownloadVideoFile(success, fileName, item);
        }));
}

// Goes on only while the flag set by downloadVideoAudio() stands; a file arriving after it was
// cleared is neither extracted nor recorded. The flag is not checked again later, so an extraction
// once started is recorded even if the item changes.
void PlayerMoreMenu::didDownloadVideoFile(bool success, const std::string& fileName, const VideoItem& item)
{
    if (!success || !isDownloading()) {
        endDownloading();
        return;
    }
    auto extracted = kit::weakBind(*this, [item, fileName](PlayerMoreMenu& self, bool done, std::optional<std::string> output) {
        self.didExtractAudio(done, output, item, fileName);
    });
    // The extraction answers on its own queue.
    sharedMediaHelper().extractAudioFromVideoFile(fileName, [extracted](bool done, std::optional<std::string> output) {
        // didExtractAudio() asserts the main thread and updates the screen, so the answer is moved
        // there before the handler runs.
        kit::mainQueue().async([extracted, done, output]() mutable { extracted(done, output); });
    });
}

// Runs for a failed extraction too. The busy marks are cleared first, so each way out leaves them
// off. finishDownload(true) comes last because its button refresh reads the defaults entry written
// here.
void PlayerMoreMenu::didExtractAudio(bool success, const std::optional<std::string>& outputName,
    const VideoItem& item, const std::string& downloadedName)
{
    KIT_ASSERT_MAIN_THREAD();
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
    // Two fields carry other things than their names say: topicId the video's duration, topicName
    // the file size as text.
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

void PlayerMoreMenu::finishDownload(bool stored)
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

// Shared by the failed and the successful ends of a download; a repeated call only sets the same
// marks off again.
void PlayerMoreMenu::endDownloading()
{
    m_isDownloading = false;
    kit::Application::shared().isNetworkActivityIndicatorVisible = false;
    if (auto header = infoRow())
        header->showLoading(false);
}

// Deletes the file first and forgets the entry only once the file is gone, so after a failed
// delete the audio stays listed and can be removed later.
void PlayerMoreMenu::removeDownloadedAudio(const std::string& key)
{
    auto& defaults = kit::UserDefaults::standard();
    auto stored = defaults.stringForKey(key);
    // The file goes by the name it was stored under; a name that is no plain
    // file name inside Documents is never touched.
    bool removed = false;
    if (stored) {
        if (auto path = kit::AppPaths::documentPath(*stored)) {
            std::error_code error;
            // remove() reports no error for a file that is already missing, so such an entry still
            // counts as removed and gets cleared. The exists() check then confirms that nothing is
            // left at the path.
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

void PlayerMoreMenu::openExtractAudio(const kit::PhotoAsset& asset)
{
    leavePlayer();
    auto extractor = kit::Storyboard("VideoEditor").instantiate("ExtractAudioVC");
    auto top = kit::topViewController();
    auto navigation = top ? top->navigationController() : nullptr;
    if (!extractor || !navigation)
        return;
    // The asset is handed over before the push; a screen that is no VideoAssetReceiver is still
    // pushed, without one.
    if (auto receiver = std::dynamic_pointer_cast<VideoAssetReceiver>(extractor))
        receiver->receiveVideoAsset(asset);
    navigation->push(extractor, true);
}

void PlayerMoreMenu::saveVideoFrame(bool confirmed, const std::string& videoURL)
{
    if (!confirmed)
        return;
    auto owner = delegate.lock();
    double seconds = owner ? owner->moreMenuPlayedSeconds() : 0;
    const std::string filePrefix = "file://";
    std::string source = videoURL.rfind(filePrefix, 0) == 0 ? videoURL.substr(filePrefix.size()) : videoURL;
    if (source.empty())
        return;
    auto image = VideoEditorModels::thumbnailImage(source, seconds);
    if (!image)
        return;
    VideoEditorModels::saveImage(*image,
        kit::OnceCallback<void(std::optional<std::string>)>(kit::weakBind(*this,
            [](PlayerMoreMenu& self, std::optional<std::string> error) { self.imageSaved(error); })));
}

void PlayerMoreMenu::imageSaved(const std::optional<std::string>& error)
{
    if (!error) {
        Utils::showToast("Your photo has been saved to your gallery.");
        return;
    }
    auto alert = kit::AlertController::make("Save error", *error);
    alert->addAction(kit::AlertAction::make("OK", kit::AlertAction::Style::Default));
    present(alert);
}

// Clearing the flag makes didDownloadVideoFile() drop a file still on its way. A flag never set
// stays unset, which isDownloading() also reads as false.
void PlayerMoreMenu::itemChanged()
{
    if (m_isDownloading)
        m_isDownloading = false;
}
