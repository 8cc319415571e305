// The media toolkit's exports: trim, join and extract, each an M4A export
// session writing into Documents.
#include "VorOrovur/MediaHelper/MediaHelper.h"

#include "Core/AnaEvent.h"
#include "kit/base/AppPaths.h"
#include "kit/base/Queue.h"
#include "kit/media/Asset.h"
#include "kit/media/AudioFile.h"
#include "kit/media/Composition.h"
#include "kit/media/ExportSession.h"
#include "kit/services/PhotoLibrary.h"

#include <cmath>
#include <iostream>

namespace fs = std::filesystem;

namespace {

// The switch has no default branch, so compilers that warn on unhandled enumerators point here
// when a status is added.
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

// Copies the error once and tests it, so a session that ended without one can still be logged.
std::string errorText(const kit::ExportSession& session)
{
    auto error = session.error();
    return error ? error->description() : std::string("none");
}

// Logs the session's end; true when it completed.
bool finishedWell(const kit::ExportSession& session)
{
    std::cout << "export complete " << statusText(session.status()) << std::endl;
    // Cancelled and Failed return early with their own log line. The default branch also takes
    // states such as Waiting, which is why it compares with Completed instead of returning true.
    switch (session.status()) {
    case kit::ExportSession::Status::Cancelled:
        std::cout << "export cancelled " << errorText(session) << std::endl;
        return false;
    case kit::ExportSession::Status::Failed:
        if (session.error())
            std::cout << "export failed " << errorText(session) << std::endl;
        return false;
    default:
        std::cout << "export complete" << std::endl;
        return session.status() == kit::ExportSession::Status::Completed;
    }
}

// An export of the asset to `output` in M4A; nullptr when none can be made.
std::shared_ptr<kit::ExportSession> m4aSession(kit::AssetPtr asset, const fs::path& output)
{
    // The asset is moved into the session, so it must not be used here afterwards. Null means the
    // toolkit offers no M4A export for it, and callers must test for that.
    auto session = kit::ExportSession::make(std::move(asset), kit::ExportSession::presetAppleM4A);
    if (!session)
        return nullptr;
    session->setOutputFileType(kit::FileType::AppleM4A);
    session->setOutputURL(output.string());
    return session;
}

void removeOld(const fs::path& output)
{
    // Neither call throws. An absent file is the normal case and passes without a log line; a
    // failed removal does not stop the caller.
    std::error_code ec;
    if (fs::exists(output, ec) && !fs::remove(output, ec))
        std::cout << "Error remove old output: " << ec.message() << std::endl;
}

bool holdsAudio(const fs::path& file)
{
    auto asset = kit::Asset::make(file.string());
    // Track test first, then the kind of duration, then its size: an asset with an audio track of
    // length zero is still refused.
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
        std::cout << "err = " << error.description() << std::endl;
        return false;
    }
    // The reader's format sets both the buffer and the output's rate and channels, so frames pass
    // from read to write unchanged in number.
    const kit::AudioFormat format = reader->processingFormat();
    kit::AudioFileSettings settings;
    settings.codec = kit::AudioFileSettings::Codec::PCM16;
    settings.sampleRate = format.sampleRate;
    settings.channels = format.channels;
    auto writer = kit::AudioFile::openForWriting(output.string(), settings, &error);
    if (!writer) {
        std::cout << "err = " << error.description() << std::endl;
        return false;
    }
    // Holds 4096 frames and is filled again on each pass. A source of 5000 frames, read in full
    // buffers, takes passes of 4096 and 904 and a last one of 0.
    kit::AudioBuffer buffer(format, 4096);
    int64_t frames = 0;
    bool copied = true; // false once a read or a write fails: damaged sound is no export
    while (true) {
        if (!reader->read(buffer, std::nullopt, &error)) {
            copied = false;
            break;
        }
        // A successful read with no frames marks the end of the sound; a failed read is the
        // separate case above and spoils the export.
        if (buffer.frameLength == 0)
            break;
        if (!writer->write(buffer, &error)) {
            copied = false;
            break;
        }
        frames += buffer.frameLength;
    }
    kit::MediaError closeError;
    // The result of closing matters, since the last data or the header may be written at this
    // point. It also has to come before the removal below.
    const bool closed = writer->close(&closeError);
    if (copied && !closed)
        error = closeError;
    // A partial or silent-by-emptiness file must not stay behind, as a caller could take its
    // presence for a finished export. "no audio" is logged when copy and close both went well but
    // no frame came through.
    if (!copied || !closed || frames == 0) {
        std::cout << "err = " << (copied && closed ? std::string("no audio") : error.description()) << std::endl;
        std::error_code ignored;
        fs::remove(output, ignored);
        return false;
    }
    return true;
}

} // namespace

std::optional<AudioExportFormat> audioExportFormat(const std::string& key)
{
    // Plain comparison, with no change of case or trimming, so the caller passes exactly "m4a",
    // "caf" or "wav".
    if (key == "m4a")
        return AudioExportFormat::M4A;
    if (key == "caf")
        return AudioExportFormat::CAF;
    if (key == "wav")
        return AudioExportFormat::WAV;
    return std::nullopt;
}

// Cuts the part from start to stop out of source into Documents/<outputName>. The steps that can
// fail early call the completion on the caller's thread; afterwards the session's callback does.
void MediaHelper::trimAudio(const std::string& outputName, const fs::path& source, double start, double stop,
    TrimCompletion completion) const
{
    auto output = documentFile(outputName);
    if (!output) {
        completion(std::nullopt);
        return;
    }
    std::cout << "saving to file://" << output->string() << std::endl;
    // From here the earlier output is gone, even if no session can be made, and source must
    // therefore be a different file.
    removeOld(*output);
    auto asset = kit::Asset::make(source.string());
    auto session = m4aSession(asset, *output);
    if (!session) {
        std::cout << "cannot create AVAssetExportSession for asset " << source.string() << std::endl;
        completion(std::nullopt);
        return;
    }
    // With a timescale of 10000, 2.5 s is stored as 25000/10000. Truncation drops smaller parts,
    // so a time is never moved later than asked for positive values.
    kit::MediaTime startTime(static_cast<int64_t>(std::trunc(start * 10000)), 10000);
    kit::MediaTime stopTime(static_cast<int64_t>(std::trunc(stop * 10000)), 10000);
    std::cout << "startTime = " << startTime.value() << "/" << startTime.timescale() << std::endl;
    std::cout << "stopTime = " << stopTime.value() << "/" << stopTime.timescale() << std::endl;
    session->setTimeRange(kit::TimeRange::fromStartEnd(startTime, stopTime));
    session->exportAsynchronously([session, output = *output, completion = std::move(completion)] {
        completion(finishedWell(*session) ? std::optional<fs::path>(output) : std::nullopt);
    });
}

// Lays the sources one after another in a composition, then exports it as one file. The order in
// the vector is the order heard.
void MediaHelper::mergeAudio(const std::vector<fs::path>& sources, const std::string& outputName,
    MergeCompletion completion) const
{
    auto composition = kit::Composition::make();
    // Advances by the length of each inserted track: after sources of 4 s and 6 s the next one
    // starts at 10 s.
    kit::MediaTime insertAt = kit::MediaTime::zero();
    for (const auto& source : sources) {
        auto audio = kit::Asset::make(source.string())->tracks(kit::MediaType::Audio);
        // A source without sound adds no track, so nothing is left empty.
        if (!audio.empty()) {
            auto& track = composition->addMutableTrack(kit::MediaType::Audio);
            // Starts at zero and spans the first audio track's length; further audio tracks in the
            // source are left out.
            kit::TimeRange range(kit::MediaTime::zero(), audio.front().timeRange.duration());
            track.insertTimeRange(range, audio.front(), insertAt);
            insertAt += range.duration();
        }
        std::cout << "trackDuration =" << insertAt.seconds() << std::endl;
    }
    auto output = documentFile(outputName);
    if (!output) {
        completion(false, std::nullopt);
        return;
    }
    std::error_code ec;
    // The earlier merge is cleared after the composition is described but before it is exported,
    // so it cannot serve as a source as well.
    if (fs::exists(*output, ec) && !fs::remove(*output, ec))
        std::cout << "Error remove merge file: " << ec.message() << std::endl;
    auto session = m4aSession(composition, *output);
    if (!session) {
        AnaEvent::logEvent("merge-assetExport-error");
        completion(false, std::nullopt);
        return;
    }
    session->exportAsynchronously([session, output = *output, completion = std::move(completion)] {
        // Both the error and the status are consulted, and either one can send the failure event.
        if (session->error() || session->status() != kit::ExportSession::Status::Completed) {
            AnaEvent::logEvent("merge-assetExport-error");
            completion(false, std::nullopt);
            return;
        }
        std::cout << "fileDestinationUrl =file://" << output.string() << std::endl;
        AnaEvent::logEvent("merge-assetExport-success");
        completion(true, output);
    });
}

// Works inside Documents on both ends and, on success, replaces the video by its sound.
void MediaHelper::extractAudioFromVideoFile(const std::string& videoFileName, ExtractCompletion completion) const
{
    std::string outputName = "audio-" + videoFileName;
    auto output = documentFile(outputName);
    auto video = documentFile(videoFileName);
    // Both names are checked, since the prefix could make a valid video name one that is refused.
    if (!output || !video) {
        completion(false, std::nullopt);
        return;
    }
    std::cout << "saving to file://" << output->string() << std::endl;
    // A repeat extraction replaces the earlier file rather than failing quietly.
    removeOld(*output);
    auto session = m4aSession(kit::Asset::make(video->string()), *output);
    if (!session) {
        std::cout << "cannot create AVAssetExportSession for asset " << video->string() << std::endl;
        completion(false, std::nullopt);
        return;
    }
    // The whole soundtrack: no time range.
    session->exportAsynchronously(
        [session, output = *output, video = *video, outputName, completion = std::move(completion)] {
            // finishedWell is asked first, so the output is opened only after a completed export.
            // On failure the return comes before the removal, and the video is kept.
            if (!finishedWell(*session) || !holdsAudio(output)) {
                completion(false, std::nullopt);
                return;
            }
            // Only a checked result lets the video go.
            std::error_code ec;
            // The video may have been removed while the export ran; then there is nothing to do
            // and the extraction still counts as a success.
            if (fs::exists(video, ec)) {
                std::cout << "sound exists, removing file://" << video.string() << std::endl;
                if (!fs::remove(video, ec))
                    std::cout << "could not remove file://" << video.string() << std::endl << ec.message() << std::endl;
            }
            completion(true, outputName);
        });
}

// Runs in two stages: the library hands over a file, then that file is exported or decoded. The
// name is checked before the request, so a bad one costs no fetch.
void MediaHelper::extractAudioFromLibraryVideo(const std::string& outputName, const kit::PhotoAsset& video,
    AudioExportFormat format, TrimCompletion completion) const
{
    auto output = documentFile(outputName);
    if (!output) {
        completion(std::nullopt);
        return;
    }
    kit::PhotoVideoRequestOptions options; // the original, no network, no progress
    kit::PhotoLibrary::shared().requestVideo(video, options,
        [output = *output, format, completion = std::move(completion)](std::optional<fs::path> file, kit::PhotoRequestInfo info) {
            if (!file) {
                // The two events keep apart a video that is still in the cloud and one that could
                // not be fetched for another reason.
                AnaEvent::logEvent(info.isInCloud ? "asset-fetch-video-icloud" : "asset-can-not-fetch-video");
                completion(std::nullopt);
                return;
            }
            removeOld(output);
            // CAF and WAV share this way; writePcm gets no format, so the output's extension
            // decides between them.
            if (format != AudioExportFormat::M4A) {
                // Decoded and written as PCM on a worker, like the M4A export.
                kit::globalQueue().async([source = *file, output, completion] {
                    completion(writePcm(source, output) ? std::optional(output) : std::nullopt);
                });
                return;
            }
            // The M4A way sets no time range, so the soundtrack is exported whole.
            auto session = m4aSession(kit::Asset::make(file->string()), output);
            if (!session) {
                std::cout << "err = none" << std::endl;
                completion(std::nullopt);
                return;
            }
            session->exportAsynchronously([session, output, completion] {
                // Any end other than Completed gives an empty result, with the session's error
                // text or "none" in the log.
                if (session->status() != kit::ExportSession::Status::Completed) {
                    std::cout << "err = " << errorText(*session) << std::endl;
                    completion(std::nullopt);
                    return;
                }
                completion(output);
            });
        });
}
