// The finished file: the picture moved into place, or laid over the audio and exported.
#include "VideoEditor/VideoGenerator.h"
#include "VideoEditor/VideoGeneratorRun.h"

#include "kit/base/Queue.h"
#include "kit/media/Composition.h"
#include "kit/media/ExportSession.h"

#include <iostream>

using namespace video_generator_detail;

namespace {

kit::MediaTime numericOrZero(const kit::MediaTime& time) { return time.isNumeric() ? time : kit::MediaTime::zero(); }

} // namespace

void VideoGenerator::finishVideo(const std::shared_ptr<Run>& run)
{
    // Runs on the writer's queue. A writer that did not complete wrote no usable file.
    if (run->writer->status() != kit::AssetWriter::Status::Completed) {
        auto error = run->writer->error();
        return finishRun(run, VideoGeneratorResult::failure(error ? VideoGeneratorFailure(*error)
                                                                  : VideoGeneratorFailure(CustomError::kFailedToStartAssetWriterError)));
    }
    if (!run->audioURLs.empty())
        return mergeAudio(run);

    kit::mainQueue().async([this, run] {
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

void VideoGenerator::mergeAudio(const std::shared_ptr<Run>& run)
{
    mergeAudioQueue().async([this, run] {
        auto composition = kit::Composition::make();
        auto picture = kit::Asset::make(run->temporaryURL.string());
        auto& videoTrack = composition->addMutableTrack(kit::MediaType::Video);
        auto pictureTracks = picture->tracks(kit::MediaType::Video);
        if (pictureTracks.empty())
            return finishRun(run, VideoGeneratorResult::failure(CustomError::kFailedToReadVideoTrack));
        kit::MediaError error;
        if (!videoTrack.insertTimeRange(kit::TimeRange(kit::MediaTime::zero(), picture->duration()), pictureTracks.front(),
                kit::MediaTime::zero(), &error))
            return finishRun(run, VideoGeneratorResult::failure(error));

        const bool limited = run->settings.videoLengthLimit.has_value();
        kit::MediaTime cursor = kit::MediaTime::zero();
        auto& audioTrack = composition->addMutableTrack(kit::MediaType::Audio);
        for (size_t i = 0; i < run->audioURLs.size(); ++i) {
            kit::MediaTime capped = kit::MediaTime::fromSeconds(i < run->audioDurations.size() ? run->audioDurations[i] : 0, 1);
            auto audio = kit::Asset::make(run->audioURLs[i].string());
            kit::MediaTime own = numericOrZero(audio->duration());
            if (limited && capped <= kit::MediaTime::zero())
                continue;
            kit::MediaTime length = limited ? capped : own;
            auto sources = audio->tracks(kit::MediaType::Audio);
            if (!sources.empty() && length > kit::MediaTime::zero()
                && !audioTrack.insertTimeRange(kit::TimeRange(kit::MediaTime::zero(), length), sources.front(), cursor, &error))
                return finishRun(run, VideoGeneratorResult::failure(error));
            cursor += limited ? capped : own;
        }
        // An audio track with nothing in it would only make the export fail.
        if (audioTrack.track().segments.empty())
            composition->removeTrack(audioTrack.trackID());

        kit::mainQueue().async([this, run, composition] {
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
    session->exportAsynchronously([this, run, session, finished] {
        if (session->status() == kit::ExportSession::Status::Completed)
            return finishRun(run, VideoGeneratorResult::success(finished));
        auto error = session->error();
        finishRun(run, VideoGeneratorResult::failure(error ? *error
                                                           : kit::MediaError {kit::MediaError::Code::Cancelled,
                                                                 "the export was cancelled", 0}));
    });
}
