/*
 * Joins, cuts, reverses or adds sound to video files on disk. The static entry points each create
 * an operation and then go one of two ways. Joining, cutting and adding audio hand an asset or
 * composition to exportToTarget(), while reversing decodes and encodes the frames itself in
 * reverseOnQueue(). Both ways remove an earlier output file before writing, and both end in
 * report(). The queued blocks and callbacks hold the operation by shared_ptr, which keeps it alive
 * once the entry point has returned, so it has to be created with make_shared.
 */
#include "VideoEditor/VideoGeneratorOperation.h"

#include "VideoEditor/VideoGeneratorFiles.h"
#include "VideoEditor/VideoGeneratorState.h"

#include "kit/base/Log.h"
#include "kit/base/Queue.h"
#include "kit/media/AssetReader.h"
#include "kit/media/AssetWriter.h"
#include "kit/media/Composition.h"
#include "kit/media/ExportSession.h"

#include <algorithm>
#include <chrono>
#include <thread>

using namespace video_generator_detail;

namespace {

// Bounds the memory reversing needs: at most about this many decoded frames are held at once, not
// the whole clip.
constexpr size_t kSamplesPerPass = 100;

// Judges by the path alone, without opening the file. With ignoreCase "Clip.MOV" is kept, as
// joinVideos() wants; without it, as in reverseOnQueue(), only lower-case extensions pass.
bool isKeptVideo(const std::filesystem::path& url, bool ignoreCase)
{
    if (url.string().find(".DS_Store") != std::string::npos)
        return false;
    std::string extension = url.extension().string();
    // extension() includes the dot, so ".mp4" becomes "mp4" for the comparison below.
    if (!extension.empty())
        extension.erase(0, 1);
    if (ignoreCase)
        std::transform(extension.begin(), extension.end(), extension.begin(),
            [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == "mov" || extension == "mp4" || extension == "m4v";
}

// An unknown or indefinite duration counts as zero, which keeps sums and comparisons of times
// numeric.
kit::MediaTime timeOrZero(const kit::MediaTime& time) { return time.isNumeric() ? time : kit::MediaTime::zero(); }

// For a session that ended without completing: its own error if it has one, otherwise a
// cancellation.
VideoGeneratorFailure exportFailure(const kit::ExportSession& session)
{
    if (auto error = session.error())
        return *error;
    return kit::MediaError {kit::MediaError::Code::Cancelled, "the export was cancelled", 0};
}

// Tracks nothing was inserted into would only make the export fail.
void removeEmptyTracks(kit::Composition& composition)
{
    for (const auto& track : composition.tracks())
        if (track.segments.empty())
            composition.removeTrack(track.trackID);
}

} // namespace

VideoGeneratorOperation::VideoGeneratorOperation(VideoGenerator::Completion completion)
    : m_settings(VideoGenerator::settings())
    , m_completion(std::move(completion))
{
    m_completion.requireRun("a video generator operation");
}

void VideoGeneratorOperation::report(VideoGeneratorResult result)
{
    // Export and writer callbacks may come from other threads, so test and set are one atomic
    // step. Only the first caller goes on, which also means m_completion is moved from once.
    if (m_reported.exchange(true))
        return;
    // The block owns the completion and the result, not the operation, which may be destroyed
    // before the main queue gets here.
    kit::mainQueue().async([completion = std::move(m_completion), result = std::move(result)]() mutable {
        if (completion)
            completion(std::move(result));
    });
}

void VideoGeneratorOperation::exportToTarget(std::shared_ptr<kit::Asset> asset, const std::optional<std::pair<double, double>>& range)
{
    // A missing target has two causes, a missing Documents folder or an unusable name; asking for
    // the folder again tells which to report.
    auto target = outputFile(m_settings.outputFileName);
    if (!target)
        return report(VideoGeneratorResult::failure(
            documentsFolder() ? CustomError::kInvalidOutputFileName : CustomError::kFailedToFetchDirectory));
    removeIfPresent(*target);
    auto session = kit::ExportSession::make(std::move(asset), presetFor(m_settings));
    if (!session)
        return report(VideoGeneratorResult::failure(CustomError::kFailedToStartAssetExportSession));
    session->setOutputURL(target->string());
    session->setOutputFileType(kit::FileType::Mpeg4);
    session->setShouldOptimizeForNetworkUse(true);
    // Without a range the whole asset is exported. Times are in units of 1/600 s, so a start of
    // 2.5 s becomes 1500/600.
    if (range)
        session->setTimeRange(kit::TimeRange::fromStartEnd(
            kit::MediaTime::fromSeconds(range->first, 600), kit::MediaTime::fromSeconds(range->second, 600)));
    // The block keeps the operation and the session alive until the export ends; the calling
    // function has returned by then.
    session->exportAsynchronously([operation = shared_from_this(), session, url = *target] {
        if (session->status() != kit::ExportSession::Status::Completed)
            return operation->report(VideoGeneratorResult::failure(exportFailure(*session)));
        KIT_LOG_INFO() << "finished";
        operation->report(VideoGeneratorResult::success(url));
    });
}

void VideoGeneratorOperation::joinVideos(std::vector<std::filesystem::path> videoURLs, VideoGenerator::Completion completion)
{
    auto operation = std::make_shared<VideoGeneratorOperation>(std::move(completion));

    std::vector<std::shared_ptr<kit::Asset>> assets;
    // Files of other types are skipped without an error, and the rest keep the caller's order. The
    // join fails only if none is left.
    for (const auto& url : videoURLs)
        if (isKeptVideo(url, true))
            assets.push_back(kit::Asset::make(url.string()));
    if (assets.empty())
        return operation->report(VideoGeneratorResult::failure(CustomError::kMissingVideoURLs));

    auto composition = kit::Composition::make();
    auto& videoTrack = composition->addMutableTrack(kit::MediaType::Video);
    auto& audioTrack = composition->addMutableTrack(kit::MediaType::Audio);
    // Where the next clip starts. Clips of 4 s, 3 s and 5 s go in at 0, 4 and 7 s, even if the
    // second has no picture.
    kit::MediaTime cursor = kit::MediaTime::zero();
    for (const auto& asset : assets) {
        kit::MediaTime length = timeOrZero(asset->duration());
        auto videos = asset->tracks(kit::MediaType::Video);
        auto audios = asset->tracks(kit::MediaType::Audio);
        kit::TimeRange whole(kit::MediaTime::zero(), length);
        kit::MediaError error;
        // A clip without sound keeps its picture over silence; a file without
        // a picture leaves a gap of its length.
        if (!videos.empty() && length > kit::MediaTime::zero()) {
            // Picture and sound go in at the same cursor, so they stay in step from clip to clip.
            // Either insertion failing ends the join before exportToTarget() touches the earlier
            // output.
            if (!videoTrack.insertTimeRange(whole, videos.front(), cursor, &error)
                || (!audios.empty() && !audioTrack.insertTimeRange(whole, audios.front(), cursor, &error)))
                return operation->report(VideoGeneratorResult::failure(error));
            videoTrack.setPreferredTransform(videos.front().preferredTransform);
        }
        cursor += length;
    }
    // Comes after the last use of videoTrack and audioTrack, as either may be removed here.
    removeEmptyTracks(*composition);
    operation->exportToTarget(composition, std::nullopt);
}

void VideoGeneratorOperation::cutVideo(std::filesystem::path videoURL, std::optional<double> startSeconds,
    std::optional<double> endSeconds, VideoGenerator::Completion completion)
{
    auto operation = std::make_shared<VideoGeneratorOperation>(std::move(completion));
    if (startSeconds && *startSeconds < 0)
        return operation->report(VideoGeneratorResult::failure(CustomError::kFailedToReadStartTime));
    if (!documentsFolder())
        return operation->report(VideoGeneratorResult::failure(CustomError::kFailedToFetchDirectory));
    auto asset = kit::Asset::make(videoURL.string());
    double length = timeOrZero(asset->duration()).seconds();
    double start = startSeconds.value_or(0);
    // A missing end means the video's end, and a later one is pulled back to it: 4 to 15 s of a 10
    // s video exports 4 to 10 s.
    double end = std::min(endSeconds.value_or(length), length);
    operation->exportToTarget(asset, std::make_pair(start, end));
}

void VideoGeneratorOperation::addAudioToVideo(std::filesystem::path videoURL, std::filesystem::path audioURL,
    VideoGenerator::Completion completion)
{
    auto operation = std::make_shared<VideoGeneratorOperation>(std::move(completion));

    auto video = kit::Asset::make(videoURL.string());
    auto audio = kit::Asset::make(audioURL.string());
    auto composition = kit::Composition::make();
    auto& videoTrack = composition->addMutableTrack(kit::MediaType::Video);
    auto& audioTrack = composition->addMutableTrack(kit::MediaType::Audio);
    // Only the picture is taken from the video, so the new audio replaces its own sound instead of
    // being mixed with it.
    auto pictures = video->tracks(kit::MediaType::Video);
    auto sounds = audio->tracks(kit::MediaType::Audio);
    if (!pictures.empty() && !sounds.empty()) {
        // The audio is cut at the video's length.
        kit::TimeRange range(kit::MediaTime::zero(), pictures.front().timeRange.duration());
        kit::MediaError error;
        if (!videoTrack.insertTimeRange(range, pictures.front(), kit::MediaTime::zero(), &error)
            || !audioTrack.insertTimeRange(range, sounds.front(), kit::MediaTime::zero(), &error))
            KIT_LOG_ERROR() << error.description();
        videoTrack.setPreferredTransform(pictures.front().preferredTransform);
    }
    removeEmptyTracks(*composition);
    operation->exportToTarget(composition, std::nullopt);
}

void VideoGeneratorOperation::reverseVideo(const std::shared_ptr<VideoGeneratorState>& state, std::filesystem::path videoURL,
    VideoGenerator::Completion completion)
{
    // Made before queuing, so the settings are those at the time of the call, however long the
    // queue takes to reach the block.
    auto operation = std::make_shared<VideoGeneratorOperation>(std::move(completion));
    // The block holds the operation, not the generator, which may be gone before it runs.
    state->reverseQueue().async([operation, videoURL] { operation->reverseOnQueue(videoURL); });
}

// Reads the clip twice: once for the frame times, then in passes from last to first for the
// pictures. The last frame gets the first time, and so on: frames A, B, C at 0, 40 and 100 ms
// become C, B, A at those same times. Only the picture is written, without the sound.
void VideoGeneratorOperation::reverseOnQueue(const std::filesystem::path& videoURL)
{
    auto operation = shared_from_this();
    auto fail = [&](VideoGeneratorFailure failure) { operation->report(VideoGeneratorResult::failure(std::move(failure))); };
    if (!isKeptVideo(videoURL, false))
        return fail(CustomError::kUnsupportedVideoType);
    if (!documentsFolder())
        return fail(CustomError::kFailedToFetchDirectory);
    auto target = outputFile(m_settings.outputFileName);
    if (!target)
        return fail(CustomError::kInvalidOutputFileName);
    if (!removeIfPresent(*target))
        return fail(kit::MediaError {kit::MediaError::Code::Write, "could not remove " + target->string(), 0});

    auto asset = kit::Asset::make(videoURL.string());
    kit::MediaError error;
    auto reader = kit::AssetReader::make(asset, &error);
    if (!reader)
        return fail(error);
    auto videos = asset->tracks(kit::MediaType::Video);
    if (videos.empty())
        return fail(CustomError::kFailedToReadVideoTrack);
    // Refers into videos, which must stay in scope as long as track is used below.
    const kit::AssetTrack& track = videos.front();
    auto output = kit::VideoFrameOutput::make(track);
    reader->addOutput(output);
    if (!reader->startReading())
        return fail(CustomError::kFailedToStartReader);

    // Keeps the times only; each decoded sample is dropped at once.
    std::vector<kit::MediaTime> times;
    while (auto sample = output->next())
        times.push_back(sample->presentationTime);
    if (times.size() < 2)
        return fail(CustomError::kFailedToReadProvidedClip);

    // Passes of 100 samples; the last runs to the end so the last sample is kept too.
    struct Pass {
        kit::MediaTime start;
        kit::MediaTime end;
    };
    std::vector<Pass> passes;
    // 250 frames make passes starting at frames 0, 100 and 200, each ending where the next starts.
    // Exactly 200 make two, with no empty third.
    for (size_t first = 0; first < times.size(); first += kSamplesPerPass) {
        size_t next = first + kSamplesPerPass;
        passes.push_back({times[first], next < times.size() ? times[next] : kit::MediaTime::positiveInfinity()});
    }

    auto writer = kit::AssetWriter::make(target->string(), kit::FileType::AppleM4V, &error);
    if (!writer)
        return fail(error);
    auto input = kit::AssetWriterInput::makeVideo({static_cast<int>(track.naturalSize.width),
        static_cast<int>(track.naturalSize.height), static_cast<int64_t>(track.estimatedDataRate)});
    input->setExpectsMediaDataInRealTime(false);
    // Frames are copied in their stored orientation, so the source's transform has to go along for
    // them to be shown the same way up.
    input->setTransform(track.preferredTransform);
    auto adaptor = kit::PixelBufferAdaptor::make(input);
    writer->addInput(input);
    if (!writer->startWriting())
        return fail(CustomError::kFailedToStartAssetWriterError);
    // The first frame appended gets this same time, so a clip whose times start above zero gains
    // no gap at the front.
    writer->startSession(times.front());

    // For failures once writing has started: the writer is stopped first, then its partial file
    // removed. Earlier failures use fail() alone.
    auto abandon = [&](VideoGeneratorFailure failure) {
        writer->cancelWriting();
        removeIfPresent(*target);
        fail(std::move(failure));
    };
    // Runs on across the passes, so the times handed out keep rising while the pictures go
    // backwards.
    size_t taken = 0;
    for (auto pass = passes.rbegin(); pass != passes.rend(); ++pass) {
        kit::TimeRange range = pass->end.isPositiveInfinity()
            ? kit::TimeRange(pass->start, kit::MediaTime::positiveInfinity())
            : kit::TimeRange::fromStartEnd(pass->start, pass->end);
        if (!output->resetForReadingTimeRange(range))
            return abandon(CustomError::kFailedToReadProvidedClip);
        std::vector<kit::PixelBufferPtr> frames;
        while (auto sample = output->next())
            frames.push_back(sample->pixelBuffer);
        // A pass is decoded forwards and appended backwards. With 250 frames, frame 249 goes first
        // at times[0] and frame 0 last at times[249]. The check on taken keeps the index within
        // times should the second reading yield more frames than the first.
        for (auto frame = frames.rbegin(); frame != frames.rend() && taken < times.size(); ++frame) {
            // Waits on the reverse queue's own thread. The status is checked each round because a
            // writer that has failed may never become ready, and the loop would not end.
            while (!input->isReadyForMoreMediaData()) {
                if (writer->status() != kit::AssetWriter::Status::Writing) {
                    auto writerError = writer->error();
                    return abandon(writerError ? VideoGeneratorFailure(*writerError)
                                               : VideoGeneratorFailure(CustomError::kFailedToAppendPixelBufferError));
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            if (!adaptor->appendPixelBuffer(**frame, times[taken++]))
                return abandon(CustomError::kFailedToAppendPixelBufferError);
        }
    }
    input->markAsFinished();
    // Holds the writer and a copy of the path, since this function's locals, abandon() among them,
    // are gone when the block runs.
    writer->finishWriting([operation, writer, url = *target] {
        if (writer->status() == kit::AssetWriter::Status::Completed)
            return operation->report(VideoGeneratorResult::success(url));
        auto writerError = writer->error();
        removeIfPresent(url);
        operation->report(VideoGeneratorResult::failure(writerError ? VideoGeneratorFailure(*writerError)
                                                                    : VideoGeneratorFailure(CustomError::kFailedToStartAssetWriterError)));
    });
}
