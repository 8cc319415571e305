#include "VorOrovur/MediaHelper/MediaHelper.h"

#include "Core/AnaEvent.h"
#include "Core/QelUtils.h"
#include "Core/Utils.h"
#include "kit/base/AppPaths.h"
#include "kit/base/TemporaryFiles.h"
#include "kit/base/Bundle.h"
#include "kit/image/ImageIO.h"
#include "kit/media/Asset.h"
#include "kit/media/AudioFile.h"
#include "kit/media/ImageGenerator.h"

#include <array>
#include <cstdio>
#include <iostream>

namespace fs = std::filesystem;

namespace {

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

bool fileExists(const fs::path& path)
{
    std::error_code ec;
    return fs::exists(path, ec);
}

// Removes Documents/<name> when it is there; true when a file was removed.
bool removeIfPresent(const std::optional<fs::path>& file, const char* marker)
{
    if (!file || !fileExists(*file))
        return false;
    std::cout << marker << " " << file->string() << std::endl;
    std::error_code ec;
    return fs::remove(*file, ec);
}

// What an import must be: an audio stream that decodes, and a length above nothing.
bool opensAsSound(const fs::path& file)
{
    kit::MediaError error;
    auto reader = kit::AudioFile::openForReading(file.string(), &error);
    bool sound = reader && reader->length() > 0;
    if (sound) {
        kit::AudioBuffer first(reader->processingFormat(), 1024);
        sound = reader->read(first, std::nullopt, &error) && first.frameLength > 0;
    }
    if (!sound)
        std::cout << "saveAudio error = not a sound file: " << (error.message.empty() ? "no length" : error.description())
                  << std::endl;
    return sound;
}

} // namespace

MediaHelper& sharedMediaHelper()
{
    static MediaHelper helper;
    return helper;
}

std::optional<fs::path> MediaHelper::documentFile(const std::string& name)
{
    if (!QelUtils::documentDirectoryURL())
        return std::nullopt;
    return kit::AppPaths::documentPath(name);
}

std::optional<fs::path> MediaHelper::bundledAudioURL(const std::string& resourceName) const
{
    if (!kit::AppPaths::isSafeFileName(resourceName + ".mp3"))
        return std::nullopt;
    fs::path file = kit::Bundle::main().root() / (resourceName + ".mp3");
    return fileExists(file) ? std::optional<fs::path>(file) : std::nullopt;
}

std::optional<fs::path> MediaHelper::localAudioFileURL(const std::string& fileName) const
{
    std::string name = contains(fileName, ".mp3") || contains(fileName, ".m4a") ? fileName : fileName + ".mp3";
    auto file = documentFile(name);
    return file && fileExists(*file) ? file : std::nullopt;
}

std::uint64_t MediaHelper::fileSize(const fs::path& path) const
{
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    if (ec) {
        std::cout << "Failed to get file attributes for local path: " << path.string() << " with error: " << ec.message()
                  << std::endl;
        return 0;
    }
    return size;
}

std::string MediaHelper::fileSizeText(std::uint64_t bytes)
{
    static constexpr std::array<const char*, 4> units = {"bytes", "KB", "MB", "GB"};
    double x = static_cast<double>(bytes);
    size_t unit = 0;
    // Past "GB" the count stays in GB rather than running off the table.
    if (bytes > 1024)
        while (x > 1024 && unit + 1 < units.size()) {
            ++unit;
            x /= 1024;
        }
    char text[64];
    std::snprintf(text, sizeof text, "%4.2f %s", x, units[unit]);
    return text;
}

std::string MediaHelper::documentFileSizeText(const std::string& fileName) const
{
    auto file = documentFile(fileName);
    return fileSizeText(file && fileExists(*file) ? fileSize(*file) : 0);
}

void MediaHelper::saveImage(const kit::Image& image, const std::optional<std::string>& name) const
{
    std::string fileName;
    if (name) {
        fileName = contains(*name, ".png") ? *name : *name + ".png";
    } else {
        fileName = Utils::currentTimeString();
        for (char& c : fileName)
            if (c == ':' || c == ' ')
                c = '-';
        fileName += ".png";
    }
    auto bytes = kit::encodeJPEG(image, 1.0);
    auto file = documentFile(fileName);
    if (!bytes || !file)
        return;
    std::cout << "save image = " << file->string() << std::endl;
    kit::writeFileAtomically(*file, *bytes);
}

kit::ImagePtr MediaHelper::loadImage(const std::string& name) const
{
    auto file = documentFile(name + ".png");
    if (!file || !fileExists(*file))
        return nullptr;
    return kit::loadImageFile(*file); // decoded by content: the bytes are JPEG
}

kit::ImagePtr MediaHelper::loadDocumentImage(const std::string& fileName) const
{
    auto file = documentFile(fileName);
    if (!file || !fileExists(*file))
        return nullptr;
    return kit::loadImageFile(*file);
}

void MediaHelper::removeImage(const std::string& name) const
{
    removeIfPresent(documentFile(name + ".png"), "remove img fileURL.path =");
}

kit::ImagePtr MediaHelper::videoThumbnail(const std::string& fileName) const
{
    auto file = documentFile(fileName);
    if (!file)
        return nullptr;
    kit::ImageGenerator generator(kit::Asset::make(file->string()));
    generator.setAppliesPreferredTrackTransform(true);
    kit::MediaError error;
    auto image = generator.copyImage(kit::MediaTime(0, 5), nullptr, &error);
    if (!image)
        std::cout << "*** Error generating thumbnail: " << error.message << std::endl;
    return image;
}

void MediaHelper::saveAudioFile(const fs::path& source, const std::string& fileName, const std::string& prefix,
    const SaveCompletion& completion) const
{
    auto target = documentFile(fileName);
    if (!target || !fileExists(source) || !opensAsSound(source)) {
        completion(false, std::nullopt);
        return;
    }
    // The second name is not tested again: when it is taken too, the copy fails.
    if (fileExists(*target))
        target = documentFile(prefix + "-" + fileName);
    std::error_code ec;
    if (!target || !kit::copyFileWhole(source, *target, ec)) {
        std::cout << "saveAudio error = " << (ec ? ec.message() : std::string("not a file name")) << std::endl;
        completion(false, std::nullopt);
        return;
    }
    completion(true, *target);
}

void MediaHelper::saveMergedAudio(const fs::path& source, const std::string& fileName,
    const SaveCompletion& completion) const
{
    auto target = documentFile(fileName);
    if (!target || !fileExists(source)) {
        completion(false, std::nullopt);
        return;
    }
    std::error_code ec;
    if (fileExists(*target)) {
        std::cout << "saveAudio error = the file already exists" << std::endl;
        completion(false, std::nullopt);
        return;
    }
    fs::rename(source, *target, ec);
    if (ec) {
        // Another file system: copy, then remove the source.
        std::error_code copyError;
        if (!kit::copyFileWhole(source, *target, copyError)) {
            std::cout << "saveAudio error = " << copyError.message() << std::endl;
            completion(false, std::nullopt);
            return;
        }
        fs::remove(source, copyError);
    }
    completion(true, *target);
}

void MediaHelper::removeSoundFile(const std::string& fileName, const std::function<void()>& completion) const
{
    removeIfPresent(documentFile(fileName + ".mp3"), "fileURL.path =");
    if (completion)
        completion();
}

void MediaHelper::removeDocumentFile(const std::string& fileName, const std::function<void()>& completion) const
{
    removeIfPresent(documentFile(fileName), "remove fileURL.path =");
    if (completion)
        completion();
}

void MediaHelper::removeFileAtURL(const fs::path& url) const
{
    if (!fileExists(url))
        return;
    std::cout << "sound exists, removing file://" << url.string() << std::endl;
    std::error_code ec;
    if (!fs::remove(url, ec))
        std::cout << "could not remove file://" << url.string() << std::endl << ec.message() << std::endl;
}

void MediaHelper::removeAudioFile(const std::string& fileName, const MediaItem& item, const std::string& failureEvent,
    const std::string& successEvent) const
{
    bool removed = removeIfPresent(documentFile(fileName), "remove fileURL.path =");
    AnaEvent::logEvent(removed ? successEvent : failureEvent);
    removeImage(item.mediaId);
}

void MediaHelper::removeImportedAudio(const std::string& fileName, const MediaItem& item) const
{
    removeAudioFile(fileName, item, "remove-fail-audio-file", "removed-audio-audio-file");
}

void MediaHelper::removeRecordAudio(const std::string& fileName, const MediaItem& item) const
{
    removeAudioFile(fileName, item, "remove-fail-record-audio-file", "removed-record-audio-file");
}

void MediaHelper::removeRecordDetailAudio(const std::string& fileName, const MediaItem& item) const
{
    removeAudioFile(fileName, item, "remove-fail-record-detail-audio-file", "removed-record-detail-audio-file");
}
