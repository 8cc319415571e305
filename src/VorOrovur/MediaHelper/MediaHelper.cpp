/*
 * Finds, sizes, saves and removes audio files and pictures in Documents, and exports trimmed,
 * joined or extracted soundtracks there. A name given by the caller is turned into a path by
 * documentFile, and an empty answer ends the operation the way a missing file does. The saves
 * finish before they return and report through their completion. An export resolves its output,
 * clears an earlier file of that name, gets a session from m4aSession and reports from the
 * session's end callback; PCM extraction goes through writePcm on the global queue instead.
 * Nothing is kept between calls, so callers meet again through file names alone.
 */
#include "VorOrovur/MediaHelper/MediaHelper.h"

#include "Core/AnaEvent.h"
#include "Core/QelUtils.h"
#include "Core/Utils.h"
#include "kit/base/AppPaths.h"
#include "kit/base/Bundle.h"
#include "kit/base/Log.h"
#include "kit/base/Queue.h"
#include "kit/base/TemporaryFiles.h"
#include "kit/image/ImageIO.h"
#include "kit/media/Asset.h"
#include "kit/media/AudioFile.h"
#include "kit/media/Composition.h"
#include "kit/media/ExportSession.h"
#include "kit/media/ImageGenerator.h"
#include "kit/services/PhotoLibrary.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <iostream>

namespace fs = std::filesystem;

namespace {

// Matches anywhere in the text and minds case: "a.mp3.bak" contains ".mp3", "a.MP3" does not. The
// name rules below rest on this, not on a true extension test.
bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

bool fileExists(const fs::path& path)
{
    // The error_code overload does not throw; a path that cannot be examined counts as absent.
    std::error_code ec;
    return fs::exists(path, ec);
}

// Removes Documents/<name> when it is there; true when a file was removed.
bool removeIfPresent(const std::optional<fs::path>& file, const char* marker)
{
    // A name that documentFile refused arrives here empty and is treated like a file that is not
    // there, so callers need no test of their own.
    if (!file || !fileExists(*file))
        return false;
    KIT_LOG_INFO() << marker << " " << file->string();
    std::error_code ec;
    // False also when the removal itself fails, so a true result means the file is really gone.
    return fs::remove(*file, ec);
}

// What an import must be: an audio stream that decodes, and a length above nothing.
bool opensAsSound(const fs::path& file)
{
    kit::MediaError error;
    auto reader = kit::AudioFile::openForReading(file.string(), &error);
    // The null test comes first: a file that did not open has no length to ask for.
    bool sound = reader && reader->length() > 0;
    if (sound) {
        // A header can promise a length for data that does not decode, so one buffer of up to 1024
        // frames is really read. Success with zero frames still counts as no sound.
        kit::AudioBuffer first(reader->processingFormat(), 1024);
        sound = reader->read(first, std::nullopt, &error) && first.frameLength > 0;
    }
    // A file that opened but has length 0 leaves the error message empty, which is why the log has
    // its own words for that case.
    if (!sound)
        KIT_LOG_INFO() << "saveAudio error = not a sound file: " << (error.message.empty() ? "no length" : error.description());
    return sound;
}

} // namespace

MediaHelper& sharedMediaHelper()
{
    // A function-local static is built on the first call, and the language makes that first call
    // safe across threads.
    static MediaHelper helper;
    return helper;
}

// The one gate from a caller's name to a path in Documents. Methods that take a file name go
// through it, so the name check must stay here or in documentPath.
std::optional<fs::path> MediaHelper::documentFile(const std::string& name)
{
    // Without a Documents folder there is no path to build, and the callers see the same empty
    // result as for a bad name.
    if (!QelUtils::documentDirectoryURL())
        return std::nullopt;
    return kit::AppPaths::documentPath(name);
}

std::optional<fs::path> MediaHelper::bundledAudioURL(const std::string& resourceName) const
{
    // The name is joined straight onto the bundle's root below, without documentFile, so it needs
    // its own check. ".mp3" is always added: "bell" looks for bell.mp3, "bell.mp3" for
    // bell.mp3.mp3.
    if (!kit::AppPaths::isSafeFileName(resourceName + ".mp3"))
        return std::nullopt;
    fs::path file = kit::Bundle::main().root() / (resourceName + ".mp3");
    return fileExists(file) ? std::optional<fs::path>(file) : std::nullopt;
}

std::optional<fs::path> MediaHelper::localAudioFileURL(const std::string& fileName) const
{
    // "song" becomes song.mp3 and "song.m4a" stays as it is, while "song.wav" becomes
    // song.wav.mp3, because other extensions are not recognised.
    std::string name = contains(fileName, ".mp3") || contains(fileName, ".m4a") ? fileName : fileName + ".mp3";
    auto file = documentFile(name);
    return file && fileExists(*file) ? file : std::nullopt;
}

std::uint64_t MediaHelper::fileSize(const fs::path& path) const
{
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    // On failure file_size returns the largest value of its type, so the error must be tested
    // before the size is used. A result of 0 can therefore mean an empty file or an unreadable
    // one.
    if (ec) {
        KIT_LOG_INFO() << "Failed to get file attributes for local path: " << path.string() << " with error: " << ec.message();
        return 0;
    }
    return size;
}

// Divides by 1024 while the count is strictly above 1024: 1536 gives "1.50 KB", 1024 stays
// "1024.00 bytes", and 1048576 stops after one step at "1024.00 KB".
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
    // The largest 64-bit count comes out as "17179869184.00 GB", well within the 64 characters.
    char text[64];
    std::snprintf(text, sizeof text, "%4.2f %s", x, units[unit]);
    return text;
}

std::string MediaHelper::documentFileSizeText(const std::string& fileName) const
{
    auto file = documentFile(fileName);
    // The existence test keeps a missing file from logging an attribute error; it simply reads
    // "0.00 bytes".
    return fileSizeText(file && fileExists(*file) ? fileSize(*file) : 0);
}

void MediaHelper::saveImage(const kit::Image& image, const std::optional<std::string>& name) const
{
    if (auto file = imageFile(name))
        writeImage(image, *file);
}

// Builds the name without touching the disk, so the path can be fixed now and the picture written
// later with writeImage. An existing file of that name is not looked for.
std::optional<std::filesystem::path> MediaHelper::imageFile(const std::optional<std::string>& name) const
{
    std::string fileName;
    if (name) {
        fileName = contains(*name, ".png") ? *name : *name + ".png";
    } else {
        fileName = Utils::currentTimeString();
        // Colons and spaces in the time text become dashes, so "12:30 05" would turn into
        // "12-30-05" before ".png" is added.
        for (char& c : fileName)
            if (c == ':' || c == ' ')
                c = '-';
        fileName += ".png";
    }
    return documentFile(fileName);
}

void MediaHelper::writeImage(const kit::Image& image, const std::filesystem::path& file)
{
    // Encoding comes before any file access, so a picture that cannot be encoded leaves an earlier
    // file of that name untouched.
    auto bytes = kit::encodeJPEG(image, 1.0);
    if (!bytes)
        return;
    KIT_LOG_INFO() << "save image = " << file.string();
    // Written atomically, so a reader does not meet a half-written picture while an old one is
    // being replaced.
    kit::writeFileAtomically(file, *bytes);
}

// Takes the name without its extension: a picture saved as "cat" or "cat.png" lies in cat.png and
// is loaded with "cat". A missing file gives a null picture, with no log line.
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
    // Without the track's transform, a video recorded with the device turned would give a picture
    // lying on its side.
    generator.setAppliesPreferredTrackTransform(true);
    kit::MediaError error;
    // Value 0 at 5 units per second is time zero. There is no existence test before this; a file
    // that yields no frame ends in the log line and a null picture.
    auto image = generator.copyImage(kit::MediaTime(0, 5), nullptr, &error);
    if (!image)
        KIT_LOG_INFO() << "*** Error generating thumbnail: " << error.message;
    return image;
}

// Copies, so the source stays where it is. The completion carries the path really used, which
// differs from fileName when that name was taken: "song.mp3" with prefix "rec" becomes
// rec-song.mp3.
void MediaHelper::saveAudioFile(const fs::path& source, const std::string& fileName, const std::string& prefix,
    SaveCompletion completion) const
{
    auto target = documentFile(fileName);
    // The checks run before anything is written, so a rejected import leaves Documents as it was.
    // The decode test is last because it is the costly one.
    if (!target || !fileExists(source) || !opensAsSound(source)) {
        completion(false, std::nullopt);
        return;
    }
    // The second name is not tested again: when it is taken too, the copy fails.
    if (fileExists(*target))
        target = documentFile(prefix + "-" + fileName);
    std::error_code ec;
    if (!target || !kit::copyFileWhole(source, *target, ec)) {
        // The prefix can make the second name invalid. Then no copy was tried and ec is empty, so
        // the log names the reason itself.
        KIT_LOG_INFO() << "saveAudio error = " << (ec ? ec.message() : std::string("not a file name"));
        completion(false, std::nullopt);
        return;
    }
    completion(true, *target);
}

// Moves the source rather than copying it, and unlike saveAudioFile refuses a taken name instead
// of choosing another.
void MediaHelper::saveMergedAudio(const fs::path& source, const std::string& fileName,
    SaveCompletion completion) const
{
    auto target = documentFile(fileName);
    if (!target || !fileExists(source)) {
        completion(false, std::nullopt);
        return;
    }
    std::error_code ec;
    // On POSIX systems a rename silently replaces an existing target, so this test must come
    // before it to keep the earlier file.
    if (fileExists(*target)) {
        KIT_LOG_INFO() << "saveAudio error = the file already exists";
        completion(false, std::nullopt);
        return;
    }
    // A rename within one file system moves the file without copying its data.
    fs::rename(source, *target, ec);
    if (ec) {
        // Another file system: copy, then remove the source.
        std::error_code copyError;
        if (!kit::copyFileWhole(source, *target, copyError)) {
            KIT_LOG_INFO() << "saveAudio error = " << copyError.message();
            completion(false, std::nullopt);
            return;
        }
        // The sound is already in place here, so a source that cannot be removed does not turn the
        // save into a failure.
        fs::remove(source, copyError);
    }
    completion(true, *target);
}

// Adds ".mp3" to the name, so "song" removes song.mp3; a file with another extension is removed
// through removeDocumentFile, which takes the name unchanged.
void MediaHelper::removeSoundFile(const std::string& fileName, kit::OnceCallback<void()> completion) const
{
    removeIfPresent(documentFile(fileName + ".mp3"), "fileURL.path =");
    completion();
}

void MediaHelper::removeDocumentFile(const std::string& fileName, kit::OnceCallback<void()> completion) const
{
    removeIfPresent(documentFile(fileName), "remove fileURL.path =");
    completion();
}

// Takes a full path and skips documentFile, so it can remove a file outside Documents; the caller
// answers for the path.
void MediaHelper::removeFileAtURL(const fs::path& url) const
{
    if (!fileExists(url))
        return;
    KIT_LOG_INFO() << "sound exists, removing file://" << url.string();
    std::error_code ec;
    if (!fs::remove(url, ec)) {
        KIT_LOG_INFO() << "could not remove file://" << url.string();
        KIT_LOG_INFO() << ec.message();
    }
}

// Shared body of the three removals below, which differ only in the two event names they pass.
void MediaHelper::removeAudioFile(const std::string& fileName, const MediaItem& item, const std::string& failureEvent,
    const std::string& successEvent) const
{
    bool removed = removeIfPresent(documentFile(fileName), "remove fileURL.path =");
    // The failure event covers a bad name and a missing file as well as a removal that went wrong.
    AnaEvent::logEvent(removed ? successEvent : failureEvent);
    // The picture goes even when the audio was not removed. It is found by mediaId, with ".png"
    // added by removeImage.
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

// The media toolkit's exports: trim, join and extract, each an M4A export
// session writing into Documents.
namespace fs = std::filesystem;

namespace {

std::string statusText(kit::ExportSession::Status status)
{
    switch (status) {
    case kit::ExportSession::Status::Completed: return "completed";
    case kit::ExportSession::Status::Failed: return "failed";
    case kit::ExportSession::Status::Cancelled: return "cancelled";
    case kit::ExportSession::Status::Exporting: return "exporting";
    case kit::ExportSession::Status::Waiting: return "waiting";
    case kit::ExportSession::Status::Unknown: break;
    }
    return "unknown";
}

// A session can end without an error object, for instance when cancelled, so "none" stands in for
// the text.
std::string errorText(const kit::ExportSession& session)
{
    auto error = session.error();
    return error ? error->description() : std::string("none");
}

// Logs the session's end; true when it completed.
bool finishedWell(const kit::ExportSession& session)
{
    KIT_LOG_INFO() << "export complete " << statusText(session.status());
    // Only Completed gives true. A status other than the three expected ends reaches the default
    // branch, is logged there and still returns false.
    switch (session.status()) {
    case kit::ExportSession::Status::Cancelled:
        KIT_LOG_INFO() << "export cancelled " << errorText(session);
        return false;
    case kit::ExportSession::Status::Failed:
        if (session.error())
            KIT_LOG_INFO() << "export failed " << errorText(session);
        return false;
    default:
        KIT_LOG_INFO() << "export complete";
        return session.status() == kit::ExportSession::Status::Completed;
    }
}

// An export of the asset to `output` in M4A; nullptr when none can be made.
std::shared_ptr<kit::ExportSession> m4aSession(kit::AssetPtr asset, const fs::path& output)
{
    // Type and output path are set here, before the session is handed back, so a caller has at
    // most a time range to add before exporting.
    auto session = kit::ExportSession::make(std::move(asset), kit::ExportSession::presetAppleM4A);
    if (!session)
        return nullptr;
    session->setOutputFileType(kit::FileType::AppleM4A);
    session->setOutputURL(output.string());
    return session;
}

void removeOld(const fs::path& output)
{
    // A failed removal is logged and nothing more; the caller goes on, and the export itself then
    // succeeds or fails.
    std::error_code ec;
    if (fs::exists(output, ec) && !fs::remove(output, ec))
        KIT_LOG_INFO() << "Error remove old output: " << ec.message();
}

bool holdsAudio(const fs::path& file)
{
    auto asset = kit::Asset::make(file.string());
    // The duration must be numeric before it is compared, since an indefinite or invalid time has
    // no meaningful order against zero.
    return !asset->tracks(kit::MediaType::Audio).empty() && asset->duration().isNumeric()
        && asset->duration() > kit::MediaTime::zero();
}

// The whole soundtrack of `source` as 16-bit PCM in the container the
// output's extension names (CAF or WAV). A source without audio, or one
// whose sound fails to read, leaves no file.
bool writePcm(const fs::path& source, const fs::path& output)
{
    kit::MediaError error;
    auto reader = kit::AudioFile::openForReading(source.string(), &error);
    if (!reader) {
        KIT_LOG_INFO() << "err = " << error.description();
        return false;
    }
    // Rate and channel count are taken from the source, so the samples change in format but are
    // neither resampled nor mixed.
    const kit::AudioFormat format = reader->processingFormat();
    kit::AudioFileSettings settings;
    settings.codec = kit::AudioFileSettings::Codec::PCM16;
    settings.sampleRate = format.sampleRate;
    settings.channels = format.channels;
    auto writer = kit::AudioFile::openForWriting(output.string(), settings, &error);
    if (!writer) {
        KIT_LOG_INFO() << "err = " << error.description();
        return false;
    }
    // One buffer is reused for the whole copy, so memory stays constant for any length. With full
    // reads, 10000 frames pass as 4096, 4096 and 1808, and a read of 0 then ends the loop.
    kit::AudioBuffer buffer(format, 4096);
    int64_t frames = 0;
    bool copied = true; // false once a read or a write fails: damaged sound is no export
    while (true) {
        if (!reader->read(buffer, std::nullopt, &error)) {
            copied = false;
            break;
        }
        if (buffer.frameLength == 0)
            break;
        if (!writer->write(buffer, &error)) {
            copied = false;
            break;
        }
        frames += buffer.frameLength;
    }
    kit::MediaError closeError;
    // Closed even after a failed copy, so the file is finished before it may be removed below.
    const bool closed = writer->close(&closeError);
    // A close error is taken over only when the copy went well; otherwise the first error, the
    // real cause, stays for the log.
    if (copied && !closed)
        error = closeError;
    // Zero frames would leave a file with a header and no sound, so that counts as failure too,
    // and the output is removed.
    if (!copied || !closed || frames == 0) {
        KIT_LOG_INFO() << "err = " << (copied && closed ? std::string("no audio") : error.description());
        std::error_code ignored;
        fs::remove(output, ignored);
        return false;
    }
    return true;
}

} // namespace

std::optional<AudioExportFormat> audioExportFormat(const std::string& key)
{
    // The key is matched exactly, in lower case and without a dot: "M4A" and ".m4a" both give no
    // format.
    if (key == "m4a")
        return AudioExportFormat::M4A;
    if (key == "caf")
        return AudioExportFormat::CAF;
    if (key == "wav")
        return AudioExportFormat::WAV;
    return std::nullopt;
}

void MediaHelper::trimAudio(const std::string& outputName, const fs::path& source, double start, double stop,
    TrimCompletion completion) const
{
    completion.requireRun("MediaHelper::trimAudio");
    auto output = documentFile(outputName);
    if (!output) {
        completion(std::nullopt);
        return;
    }
    KIT_LOG_INFO() << "saving to file://" << output->string();
    // Removes the earlier output before the source is opened, so source must not be that same
    // file.
    removeOld(*output);
    auto asset = kit::Asset::make(source.string());
    auto session = m4aSession(asset, *output);
    if (!session) {
        KIT_LOG_INFO() << "cannot create AVAssetExportSession for asset " << source.string();
        completion(std::nullopt);
        return;
    }
    // Truncates to whole ten-thousandths of a second: 1.23456 s becomes 12345/10000, that is
    // 1.2345 s.
    kit::MediaTime startTime(static_cast<int64_t>(std::trunc(start * 10000)), 10000);
    kit::MediaTime stopTime(static_cast<int64_t>(std::trunc(stop * 10000)), 10000);
    KIT_LOG_INFO() << "startTime = " << startTime.value() << "/" << startTime.timescale();
    KIT_LOG_INFO() << "stopTime = " << stopTime.value() << "/" << stopTime.timescale();
    session->setTimeRange(kit::TimeRange::fromStartEnd(startTime, stopTime));
    // The callback holds the session, so it lives until the export has ended and its status can be
    // read there.
    session->exportAsynchronously([session, output = *output, completion = std::move(completion)]() mutable {
        completion(finishedWell(*session) ? std::optional<fs::path>(output) : std::nullopt);
    });
}

void MediaHelper::mergeAudio(const std::vector<fs::path>& sources, const std::string& outputName,
    MergeCompletion completion) const
{
    completion.requireRun("MediaHelper::mergeAudio");
    auto composition = kit::Composition::make();
    // Running end of the joined sound. Sources of 3 s, none and 2 s go in at 0 and 3, and it ends
    // at 5.
    kit::MediaTime insertAt = kit::MediaTime::zero();
    for (const auto& source : sources) {
        auto audio = kit::Asset::make(source.string())->tracks(kit::MediaType::Audio);
        // A source without sound adds no track, so nothing is left empty.
        if (!audio.empty()) {
            auto& track = composition->addMutableTrack(kit::MediaType::Audio);
            // The length comes from the audio track, not from the asset, so a longer video track
            // in the same file leaves no silence before the next source.
            kit::TimeRange range(kit::MediaTime::zero(), audio.front().timeRange.duration());
            track.insertTimeRange(range, audio.front(), insertAt);
            insertAt += range.duration();
        }
        KIT_LOG_INFO() << "trackDuration =" << insertAt.seconds();
    }
    auto output = documentFile(outputName);
    if (!output) {
        completion(false, std::nullopt);
        return;
    }
    std::error_code ec;
    // This runs before the export reads its sources, so the output name must not be one of them.
    if (fs::exists(*output, ec) && !fs::remove(*output, ec))
        KIT_LOG_INFO() << "Error remove merge file: " << ec.message();
    auto session = m4aSession(composition, *output);
    if (!session) {
        AnaEvent::logEvent("merge-assetExport-error");
        completion(false, std::nullopt);
        return;
    }
    session->exportAsynchronously([session, output = *output, completion = std::move(completion)]() mutable {
        // An error counts as failure even if the status says completed, so success needs both
        // tests to pass.
        if (session->error() || session->status() != kit::ExportSession::Status::Completed) {
            AnaEvent::logEvent("merge-assetExport-error");
            completion(false, std::nullopt);
            return;
        }
        KIT_LOG_INFO() << "fileDestinationUrl =file://" << output.string();
        AnaEvent::logEvent("merge-assetExport-success");
        completion(true, output);
    });
}

void MediaHelper::extractAudioFromVideoFile(const std::string& videoFileName, ExtractCompletion completion) const
{
    completion.requireRun("MediaHelper::extractAudioFromVideoFile");
    // The video's own extension is kept: "clip.mp4" gives audio-clip.mp4, with M4A content inside.
    std::string outputName = "audio-" + videoFileName;
    auto output = documentFile(outputName);
    auto video = documentFile(videoFileName);
    if (!output || !video) {
        completion(false, std::nullopt);
        return;
    }
    KIT_LOG_INFO() << "saving to file://" << output->string();
    // A repeat extraction replaces the earlier file rather than failing quietly.
    removeOld(*output);
    auto session = m4aSession(kit::Asset::make(video->string()), *output);
    if (!session) {
        KIT_LOG_INFO() << "cannot create AVAssetExportSession for asset " << video->string();
        completion(false, std::nullopt);
        return;
    }
    // The whole soundtrack: no time range.
    session->exportAsynchronously(
        [session, output = *output, video = *video, outputName, completion = std::move(completion)]() mutable {
            // A completed status alone is not enough, because the video is deleted next; the new
            // file is opened again and must show an audio track with a length.
            if (!finishedWell(*session) || !holdsAudio(output)) {
                completion(false, std::nullopt);
                return;
            }
            // Only a checked result lets the video go.
            std::error_code ec;
            if (fs::exists(video, ec)) {
                KIT_LOG_INFO() << "sound exists, removing file://" << video.string();
                if (!fs::remove(video, ec)) {
                    KIT_LOG_INFO() << "could not remove file://" << video.string();
                    KIT_LOG_INFO() << ec.message();
                }
            }
            // Reports the bare file name, not a path. A video that could not be removed is logged
            // but does not change the success.
            completion(true, outputName);
        });
}

// The extension in outputName must fit the format: for CAF and WAV the container follows from the
// name, as format only selects between the PCM and M4A ways.
void MediaHelper::extractAudioFromLibraryVideo(const std::string& outputName, const kit::PhotoAsset& video,
    AudioExportFormat format, TrimCompletion completion) const
{
    completion.requireRun("MediaHelper::extractAudioFromLibraryVideo");
    auto output = documentFile(outputName);
    if (!output) {
        completion(std::nullopt);
        return;
    }
    kit::PhotoVideoRequestOptions options; // the original, no network, no progress
    kit::PhotoLibrary::shared().requestVideo(video, options,
        [output = *output, format, completion = std::move(completion)](std::optional<fs::path> file,
            kit::PhotoRequestInfo info) mutable {
            if (!file) {
                AnaEvent::logEvent(info.isInCloud ? "asset-fetch-video-icloud" : "asset-can-not-fetch-video");
                completion(std::nullopt);
                return;
            }
            // Waits until the video has arrived, so a failed fetch leaves an earlier output in
            // place.
            removeOld(output);
            if (format != AudioExportFormat::M4A) {
                // Decoded and written as PCM on a worker, like the M4A export.
                kit::globalQueue().async([source = *file, output, completion = std::move(completion)]() mutable {
                    completion(writePcm(source, output) ? std::optional(output) : std::nullopt);
                });
                return;
            }
            auto session = m4aSession(kit::Asset::make(file->string()), output);
            if (!session) {
                KIT_LOG_INFO() << "err = none";
                completion(std::nullopt);
                return;
            }
            session->exportAsynchronously([session, output, completion = std::move(completion)]() mutable {
                // Checks the status directly; unlike the file version, no source is deleted
                // afterwards, so the result is not opened again.
                if (session->status() != kit::ExportSession::Status::Completed) {
                    KIT_LOG_INFO() << "err = " << errorText(*session);
                    completion(std::nullopt);
                    return;
                }
                completion(output);
            });
        });
}
