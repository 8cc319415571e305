/*
 * Presents a folder of media files as a photo library guarded by a stored permission. Fetching,
 * looking up and saving first read that permission from a small status file, so it outlives the
 * object, and go no further unless it says Authorized. Listed files become assets by extension,
 * with their dates taken from the file system and their sizes from probing. Requests on an asset
 * work from the file path it carries and do not check the permission again. Results are handed
 * over through the main or system queue, so a handler does not run inside the call that took it.
 */
#include "kit/services/PhotoLibrary.h"

#include "kit/base/AppPaths.h"
#include "kit/base/Log.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/Queue.h"
#include "kit/base/SingletonResets.h"
#include "kit/base/TemporaryFiles.h"

#include "kit/image/ImageIO.h"
#include "kit/media/Asset.h"
#include "kit/media/MediaAccess.h"
#include "kit/media/MediaFolders.h"
#include "kit/media/ImageGenerator.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace kit {

namespace {
std::unique_ptr<PhotoLibrary>& sharedLibrary()
{
    static std::unique_ptr<PhotoLibrary> library;
    return library;
}

// Guards the status file. The mutex is not recursive, so code holding it must not call
// authorizationStatus().
std::mutex& statusMutex()
{
    static std::mutex mutex;
    return mutex;
}

fs::path statusFile() { return AppPaths::library() / "Photos" / "authorization"; }

// Keeps the dot: "CLIP.MOV" gives ".mov", and a name without an extension gives an empty string.
// The lambda takes unsigned char because tolower is undefined for negative values.
std::string lowerExtension(const fs::path& file)
{
    auto extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return extension;
}

// Compares exactly, so it needs the lowercase, dotted form that lowerExtension() returns. Unknown
// keeps a file out of the library.
PhotoMediaType typeForExtension(const std::string& extension)
{
    static const char* images[] = { ".jpg", ".jpeg", ".png", ".gif", ".heic", ".webp", ".bmp" };
    static const char* videos[] = { ".mp4", ".m4v", ".mov", ".mkv", ".avi", ".webm" };
    for (auto* image : images)
        if (extension == image)
            return PhotoMediaType::Image;
    for (auto* video : videos)
        if (extension == video)
            return PhotoMediaType::Video;
    return PhotoMediaType::Unknown;
}

struct Probe {
    double duration = 0;
    int width = 0;
    int height = 0;
};

// A video's duration and picture size through kit/media, a picture's size
// through its decoder; empty for a file that cannot be read.
Probe probe(const fs::path& file, PhotoMediaType type)
{
    Probe result;
    if (type == PhotoMediaType::Image) {
        if (auto image = loadImageFile(file)) {
            result.width = image->pixelWidth();
            result.height = image->pixelHeight();
        }
        return result;
    }
    auto asset = Asset::make(file.string());
    // A duration that is not numeric leaves the result at 0.
    auto duration = asset->duration();
    if (duration.isNumeric())
        result.duration = duration.seconds();
    // The first video track alone gives the size, and int() cuts off any fraction. Without a video
    // track both sides stay 0.
    auto videos = asset->tracks(MediaType::Video);
    if (!videos.empty()) {
        result.width = int(videos.front().naturalSize.width);
        result.height = int(videos.front().naturalSize.height);
    }
    return result;
}

// Returns a default Date when the time cannot be read. The file clock's epoch is left to the
// implementation, so the time is converted to the system clock before its seconds since 1970 are
// counted.
Date modificationDate(const fs::path& file)
{
    std::error_code error;
    auto time = fs::last_write_time(file, error);
    if (error)
        return {};
    auto system = fs::file_time_type::clock::to_sys(time);
    return Date { std::chrono::duration<double>(system.time_since_epoch()).count() };
}

// The reverse of modificationDate(). A failure is ignored, and the file then keeps the time it
// already had.
void setModificationDate(const fs::path& file, Date date)
{
    auto system = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(date.secondsSince1970)));
    std::error_code error;
    fs::last_write_time(file, fs::file_time_type::clock::from_sys(system), error);
}

} // namespace

PhotoLibrary& PhotoLibrary::shared()
{
    auto& library = sharedLibrary();
    if (!library)
        library = std::make_unique<PhotoLibrary>();
    return *library;
}

// Only the object goes. The stored permission stays in its file, and a library built later reads
// it again.
void PhotoLibrary::reset() { sharedLibrary().reset(); }

fs::path PhotoLibrary::defaultFolder() { return MediaFolders::photoLibrary(); }

void PhotoLibrary::setFolder(std::filesystem::path folder)
{
    m_folder = std::move(folder);
    MediaAccess::setPhotoLibraryFolder(m_folder);
}

PhotoLibrary::PhotoLibrary() : m_folder(defaultFolder())
{
    // setFolder() makes the same call, so the folder known to MediaAccess stays in step with
    // m_folder. A new way to change the folder must do so too.
    MediaAccess::setPhotoLibraryFolder(m_folder);
    // Read while the object is built, so a change to the variable has no effect until the next
    // construction. An unset variable or an unknown word means Grant.
    const char* policy = std::getenv("KICKMORA_PHOTOS_PERMISSION");
    std::string text = policy ? policy : "";
    m_policy = text == "deny" ? AuthorizationPolicy::Deny : text == "ask" ? AuthorizationPolicy::Ask : AuthorizationPolicy::Grant;
}

// Authorisation ----------------------------------------------------------------

PhotoAuthorizationStatus PhotoLibrary::authorizationStatus() const
{
    std::lock_guard lock(statusMutex());
    auto text = readFile(statusFile());
    if (!text)
        return PhotoAuthorizationStatus::NotDetermined;
    // "3" reads as Authorized, while "7" is out of range and "yes" becomes 0 in atoi. Both of
    // those count as NotDetermined, so a damaged file leads to a new request and not to a grant.
    int value = std::atoi(text->c_str());
    return value >= 1 && value <= 3 ? PhotoAuthorizationStatus(value) : PhotoAuthorizationStatus::NotDetermined;
}

void PhotoLibrary::setAuthorizationStatus(PhotoAuthorizationStatus status)
{
    // Read before the lock below is taken, because authorizationStatus() locks the same mutex and
    // a second lock on one thread would hang. The old value is also needed before the write
    // replaces it.
    const bool changed = authorizationStatus() != status;
    {
        std::lock_guard lock(statusMutex());
        std::error_code error;
        fs::create_directories(statusFile().parent_path(), error);
        if (!writeFileAtomically(statusFile(), std::to_string(int(status))))
            KIT_LOG_ERROR() << "kit/services: could not keep the photo library permission";
    }
    // Queued once the lock is released. Storing the status already kept posts nothing.
    if (changed)
        mainQueue().async([] { NotificationCenter::defaultCenter().post(authorizationDidChangeNotification); });
}

// A stored answer wins. Next comes the prompt, if the policy is Ask and a prompt has been set.
// Otherwise the policy decides at once, and Ask without a prompt ends as Authorized. Each route
// replies through `answer`, which moves the completion on to systemQueue().
void PhotoLibrary::requestAuthorization(OnceCallback<void(PhotoAuthorizationStatus)> completion)
{
    OnceCallback<void(PhotoAuthorizationStatus)> answer = [completion = std::move(completion)](PhotoAuthorizationStatus status) mutable {
        systemQueue().async([completion = std::move(completion), status]() mutable { completion(status); });
    };
    auto status = authorizationStatus();
    if (status != PhotoAuthorizationStatus::NotDetermined)
        return answer(status);
    if (m_policy == AuthorizationPolicy::Ask && m_prompt) {
        // The prompt is copied and the reply goes through shared(), so neither block holds `this`.
        // The library may be reset while the person is still deciding.
        auto prompt = m_prompt;
        mainQueue().async([prompt, answer = std::move(answer)]() mutable {
            prompt([answer = std::move(answer)](bool granted) mutable {
                auto status = granted ? PhotoAuthorizationStatus::Authorized : PhotoAuthorizationStatus::Denied;
                PhotoLibrary::shared().setAuthorizationStatus(status);
                answer(status);
            });
        });
        return;
    }
    status = m_policy == AuthorizationPolicy::Deny ? PhotoAuthorizationStatus::Denied : PhotoAuthorizationStatus::Authorized;
    KIT_LOG_DEBUG() << "kit/services: photo library permission (simulated) "
                    << (status == PhotoAuthorizationStatus::Authorized ? "granted" : "denied")
                    << " by policy; a real device would have asked the person";
    // Stored before answering, as in the prompt route, so a completion that fetches straight away
    // already finds the new status.
    setAuthorizationStatus(status);
    answer(status);
}

// Assets -------------------------------------------------------------------------

std::optional<PhotoAsset> PhotoLibrary::assetForFile(const fs::path& file) const
{
    std::error_code error;
    // Leaves out folders and dot files. A link to a regular file counts, since is_regular_file
    // follows links.
    if (!fs::is_regular_file(file, error) || file.filename().string().starts_with("."))
        return std::nullopt;
    auto type = typeForExtension(lowerExtension(file));
    if (type == PhotoMediaType::Unknown)
        return std::nullopt;
    PhotoAsset asset;
    asset.localIdentifier = file.filename().string();
    asset.mediaType = type;
    asset.creationDate = modificationDate(file);
    asset.file = file;
    // Loads each picture and opens each video, so this is the costly step of a fetch. A picture
    // that cannot be decoded is still listed, with a size of 0 by 0.
    auto probed = probe(file, type);
    asset.duration = type == PhotoMediaType::Video ? probed.duration : 0;
    asset.pixelWidth = probed.width;
    asset.pixelHeight = probed.height;
    return asset;
}

std::vector<PhotoAsset> PhotoLibrary::fetchAssets(const PhotoFetchOptions& options) const
{
    std::vector<PhotoAsset> assets;
    if (authorizationStatus() != PhotoAuthorizationStatus::Authorized)
        return assets;
    std::error_code error;
    // The error_code forms do not throw. A missing folder gives an empty list, and a failure
    // partway ends the walk with the assets found so far.
    for (fs::directory_iterator entry(m_folder, error), end; !error && entry != end; entry.increment(error)) {
        auto asset = assetForFile(entry->path());
        if (!asset)
            continue;
        bool any = options.mediaTypes.empty() && options.mediaSubtypes.empty();
        bool typeMatches = std::ranges::find(options.mediaTypes, asset->mediaType) != options.mediaTypes.end();
        // Subtypes are compared as whole values, not bit by bit: a filter of 8 does not match an
        // asset holding 8 and 16 together, which is 24. Either a type match or a subtype match is
        // enough.
        bool subtypeMatches = std::ranges::find(options.mediaSubtypes, asset->mediaSubtypes) != options.mediaSubtypes.end();
        if (any || typeMatches || subtypeMatches)
            assets.push_back(std::move(*asset));
    }
    // Directory order is unspecified, so equal dates are settled by identifier. That part runs
    // ascending whichever way the dates run, and file names are unique within the folder, so the
    // order is repeatable.
    std::ranges::sort(assets, [&](const PhotoAsset& first, const PhotoAsset& second) {
        if (first.creationDate != second.creationDate)
            return options.newestFirst ? first.creationDate > second.creationDate : first.creationDate < second.creationDate;
        return first.localIdentifier < second.localIdentifier;
    });
    return assets;
}

std::optional<PhotoAsset> PhotoLibrary::asset(const std::string& localIdentifier) const
{
    // The name is checked before it is joined to the folder, because joining an absolute path
    // would replace the folder and ".." would climb out of it.
    if (!AppPaths::isSafeFileName(localIdentifier) || authorizationStatus() != PhotoAuthorizationStatus::Authorized)
        return std::nullopt;
    return assetForFile(m_folder / localIdentifier);
}

// Reads and decodes on the calling thread; only the handler waits for the main queue. A large file
// therefore holds up the caller. `targetSize` affects videos alone, and pictures come back at the
// size they were loaded.
void PhotoLibrary::requestImage(const PhotoAsset& asset, Size targetSize, OnceCallback<void(std::shared_ptr<Image>, PhotoRequestInfo)> handler)
{
    handler.requireRun("PhotoLibrary::requestImage");
    std::shared_ptr<Image> image;
    if (asset.mediaType == PhotoMediaType::Image) {
        image = loadImageFile(asset.file);
    } else if (asset.mediaType == PhotoMediaType::Video) {
        // The first frame stands for the video, at most the size asked for.
        ImageGenerator generator(Asset::make(asset.file.string()));
        generator.setAppliesPreferredTrackTransform(true);
        generator.setMaximumSize(targetSize);
        image = generator.copyImage(MediaTime::zero());
    }
    PhotoRequestInfo info;
    if (!image)
        info.error = "No picture could be read from " + asset.localIdentifier + ".";
    mainQueue().async([handler = std::move(handler), image, info]() mutable {
        if (handler)
            handler(image, info);
    });
}

void PhotoLibrary::requestVideo(const PhotoAsset& asset, const PhotoVideoRequestOptions& options,
    OnceCallback<void(std::optional<fs::path>, PhotoRequestInfo)> handler)
{
    handler.requireRun("PhotoLibrary::requestVideo");
    // Copies the needed fields out of the asset and the options, since the caller's objects may be
    // gone when the block runs.
    systemQueue().async([file = asset.file, video = asset.mediaType == PhotoMediaType::Video, progress = options.progress,
                            handler = std::move(handler)]() mutable {
        std::error_code error;
        PhotoRequestInfo info;
        std::optional<fs::path> result;
        // Checked here and not at the call, as the file may have vanished since it was listed. An
        // asset that is not a video gets the same error.
        if (video && fs::is_regular_file(file, error)) {
            result = file;
            // The path is handed over without copying any data, so progress is reported once, as
            // 1.0. It is not called on failure.
            if (progress)
                progress(1.0);
        } else {
            info.error = "The video file is missing.";
        }
        if (handler)
            handler(result, info);
    });
}

// Saving ---------------------------------------------------------------------------

std::optional<std::string> PhotoLibrary::uniqueName(const std::string& stem, const std::string& extension) const
{
    // The first try has no suffix: VID_1700000000.mp4, then VID_1700000000-1.mp4, up to -9999.
    // Callers put whole seconds in the stem, so two saves within one second need the number.
    for (int number = 0; number < 10000; ++number) {
        std::string name = stem + (number ? "-" + std::to_string(number) : std::string()) + extension;
        std::error_code error;
        // A failed lookup does not count as a free name.
        if (!fs::exists(m_folder / name, error) && !error)
            return name;
    }
    return std::nullopt;
}

void PhotoLibrary::saveVideo(const fs::path& file,
    OnceCallback<void(bool, std::optional<std::string>, std::optional<std::string>)> completion)
{
    completion.requireRun("PhotoLibrary::saveVideo");
    // Takes `completion` by reference and moves it out, so each path must call this just once,
    // before saveVideo() returns.
    auto finish = [&completion](bool success, std::optional<std::string> identifier, std::optional<std::string> error) {
        systemQueue().async([completion = std::move(completion), success, identifier, error]() mutable {
            if (completion)
                completion(success, identifier, error);
        });
    };
    if (authorizationStatus() != PhotoAuthorizationStatus::Authorized)
        return finish(false, std::nullopt, "The photo library is not authorised.");
    auto extension = lowerExtension(file);
    std::error_code error;
    if (typeForExtension(extension) != PhotoMediaType::Video || !fs::is_regular_file(file, error))
        return finish(false, std::nullopt, "Not a video file: " + file.filename().string());
    fs::create_directories(m_folder, error);
    // The lowercased extension is kept, so the copy gets the same media type when it is listed.
    auto name = uniqueName("VID_" + std::to_string(static_cast<long long>(Date::now().secondsSince1970)), extension);
    if (!name)
        return finish(false, std::nullopt, "No free name in the photo library.");
    if (!copyFileWhole(file, m_folder / *name, error))
        return finish(false, std::nullopt, "The video could not be saved: " + error.message());
    // Assets take their creation date from the modification time, so the copy is dated by when it
    // was saved, whatever time it carried before.
    setModificationDate(m_folder / *name, Date::now());
    finish(true, *name, std::nullopt);
}

void PhotoLibrary::saveImage(const Image& image, OnceCallback<void(std::optional<std::string>)> completion)
{
    completion.requireRun("PhotoLibrary::saveImage");
    std::optional<std::string> failure;
    std::error_code error;
    // The first step to set `failure` makes the later ones skip, and the single reply at the end
    // reports it. The folder is made only once permission is confirmed. The test is on `error`,
    // because create_directories also returns false when the folder already exists.
    if (authorizationStatus() != PhotoAuthorizationStatus::Authorized)
        failure = "The photo library is not authorised.";
    else if (fs::create_directories(m_folder, error); error)
        failure = "The photo library folder cannot be made: " + error.message();
    auto name = failure ? std::nullopt : uniqueName("IMG_" + std::to_string(static_cast<long long>(Date::now().secondsSince1970)), ".png");
    if (!failure && !name)
        failure = "No free name in the photo library.";
    if (!failure) {
        auto target = m_folder / *name;
        if (!writePNG(image, target))
            failure = "The image could not be saved.";
        else
            setModificationDate(target, Date::now());
    }
    // Captures `failure` by value, as the locals are gone when the block runs.
    mainQueue().async([completion = std::move(completion), failure]() mutable {
        if (completion)
            completion(failure);
    });
}

// Tests start every case from the first state (kit/base/SingletonResets.h).
const SingletonReset singletonResetPhotoLibrary { &PhotoLibrary::reset };

} // namespace kit
