/*
 * Turns photo-library videos into file paths or playable items, reads single frames out of video
 * files, and stores pictures as PNG files with a database record and an album copy. Both public
 * fetches run through fetch(), which tries without the network and hands its completion on to
 * fetchCloudVideoURL() only when the answer says the original is in the cloud. Both steps ask
 * through requestVideo(), where a replacement function can stand in for the photo library. That
 * replacement and the source of picture names are process-wide state in function-local statics; an
 * empty function in either means the default.
 */
#include "VideoEditor/Models/VideoEditorModels.h"

#include "Core/AnaEvent.h"
#include "Core/CoreDataModel.h"
#include "Core/PhotoItem.h"
#include "Core/Utils.h"

#include "kit/base/AppPaths.h"
#include "kit/base/DateFormatter.h"
#include "kit/base/Log.h"
#include "kit/base/SingletonResets.h"
#include "kit/image/ImageIO.h"
#include "kit/media/Asset.h"
#include "kit/media/ImageGenerator.h"
#include "kit/media/MediaError.h"
#include "kit/media/MediaTime.h"

#include <fstream>
#include <memory>
#include <mutex>

namespace {

// Created on first use, so it is ready even for a call made while other static objects are still
// being set up.
std::mutex& requestMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Hands out a bare reference, so callers hold requestMutex() for as long as they touch it.
VideoEditorModels::VideoRequest& storedRequest()
{
    static VideoEditorModels::VideoRequest request;
    return request;
}

void requestVideo(const kit::PhotoAsset& asset, const kit::PhotoVideoRequestOptions& options,
    std::function<void(std::optional<std::filesystem::path>, kit::PhotoRequestInfo)> handler)
{
    // The function is copied under the lock and called after the lock is released. A replacement
    // may therefore call setVideoRequest() itself without locking the same mutex twice.
    VideoEditorModels::VideoRequest request;
    {
        std::lock_guard lock(requestMutex());
        request = storedRequest();
    }
    if (request)
        return request(asset, options, std::move(handler));
    kit::PhotoLibrary::shared().requestVideo(asset, options, std::move(handler));
}

// Writes `bytes` to a new file only; false when the file is there or the write fails.
bool writeNewFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::error_code error;
    // An error while looking counts as "taken": the file is not opened for writing unless the path
    // is known to be free.
    if (std::filesystem::exists(path, error) || error)
        return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Buffered bytes may reach the disk only on closing, so the stream is tested after close();
    // testing earlier could miss a full disk.
    out.close();
    if (out)
        return true;
    // Takes away a half-written file, so that a failed save leaves no broken picture under that
    // name.
    std::filesystem::remove(path, error);
    return false;
}

} // namespace

void VideoEditorModels::setVideoRequest(VideoRequest request)
{
    std::lock_guard lock(requestMutex());
    storedRequest() = std::move(request);
}

void VideoEditorModels::resetVideoRequest() { setVideoRequest(nullptr); }

namespace {
std::function<std::string()>& nameSource()
{
    static std::function<std::string()> source;
    return source;
}
std::string drawName()
{
    auto& source = nameSource();
    return source ? source() : Utils::randomString(6);
}
} // namespace

void VideoEditorModels::setNameSource(std::function<std::string()> source) { nameSource() = std::move(source); }

void VideoEditorModels::resetNameSource() { nameSource() = nullptr; }

void VideoEditorModels::fetchVideoItem(const kit::PhotoAsset& asset, ItemCompletion completion)
{
    completion.requireRun("VideoEditorModels::fetchVideoItem");
    // The lambda below holds the completion through a shared pointer and moves it out when the
    // answer comes, so both ways out of the lambda run the same single completion.
    auto shared = std::make_shared<ItemCompletion>(std::move(completion));
    fetch(asset, {"player-fetch-video-icloud", "player-can-not-fetch-video"},
        [shared, asset](std::optional<std::filesystem::path> url) {
            auto done = std::move(*shared);
            if (!url)
                return done(std::nullopt);
            done(makeVideoItem("file://" + url->string(), asset));
        });
}

void VideoEditorModels::fetchVideoURL(const kit::PhotoAsset& asset, URLCompletion completion)
{
    completion.requireRun("VideoEditorModels::fetchVideoURL");
    fetch(asset, {"asset-fetch-video-icloud", "asset-can-not-fetch-video"}, std::move(completion));
}

// A path, when there is one, goes straight to the completion, whatever the info says. Without one,
// the cloud flag chooses between a second request and giving up with nullopt; the event logged
// tells the two apart. Each branch uses the completion once and returns.
void VideoEditorModels::fetch(const kit::PhotoAsset& asset, Actions actions, URLCompletion completion)
{
    kit::PhotoVideoRequestOptions options; // the unedited original, no network
    // requestVideo() takes a std::function, which must be copyable, so the completion sits behind
    // a shared pointer instead of in the lambda itself.
    auto shared = std::make_shared<URLCompletion>(std::move(completion));
    requestVideo(asset, options, [shared, asset, actions](std::optional<std::filesystem::path> url, kit::PhotoRequestInfo info) {
        if (url)
            return (*shared)(std::move(url));
        if (info.isInCloud) {
            AnaEvent::logEvent(actions.inCloud);
            // Ownership of the completion moves to the second request, so this handler must not
            // call it afterwards.
            return fetchCloudVideoURL(asset, std::move(*shared));
        }
        AnaEvent::logEvent(actions.failed);
        (*shared)(std::nullopt);
    });
}

// The last attempt: its info is ignored and an empty answer reaches the caller as nullopt, with no
// event logged for it.
void VideoEditorModels::fetchCloudVideoURL(const kit::PhotoAsset& asset, URLCompletion completion)
{
    kit::PhotoVideoRequestOptions options;
    options.networkAccessAllowed = true;
    options.progress = [](double fraction) { KIT_LOG_INFO() << "progress: " << fraction; };
    auto shared = std::make_shared<URLCompletion>(std::move(completion));
    requestVideo(asset, options,
        [shared](std::optional<std::filesystem::path> url, kit::PhotoRequestInfo) { (*shared)(std::move(url)); });
}

VideoItem VideoEditorModels::makeVideoItem(const std::string& url, const kit::PhotoAsset& asset)
{
    VideoItem item;
    // Exactly zero seconds counts as "no date"; formatted, it would show a day around the start of
    // 1970.
    if (asset.creationDate.secondsSince1970 == 0) {
        item.videoTitle = "My Video";
    } else {
        kit::DateFormatter formatter;
        formatter.setDateStyle(kit::DateFormatter::Style::Long);
        formatter.setTimeStyle(kit::DateFormatter::Style::Short);
        formatter.setDoesRelativeDateFormatting(true);
        item.videoTitle = formatter.string(asset.creationDate);
    }
    item.videoURL = url;
    KIT_LOG_INFO() << "asset.localIdentifier = " << asset.localIdentifier;
    item.videoId = asset.localIdentifier;
    item.videoType = "local";
    return item;
}

kit::ImagePtr VideoEditorModels::thumbnailImage(const std::filesystem::path& video, double seconds)
{
    kit::ImageGenerator generator(kit::Asset::make(video.string()));
    generator.setAppliesPreferredTrackTransform(true);
    // With zero tolerance on both sides the generator may not return a handier frame near the
    // requested time.
    generator.setRequestedTimeToleranceBefore(kit::MediaTime::zero());
    generator.setRequestedTimeToleranceAfter(kit::MediaTime::zero());
    kit::MediaError error;
    auto image = generator.copyImage(kit::MediaTime::fromSeconds(seconds, 600), nullptr, &error);
    if (!image)
        KIT_LOG_INFO() << "*** Error generating thumbnail: " << error.message;
    return image;
}

// Works in a fixed order: file, record, album. The returned name speaks only for the file in
// Documents; how the album fared is told through `albumDone`.
std::optional<std::string> VideoEditorModels::saveImage(const kit::Image& image,
    kit::OnceCallback<void(std::optional<std::string> error)> albumDone)
{
    std::optional<std::string> saved;
    std::error_code error;
    // Failure does not throw here; a folder that is still missing shows up below as a failed
    // write.
    std::filesystem::create_directories(kit::AppPaths::documents(), error);
    // Encoded once, before any name is drawn. If encoding gives nothing, the loop does not run and
    // the save counts as failed.
    auto png = kit::encodePNG(image);
    // A drawn name that is taken is drawn again, so nothing is overwritten and the record always names a file.
    for (int attempt = 0; png && !saved && attempt < 20; ++attempt) {
        std::string name = drawName() + ".png";
        auto path = kit::AppPaths::documentPath(name);
        if (!path || std::filesystem::exists(*path, error))
            continue;
        // A failed write ends the loop, since another name would most likely meet the same disk
        // trouble. Only a taken or unusable name uses up one of the 20 attempts and goes round
        // again.
        if (!writeNewFile(*path, *png))
            break;
        // The extension is part of what is kept: a drawn "ab12cd" is recorded and returned as
        // "ab12cd.png".
        saved = name;
    }
    // A record names a file: without one there is nothing to record.
    if (saved)
        savePhotoItem(*saved);
    else
        KIT_LOG_ERROR() << "Could not save the picture in Documents";
    albumDone.requireRun("VideoEditorModels::saveImage");
    kit::PhotoLibrary::shared().saveImage(image,
        [done = std::make_shared<decltype(albumDone)>(std::move(albumDone))](std::optional<std::string> albumError) {
            (*done)(std::move(albumError));
        });
    return saved;
}

// The record keeps the name as given, with no folder, so readers must resolve it against Documents
// themselves. Its date is the moment of this call, not that of the video.
void savePhotoItem(const std::string& photoName)
{
    PhotoItem item;
    item.photoName = photoName;
    item.savedDate = kit::Date::now();
    CoreDataModel::shared().savePhoto(item);
}

// Tests start every case from the first state (kit/base/SingletonResets.h).
static const kit::SingletonReset singletonResetVideoEditorModelsVideoRequest { &VideoEditorModels::resetVideoRequest };
static const kit::SingletonReset singletonResetVideoEditorModelsNameSource { &VideoEditorModels::resetNameSource };
