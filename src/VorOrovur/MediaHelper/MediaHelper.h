// MediaHelper: the app's media toolkit, its file side — where audio files
// and their pictures live in Documents, and how they are found, sized,
// saved, moved and removed, plus a video's first picture.
//
// Every file lies directly in Documents and is addressed by a file name the
// caller gives. Each name, after the name rules below, goes through
// kit::AppPaths::documentPath, which accepts only one plain file name: a
// name with "/", "\", NUL, "." or ".." (or an empty one) never reaches a
// path; an operation given one acts as for a missing file. Name rules:
// localAudioFileURL adds ".mp3" unless the name contains ".mp3" or ".m4a";
// removeSoundFile always adds ".mp3"; saveImage adds ".png" unless the name
// contains ".png"; loadImage and removeImage always add ".png"; saveAudioFile
// uses prefix + "-" + name when the name is taken, and copies only a file
// that opens as sound (an audio stream that decodes, a length above 0).
//
// The toolkit keeps no state. The file operations run synchronously on the
// caller's thread and call their completions before they return; the
// exports (trim, join, extract) finish on a worker
// queue. Every completion is called exactly once.
#pragma once

#include "Core/MediaItem.h"
#include "kit/base/OnceCallback.h"
#include "kit/image/Image.h"
#include "kit/services/PhotoAsset.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The audio formats an extraction can write, named by their file extension.
enum class AudioExportFormat { M4A, CAF, WAV };
// The format of an extension key ("m4a", "caf", "wav"); absent for any other.
std::optional<AudioExportFormat> audioExportFormat(const std::string& key);

class MediaHelper {
public:
    using SaveCompletion = kit::OnceCallback<void(bool success, std::optional<std::filesystem::path> url)>;

    // Locating files.
    std::optional<std::filesystem::path> bundledAudioURL(const std::string& resourceName) const;
    std::optional<std::filesystem::path> localAudioFileURL(const std::string& fileName) const;

    // Sizes.
    std::uint64_t fileSize(const std::filesystem::path& path) const;
    // "%4.2f %@" of the count in bytes, KB, MB or GB (1024 steps, strictly above).
    static std::string fileSizeText(std::uint64_t bytes);
    std::string documentFileSizeText(const std::string& fileName) const;

    // Pictures: JPEG data at quality 1.0 under a ".png" name.
    void saveImage(const kit::Image& image, const std::optional<std::string>& name = std::nullopt) const;
    // Where saveImage puts a picture of this name (none for a bad name),
    // for a picture drawn later that belongs to the files of today.
    std::optional<std::filesystem::path> imageFile(const std::optional<std::string>& name = std::nullopt) const;
    // Writes a picture as saveImage does, to a file imageFile gave.
    static void writeImage(const kit::Image& image, const std::filesystem::path& file);
    kit::ImagePtr loadImage(const std::string& name) const;
    // A picture file in Documents under exactly this name (no name rule).
    kit::ImagePtr loadDocumentImage(const std::string& fileName) const;
    void removeImage(const std::string& name) const;
    // The frame at time 0 of a video in Documents, its transform applied.
    kit::ImagePtr videoThumbnail(const std::string& fileName) const;

    // Saving audio files.
    void saveAudioFile(const std::filesystem::path& source, const std::string& fileName, const std::string& prefix,
        SaveCompletion completion) const;
    void saveMergedAudio(const std::filesystem::path& source, const std::string& fileName,
        SaveCompletion completion) const;

    // Removing files; the completions tell nothing of the outcome.
    void removeSoundFile(const std::string& fileName, kit::OnceCallback<void()> completion) const;
    void removeDocumentFile(const std::string& fileName, kit::OnceCallback<void()> completion) const;
    void removeFileAtURL(const std::filesystem::path& url) const;
    void removeAudioFile(const std::string& fileName, const MediaItem& item, const std::string& failureEvent,
        const std::string& successEvent) const;
    void removeImportedAudio(const std::string& fileName, const MediaItem& item) const;
    void removeRecordAudio(const std::string& fileName, const MediaItem& item) const;
    void removeRecordDetailAudio(const std::string& fileName, const MediaItem& item) const;

    // Exports (AAC in an M4A file, into Documents). Each completion is called
    // exactly once (a debug check fails on one dropped): on the export's
    // worker queue when the export ran, on the caller's thread before the
    // call returns when it could not start.
    using TrimCompletion = kit::OnceCallback<void(std::optional<std::filesystem::path> url)>;
    using MergeCompletion = kit::OnceCallback<void(bool success, std::optional<std::filesystem::path> url)>;
    using ExtractCompletion = kit::OnceCallback<void(bool success, std::optional<std::string> fileName)>;

    // Start and stop in seconds (kept to 1/10000 s, truncated); an existing
    // output is replaced.
    void trimAudio(const std::string& outputName, const std::filesystem::path& source, double start, double stop,
        TrimCompletion completion) const;
    // The sources' first audio tracks back to back; a source without audio
    // adds nothing and leaves no gap. An existing output is replaced.
    void mergeAudio(const std::vector<std::filesystem::path>& sources, const std::string& outputName,
        MergeCompletion completion) const;
    // The whole soundtrack of Documents/<video> into "audio-<video>", replacing
    // an earlier extraction; the video is removed only once the new file has
    // been checked to hold audio.
    void extractAudioFromVideoFile(const std::string& videoFileName, ExtractCompletion completion) const;
    // A photo-library video's whole soundtrack into Documents/<output>,
    // replacing an earlier one, written in `format` (container and codec:
    // AAC in M4A, 16-bit PCM in CAF or WAV); the library is left as it was.
    void extractAudioFromLibraryVideo(const std::string& outputName, const kit::PhotoAsset& video,
        AudioExportFormat format, TrimCompletion completion) const;

private:
    // Documents/<name> when the name is one safe file name.
    static std::optional<std::filesystem::path> documentFile(const std::string& name);
};

// The one toolkit, made on first use and kept for the life of the process.
MediaHelper& sharedMediaHelper();
