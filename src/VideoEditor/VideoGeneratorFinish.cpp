// The finished file: the picture moved into place, or laid over the audio and exported.
#include "VideoEditor/VideoGenerator.h"
#include "VideoEditor/VideoGeneratorRun.h"

#include "kit/base/Queue.h"
#include "kit/media/Composition.h"
#include "kit/media/ExportSession.h"
#include "kit/media/Remux.h"

#include <cmath>
#include <iostream>

using namespace video_generator_detail;

namespace {

// Keeps a time without a numeric value out of the sums below, where it would spoil the cursor and
// every later insert position.
kit::MediaTime numericOrZero(const kit::MediaTime& time) { return time.isNumeric() ? time : kit::MediaTime::zero(); }

// The audio files one after the other, each for its measured length (all of
// it without a length limit). A track with nothing in it would only make the
// export fail, so it is left out.
bool addGeneratorAudioTrack(kit::Composition& composition, const std::vector<std::filesystem::path>& urls,
    const std::vector<double>& durations, bool limited, kit::MediaError& error)
{
    kit::MediaTime cursor = kit::MediaTime::zero();
    auto& audioTrack = composition.addMutableTrack(kit::MediaType::Audio);
    for (size_t i = 0; i < urls.size(); ++i) {
        // The timescale of 1 makes this a whole number of seconds. A file without a measured entry
        // counts as 0.
        kit::MediaTime capped = kit::MediaTime::fromSeconds(i < durations.size() ? durations[i] : 0, 1);
        auto audio = kit::Asset::make(urls[i].string());
        kit::MediaTime own = numericOrZero(audio->duration());
        // Under a limit, a file with no time left is skipped and the cursor stays where it is.
        if (limited && capped <= kit::MediaTime::zero())
            continue;
        kit::MediaTime length = limited ? capped : own;
        auto sources = audio->tracks(kit::MediaType::Audio);
        if (!sources.empty() && length > kit::MediaTime::zero()
            && !audioTrack.insertTimeRange(kit::TimeRange(kit::MediaTime::zero(), length), sources.front(), cursor, &error))
            return false;
        // Moves on even when the file had no sound track to insert, so later files keep their
        // place: with limited lengths of 3 and 4 seconds, the second file starts at 3 whether or
        // not the first was inserted.
        cursor += limited ? capped : own;
    }
    if (audioTrack.track().segments.empty())
        composition.removeTrack(audioTrack.trackID());
    return true;
}

} // namespace

void VideoGenerator::finishVideo(const std::shared_ptr<Run>& run)
{
    // Runs on the writer's queue. A writer that did not complete wrote no usable file.
    if (run->writer->status() != kit::AssetWriter::Status::Completed) {
        // The writer's own error says more, so it is preferred; the generic code covers a writer
        // that stopped without one.
        auto error = run->writer->error();
        return finishRun(run, VideoGeneratorResult::failure(error ? VideoGeneratorFailure(*error)
                                                                  : VideoGeneratorFailure(CustomError::kFailedToStartAssetWriterError)));
    }
    // With audio the temporary picture is not moved: it is the input of the merge, which writes
    // the finished file itself.
    if (!run->audioURLs.empty())
        return mergeAudio(run);

    kit::mainQueue().async([this, run] {
        // Clears a file of the same name left by an earlier run. The result is not checked here,
        // since the move below reports its own failure.
        removeIfPresent(run->finishedURL);
        std::error_code error;
        std::filesystem::rename(run->temporaryURL, run->finishedURL, error);
        if (error) {
            std::cerr << error.message() << std::endl;
            return finishRun(run, VideoGeneratorResult::failure(kit::MediaError {kit::MediaError::Code::Write,
                                      "could not move the video into place: " + error.message(), 0}));
        }
        std::cout << "finished" << std::endl;
        finishRun(run, VideoGeneratorResult::success(run->finishedURL));
    });
}

// Exports the sound by itself, so that the merge may only have to join two finished files. Each
// early return is silent because this is a shortcut: without the part, combineWithAudioPart builds
// the whole composition and exports that.
void VideoGenerator::startAudioPart(const std::shared_ptr<Run>& run)
{
    // Only where the final export would copy the picture: the sound made now
    // is then exactly what that export would make of the same sources.
    if (run->audioURLs.empty() || presetFor(run->settings) != kit::ExportSession::presetHighestQuality)
        return;
    auto composition = kit::Composition::make();
    kit::MediaError error;
    if (!addGeneratorAudioTrack(*composition, run->audioURLs, run->audioDurations, run->settings.videoLengthLimit.has_value(), error) || composition->tracks().empty())
        return; // the merge meets the same fault and reports it
    run->audioPartURL = run->temporaryURL.parent_path() / "test-audio.m4a";
    if (!removeIfPresent(run->audioPartURL))
        return;
    auto session = kit::ExportSession::make(std::move(composition), presetFor(run->settings));
    if (!session)
        return;
    session->setOutputURL(run->audioPartURL.string());
    session->setOutputFileType(kit::FileType::AppleM4A);
    {
        // Stored before the export starts, so that finishPart sees a part to wait for when the
        // picture is done first. The lock pairs with the reads in finishPart and
        // combineWithAudioPart.
        std::lock_guard lock(run->partsMutex);
        run->audioPart = session;
    }
    session->exportAsynchronously([this, run] {
        mergeAudioQueue().async([this, run] {
            // A run that ended meanwhile has already cleared up; this file came too late for it.
            if (run->reported)
                removeIfPresent(run->audioPartURL);
            else if (finishPart(*run, false))
                combineWithAudioPart(run);
        });
    });
}

// Marks one side as done and tells the caller whether it should start combining. If the picture
// ends while a part is still exporting, its call gets false and the later sound call gets true; in
// the other order the picture's call gets true. Without a part the picture does not wait. Done
// means ended, not succeeded: the export's status is checked when combining.
bool VideoGenerator::finishPart(Run& run, bool picture)
{
    std::lock_guard lock(run.partsMutex);
    (picture ? run.pictureDone : run.audioPartDone) = true;
    return run.pictureDone && (run.audioPartDone || !run.audioPart);
}

void VideoGenerator::mergeAudio(const std::shared_ptr<Run>& run)
{
    if (finishPart(*run, true))
        combineWithAudioPart(run);
}

// Tries the cheap join of picture and early sound first, then falls back to a full export from the
// original audio files. A failed join therefore does not end the run.
void VideoGenerator::combineWithAudioPart(const std::shared_ptr<Run>& run)
{
    mergeAudioQueue().async([this, run] {
        auto picture = kit::Asset::make(run->temporaryURL.string());
        auto pictureTracks = picture->tracks(kit::MediaType::Video);
        if (pictureTracks.empty())
            return finishRun(run, VideoGeneratorResult::failure(CustomError::kFailedToReadVideoTrack));
        // The early sound stands in for the export when it is whole and as
        // long as the picture (the export would pad a shorter one with
        // silence and stretch a shorter picture).
        std::shared_ptr<kit::ExportSession> audioPart;
        {
            std::lock_guard lock(run->partsMutex);
            audioPart = run->audioPart;
        }
        if (audioPart && audioPart->status() == kit::ExportSession::Status::Completed) {
            auto sound = kit::Asset::make(run->audioPartURL.string());
            const double gap = (sound->duration() - picture->duration()).seconds();
            kit::MediaError error;
            // Lengths must agree within a millisecond: 10.0004 s of sound over a 10 s picture is
            // joined, 10.02 s goes to the export. The old finished file is removed only after that
            // test and before the join writes to its path.
            if (std::abs(gap) < 1e-3 && removeIfPresent(run->finishedURL)
                && kit::combineMedia(run->temporaryURL.string(), run->audioPartURL.string(), run->finishedURL.string(),
                    "mp4", true, &error)) {
                removeIfPresent(run->audioPartURL);
                return finishRun(run, VideoGeneratorResult::success(run->finishedURL));
            }
            if (error.code != kit::MediaError::Code::Unknown)
                std::cerr << "combining the picture and the sound: " << error.description() << std::endl;
        }
        // The early sound was not used, and the export below reads the original audio files, so
        // its file can go whatever state the session left it in.
        if (audioPart)
            removeIfPresent(run->audioPartURL);

        auto composition = kit::Composition::make();
        auto& videoTrack = composition->addMutableTrack(kit::MediaType::Video);
        kit::MediaError error;
        // The picture goes in whole from time zero, the same zero at which the audio cursor
        // starts, so both tracks share one timeline.
        if (!videoTrack.insertTimeRange(kit::TimeRange(kit::MediaTime::zero(), picture->duration()), pictureTracks.front(),
                kit::MediaTime::zero(), &error))
            return finishRun(run, VideoGeneratorResult::failure(error));
        if (!addGeneratorAudioTrack(*composition, run->audioURLs, run->audioDurations, run->settings.videoLengthLimit.has_value(), error))
            return finishRun(run, VideoGeneratorResult::failure(error));

        kit::mainQueue().async([this, run, composition] {
            // Also clears whatever a failed join above may have left at this path.
            removeIfPresent(run->finishedURL);
            exportComposition(run, composition, run->finishedURL);
        });
    });
}

void VideoGenerator::exportComposition(const std::shared_ptr<Run>& run, std::shared_ptr<kit::Composition> composition,
    const std::filesystem::path& finished)
{
    auto session = kit::ExportSession::make(std::move(composition), presetFor(run->settings));
    if (!session)
        return finishRun(run, VideoGeneratorResult::failure(CustomError::kFailedToStartAssetExportSession));
    session->setOutputURL(finished.string());
    session->setOutputFileType(kit::FileType::Mpeg4);
    session->setShouldOptimizeForNetworkUse(true);
    // The callback holds the session, which keeps it alive until its status and error have been
    // read.
    session->exportAsynchronously([this, run, session, finished] {
        if (session->status() == kit::ExportSession::Status::Completed)
            return finishRun(run, VideoGeneratorResult::success(finished));
        // An export that ended neither completed nor with an error is reported as cancelled, so
        // the run still gets a result.
        auto error = session->error();
        finishRun(run, VideoGeneratorResult::failure(error ? *error
                                                           : kit::MediaError {kit::MediaError::Code::Cancelled,
                                                                 "the export was cancelled", 0}));
    });
}
