// VideoGeneratorRun: one run of VideoGenerator::generate(), from the
// caller's images and audio files to the finished file and its one report.
//
// start() prepares the input on the "generate" queue, then, on the main
// queue, starts the writer (frames drawn on "mediaInputQueue") and, where
// the final export would only copy the picture, the early sound export.
// The picture-only file is moved into place or laid over the audio on
// "merge audio". The first failure ends the run; every scratch file goes.
// The run holds itself alive through the blocks it posts and the
// generator's shared state (until it ends), never the generator. Not part
// of the generator's interface.
#pragma once

#include "VideoEditor/VideoGenerator.h"
#include "VideoEditor/VideoGeneratorInput.h"

#include "kit/media/AssetWriter.h"
#include "kit/media/Composition.h"
#include "kit/media/ExportSession.h"
#include "kit/media/MediaTime.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

class VideoGeneratorState;
class VideoGeneratorSound;

class VideoGeneratorRun : public std::enable_shared_from_this<VideoGeneratorRun> {
public:
    // What the caller gave, the files the run writes and how it reports.
    struct Request {
        VideoGeneratorSettings settings;
        std::vector<kit::ImagePtr> images;
        std::vector<std::filesystem::path> audioURLs;
        VideoGeneratorType type = VideoGeneratorType::single;
        std::filesystem::path temporaryURL;
        std::filesystem::path finishedURL;
        VideoGenerator::ProgressHandler progress;
        VideoGenerator::Completion completion;
    };

    VideoGeneratorRun(std::shared_ptr<VideoGeneratorState> state, Request request);

    // Prepares the input on the "generate" queue and goes on from there.
    void start();

private:
    void startOnMain();
    // `soundBeside`: the sound is made at the same time, and the picture takes what it leaves.
    void startWriter(const std::filesystem::path& url, bool soundBeside);
    void writeFrames();
    bool appendFrame(const kit::Image&, const kit::MediaTime&);
    void endWriting();
    void finishVideo();
    // The early sound, kept as m_audioPart; false where the final export
    // would not copy the picture. runAudioPart starts it.
    bool makeAudioPart();
    // The sound made ahead for this run's music, kept as m_audioPart; false when there is none.
    bool takeSoundAhead();
    void runAudioPart();
    // Called when the picture or the early sound is done; true for the last of the two.
    bool finishPart(bool picture);
    void mergeAudio();
    void combineWithAudioPart();
    void exportComposition(std::shared_ptr<kit::Composition>, const std::filesystem::path& finished);
    // Reports once, on the main queue, after clearing up.
    void finish(VideoGeneratorResult);

    std::shared_ptr<VideoGeneratorState> m_state;
    Request m_request;
    // Set by the first report; every later report is dropped.
    std::atomic<bool> m_reported { false };
    // What preparation made of the request.
    VideoGeneratorInput::Prepared m_input;

    std::shared_ptr<kit::AssetWriter> m_writer;
    std::shared_ptr<kit::AssetWriterInput> m_writerInput;
    std::shared_ptr<kit::PixelBufferAdaptor> m_adaptor;
    // The sound, encoded while the frames are when the export would only
    // copy the picture (see makeAudioPart): its scratch file, its export,
    // and which halves are done (under m_partsMutex; the last one merges).
    std::filesystem::path m_audioPartURL;
    std::shared_ptr<VideoGeneratorSound> m_audioPart;
    std::shared_ptr<kit::Composition> m_audioPartComposition; // until the sound starts (none when made ahead)
    std::mutex m_partsMutex;
    bool m_pictureDone = false;
    bool m_audioPartDone = false;
    // On one core the sound is started once the picture is done, not beside it.
    bool m_soundAfterPicture = false;

    // The frame loop's place, kept between the writer's requests for data.
    size_t m_nextFrame = 0;
    double m_runningSum = 0;
    kit::MediaTime m_step;
    VideoGeneratorProgress m_progress;
};
