#include "kit/services/PhotoLibrary.h"

#include "kit/base/AppPaths.h"
#include "kit/base/Queue.h"

#include <cairo.h>
extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <mutex>

namespace kit {

namespace {
std::unique_ptr<PhotoLibrary>& sharedLibrary()
{
    static std::unique_ptr<PhotoLibrary> library;
    return library;
}

std::mutex& statusMutex()
{
    static std::mutex mutex;
    return mutex;
}

fs::path statusFile() { return AppPaths::library() / "Photos" / "authorization"; }

std::string lowerExtension(const fs::path& file)
{
    auto extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return extension;
}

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

// Reads the container's duration and the first video stream's size; empty
// for a file FFmpeg cannot open.
Probe probe(const fs::path& file)
{
    Probe result;
    AVFormatContext* context = nullptr;
    if (avformat_open_input(&context, file.c_str(), nullptr, nullptr) < 0)
        return result;
    if (avformat_find_stream_info(context, nullptr) >= 0) {
        if (context->duration > 0)
            result.duration = double(context->duration) / AV_TIME_BASE;
        int stream = av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (stream >= 0) {
            result.width = context->streams[stream]->codecpar->width;
            result.height = context->streams[stream]->codecpar->height;
        }
    }
    avformat_close_input(&context);
    return result;
}

Date modificationDate(const fs::path& file)
{
    std::error_code error;
    auto time = fs::last_write_time(file, error);
    if (error)
        return {};
    auto system = fs::file_time_type::clock::to_sys(time);
    return Date { std::chrono::duration<double>(system.time_since_epoch()).count() };
}

void setModificationDate(const fs::path& file, Date date)
{
    auto system = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(date.secondsSince1970)));
    std::error_code error;
    fs::last_write_time(file, fs::file_time_type::clock::from_sys(system), error);
}

std::shared_ptr<Image> decodePng(const fs::path& file)
{
    cairo_surface_t* surface = cairo_image_surface_create_from_png(file.c_str());
    std::shared_ptr<Image> image;
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(surface);
        int width = cairo_image_surface_get_width(surface);
        int height = cairo_image_surface_get_height(surface);
        cairo_format_t format = cairo_image_surface_get_format(surface);
        if (format == CAIRO_FORMAT_ARGB32 || format == CAIRO_FORMAT_RGB24) {
            image = std::make_shared<Image>(width, height);
            int stride = cairo_image_surface_get_stride(surface);
            const unsigned char* source = cairo_image_surface_get_data(surface);
            for (int row = 0; row < height; ++row) {
                std::memcpy(image->data() + row * image->stride(), source + row * stride, size_t(width) * 4);
                if (format == CAIRO_FORMAT_RGB24)
                    for (int column = 0; column < width; ++column)
                        image->data()[row * image->stride() + column * 4 + 3] = 0xff; // opaque alpha
            }
        }
    }
    cairo_surface_destroy(surface);
    return image;
}

} // namespace

PhotoLibrary& PhotoLibrary::shared()
{
    auto& library = sharedLibrary();
    if (!library)
        library = std::make_unique<PhotoLibrary>();
    return *library;
}

void PhotoLibrary::reset() { sharedLibrary().reset(); }

fs::path PhotoLibrary::defaultFolder()
{
    if (const char* folder = std::getenv("KICKMORA_PHOTOS_DIR"); folder && *folder)
        return folder;
    if (const char* pictures = std::getenv("XDG_PICTURES_DIR"); pictures && *pictures)
        return fs::path(pictures) / "Kickmora";
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : ".") / "Pictures" / "Kickmora";
}

PhotoLibrary::PhotoLibrary() : m_folder(defaultFolder())
{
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
    int value = std::atoi(text->c_str());
    return value >= 1 && value <= 3 ? PhotoAuthorizationStatus(value) : PhotoAuthorizationStatus::NotDetermined;
}

void PhotoLibrary::setAuthorizationStatus(PhotoAuthorizationStatus status)
{
    std::lock_guard lock(statusMutex());
    std::error_code error;
    fs::create_directories(statusFile().parent_path(), error);
    if (!writeFileAtomically(statusFile(), std::to_string(int(status))))
        std::clog << "kit/services: could not keep the photo library permission\n";
}

void PhotoLibrary::requestAuthorization(std::function<void(PhotoAuthorizationStatus)> completion)
{
    auto answer = [completion = std::move(completion)](PhotoAuthorizationStatus status) {
        systemQueue().async([completion, status] {
            if (completion)
                completion(status);
        });
    };
    auto status = authorizationStatus();
    if (status != PhotoAuthorizationStatus::NotDetermined)
        return answer(status);
    if (m_policy == AuthorizationPolicy::Ask && m_prompt) {
        auto prompt = m_prompt;
        mainQueue().async([prompt, answer] {
            auto answered = std::make_shared<bool>(false);
            prompt([answer, answered](bool granted) {
                if (std::exchange(*answered, true))
                    return;
                auto status = granted ? PhotoAuthorizationStatus::Authorized : PhotoAuthorizationStatus::Denied;
                PhotoLibrary::shared().setAuthorizationStatus(status);
                answer(status);
            });
        });
        return;
    }
    status = m_policy == AuthorizationPolicy::Deny ? PhotoAuthorizationStatus::Denied : PhotoAuthorizationStatus::Authorized;
    std::clog << "kit/services: photo library permission (simulated) "
              << (status == PhotoAuthorizationStatus::Authorized ? "granted" : "denied")
              << " by policy; a real device would have asked the person\n";
    setAuthorizationStatus(status);
    answer(status);
}

// Assets -------------------------------------------------------------------------

std::optional<PhotoAsset> PhotoLibrary::assetForFile(const fs::path& file) const
{
    std::error_code error;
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
    auto probed = probe(file);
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
    for (fs::directory_iterator entry(m_folder, error), end; !error && entry != end; entry.increment(error)) {
        auto asset = assetForFile(entry->path());
        if (!asset)
            continue;
        bool any = options.mediaTypes.empty() && options.mediaSubtypes.empty();
        bool typeMatches = std::ranges::find(options.mediaTypes, asset->mediaType) != options.mediaTypes.end();
        bool subtypeMatches = std::ranges::find(options.mediaSubtypes, asset->mediaSubtypes) != options.mediaSubtypes.end();
        if (any || typeMatches || subtypeMatches)
            assets.push_back(std::move(*asset));
    }
    std::ranges::sort(assets, [&](const PhotoAsset& first, const PhotoAsset& second) {
        if (first.creationDate != second.creationDate)
            return options.newestFirst ? first.creationDate > second.creationDate : first.creationDate < second.creationDate;
        return first.localIdentifier < second.localIdentifier;
    });
    return assets;
}

std::optional<PhotoAsset> PhotoLibrary::asset(const std::string& localIdentifier) const
{
    if (!AppPaths::isSafeFileName(localIdentifier) || authorizationStatus() != PhotoAuthorizationStatus::Authorized)
        return std::nullopt;
    return assetForFile(m_folder / localIdentifier);
}

void PhotoLibrary::requestImage(const PhotoAsset& asset, std::function<void(std::shared_ptr<Image>, PhotoRequestInfo)> handler)
{
    std::shared_ptr<Image> image;
    if (asset.mediaType == PhotoMediaType::Image)
        image = m_decoder ? m_decoder(asset.file) : nullptr;
    if (!image && asset.mediaType == PhotoMediaType::Image && lowerExtension(asset.file) == ".png")
        image = decodePng(asset.file);
    PhotoRequestInfo info;
    if (!image)
        info.error = "No picture could be read from " + asset.localIdentifier + ".";
    mainQueue().async([handler = std::move(handler), image, info] {
        if (handler)
            handler(image, info);
    });
}

void PhotoLibrary::requestVideo(const PhotoAsset& asset, const PhotoVideoRequestOptions& options,
    std::function<void(std::optional<fs::path>, PhotoRequestInfo)> handler)
{
    systemQueue().async([file = asset.file, video = asset.mediaType == PhotoMediaType::Video, progress = options.progress,
                            handler = std::move(handler)] {
        std::error_code error;
        PhotoRequestInfo info;
        std::optional<fs::path> result;
        if (video && fs::is_regular_file(file, error)) {
            result = file;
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
    for (int number = 0; number < 10000; ++number) {
        std::string name = stem + (number ? "-" + std::to_string(number) : std::string()) + extension;
        std::error_code error;
        if (!fs::exists(m_folder / name, error) && !error)
            return name;
    }
    return std::nullopt;
}

void PhotoLibrary::saveVideo(const fs::path& file,
    std::function<void(bool, std::optional<std::string>, std::optional<std::string>)> completion)
{
    auto finish = [&completion](bool success, std::optional<std::string> identifier, std::optional<std::string> error) {
        systemQueue().async([completion = std::move(completion), success, identifier, error] {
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
    auto name = uniqueName("VID_" + std::to_string(static_cast<long long>(Date::now().secondsSince1970)), extension);
    if (!name)
        return finish(false, std::nullopt, "No free name in the photo library.");
    fs::copy_file(file, m_folder / *name, fs::copy_options::none, error);
    if (error)
        return finish(false, std::nullopt, "The video could not be saved: " + error.message());
    setModificationDate(m_folder / *name, Date::now());
    finish(true, *name, std::nullopt);
}

void PhotoLibrary::saveImage(const Image& image, std::function<void(std::optional<std::string>)> completion)
{
    std::optional<std::string> failure;
    std::error_code error;
    if (authorizationStatus() != PhotoAuthorizationStatus::Authorized)
        failure = "The photo library is not authorised.";
    else if (fs::create_directories(m_folder, error); error)
        failure = "The photo library folder cannot be made: " + error.message();
    auto name = failure ? std::nullopt : uniqueName("IMG_" + std::to_string(static_cast<long long>(Date::now().secondsSince1970)), ".png");
    if (!failure && !name)
        failure = "No free name in the photo library.";
    if (!failure) {
        // Image pixels are Cairo's ARGB32 already, so Cairo writes the PNG.
        cairo_surface_t* surface = cairo_image_surface_create_for_data(const_cast<unsigned char*>(image.data()),
            CAIRO_FORMAT_ARGB32, image.pixelWidth(), image.pixelHeight(), image.stride());
        auto target = m_folder / *name;
        if (cairo_surface_write_to_png(surface, target.c_str()) != CAIRO_STATUS_SUCCESS)
            failure = "The image could not be saved.";
        else
            setModificationDate(target, Date::now());
        cairo_surface_destroy(surface);
    }
    mainQueue().async([completion = std::move(completion), failure] {
        if (completion)
            completion(failure);
    });
}

} // namespace kit
