// The picture track: the writer, the frame loop and drawing each frame into its buffer.
#include "VideoEditor/VideoGenerator.h"
#include "VideoEditor/VideoGeneratorRun.h"

#include "kit/base/Queue.h"
#include "kit/draw/GraphicsContext.h"
#include "kit/draw/ImageDrawing.h"
#include "kit/media/PixelBuffer.h"

#include <cmath>
#include <iostream>

namespace {

// H.264 in 4:2:0 needs even sizes; an odd point size loses its last pixel.
int evenPixels(double points) { return std::max(2, static_cast<int>(points) & ~1); }

} // namespace

// Sets up the writer and hands the frame loop to the input's queue. The order matters: the input
// is added before writing starts, and the session is opened at zero before any frame can be
// requested, as frame times count from there.
void VideoGenerator::startWriter(const std::shared_ptr<Run>& run, const std::filesystem::path& url)
{
    kit::MediaError error;
    auto writer = kit::AssetWriter::make(url.string(), kit::FileType::Mpeg4, &error);
    if (!writer)
        return finishRun(run, VideoGeneratorResult::failure(error));
    run->writer = writer;
    // A 1281 by 721 image gives a 1280 by 720 video.
    auto input = kit::AssetWriterInput::makeVideo({evenPixels(run->minSize.width), evenPixels(run->minSize.height), 0});
    run->input = input;
    run->adaptor = kit::PixelBufferAdaptor::make(input);
    writer->addInput(input);
    if (!writer->startWriting())
        return finishRun(run, VideoGeneratorResult::failure(CustomError::kFailedToStartAssetWriterError));
    writer->startSession(kit::MediaTime::zero());

    // The run holds the input and the input holds this callback, so a strong capture would keep
    // both alive in a cycle.
    std::weak_ptr<Run> weakRun = run;
    input->requestMediaDataWhenReady(mediaInputQueue(), [this, weakRun] {
        if (auto run = weakRun.lock())
            writeFrames(run);
    });
}

// Can be entered many times for one run: it appends frames while the input takes them, returns
// when it is full, and resumes from the position kept in the run.
void VideoGenerator::writeFrames(const std::shared_ptr<Run>& run)
{
    // A late request can arrive after the run was reported or its input closed, and must not
    // append anything.
    if (run->reported || !run->input || run->input->isFinished())
        return;
    const size_t count = run->images.size();
    // Done on the first entry only; the total stays above zero afterwards. The step is rounded up
    // to whole seconds: 7 seconds over 2 frames gives 4.
    if (run->nextFrame == 0 && run->progressState.totalUnitCount == 0) {
        double seconds = std::ceil(run->duration / static_cast<double>(count));
        run->step = kit::MediaTime(static_cast<int64_t>(seconds), 1);
        run->progressState.totalUnitCount = static_cast<int64_t>(count);
    }
    const auto type = run->type.value_or(VideoGeneratorType::singleAudioMultipleImage);

    while (run->nextFrame < count) {
        // Tested before the time is worked out, so a frame that has to wait does not add its
        // length to the running sum twice.
        if (!run->input->isReadyForMoreMediaData()) {
            // Asked again when ready; a writer that failed will never be.
            if (run->writer->status() != kit::AssetWriter::Status::Writing)
                finishRun(run, VideoGeneratorResult::failure(CustomError::kFailedToAppendPixelBufferError));
            return;
        }
        size_t index = run->nextFrame;
        kit::MediaTime time;
        switch (type) {
        case VideoGeneratorType::single:
            // Frames are one step apart: with a step of 4 the second frame is at 4 seconds.
            time = index == 0 ? kit::MediaTime::zero() : kit::MediaTime(run->step.value() * static_cast<int64_t>(index), 1);
            break;
        case VideoGeneratorType::multiple:
            // Each image starts where the earlier lengths end. With durations 5, 0.5 and 4 and a
            // minimum of 3, the images start at 0, 5 and 8, because a length of 1 second or less
            // is replaced by the minimum.
            time = index == 0 ? kit::MediaTime::zero() : kit::MediaTime::fromSeconds(run->runningSum, 1);
            if (index < run->audioDurations.size() && run->audioDurations[index] > 1)
                run->runningSum += run->audioDurations[index];
            else
                run->runningSum += run->minSingleVideoDuration;
            break;
        case VideoGeneratorType::singleAudioMultipleImage:
            // The images share the first audio file's length evenly: 10 seconds over 4 images
            // gives 0, 2.5, 5 and 7.5. The timescale of 600 can hold such fractions, which whole
            // seconds could not.
            time = index == 0 ? kit::MediaTime::zero() : kit::MediaTime::fromSeconds(run->runningSum, 600);
            if (!run->audioDurations.empty())
                run->runningSum += run->audioDurations.front() / static_cast<double>(count);
            break;
        }
        if (!appendFrame(*run, *run->images[index], time)) {
            // The first failed frame ends the run.
            return finishRun(run, VideoGeneratorResult::failure(CustomError::kFailedToAppendPixelBufferError));
        }
        // Advanced only after a successful append, so the next entry starts with the first frame
        // not yet written.
        run->nextFrame = index + 1;
        run->progressState.completedUnitCount = static_cast<int64_t>(index + 1);
        if (run->progress)
            run->progress(run->progressState);
    }
    endWriting(run);
}

bool VideoGenerator::appendFrame(Run& run, const kit::Image& image, const kit::MediaTime& time)
{
    kit::PixelBufferPool* pool = run.adaptor->pixelBufferPool();
    if (!pool)
        return false;
    kit::PixelBufferPtr buffer = pool->makeBuffer();
    if (!buffer) {
        std::cerr << "error: Failed to allocate pixel buffer from pool" << std::endl;
        return false;
    }
    fillPixelBuffer(image, *buffer, run.minSize, run.type.value_or(VideoGeneratorType::singleAudioMultipleImage),
        run.settings.frameBackgroundColor);
    return run.adaptor->appendPixelBuffer(*buffer, time);
}

void VideoGenerator::fillPixelBuffer(const kit::Image& image, kit::PixelBuffer& buffer, kit::Size frameSize,
    VideoGeneratorType type, const kit::Color& background)
{
    const bool single = type == VideoGeneratorType::single;
    const double width = std::trunc(image.width());
    const double height = std::trunc(image.height());
    // Centres the image without scaling it: 1000 by 500 in a 1280 by 720 frame starts at (140,
    // 110). A larger image gets a negative origin and loses equal margins on both sides.
    const kit::Point origin = single ? kit::Point {0, 0}
                                     : kit::Point {(frameSize.width - width) / 2, (frameSize.height - height) / 2};
    // The frame is opaque: the background (black for `single`) under the image.
    const kit::Color fill = single ? kit::Color::black() : background.withAlpha(1);
    // The buffer's own width, height and stride are used, since it may be a pixel smaller than
    // frameSize after rounding to even sizes.
    kit::drawIntoPixels(buffer.data(), buffer.width(), buffer.height(), buffer.stride(), [&](cairo_t* cr) {
        kit::GraphicsContext context(cr, 1.0);
        context.clearRect(kit::Rect(0, 0, buffer.width(), buffer.height()));
        context.setFillColor(fill);
        context.fillRect(kit::Rect(0, 0, buffer.width(), buffer.height()));
        context.drawImage(image, kit::Rect(origin.x, origin.y, width, height));
    });
}

// Closes the input first, which also makes any later writeFrames call return at once, and then
// lets the writer finish and continue in finishVideo.
void VideoGenerator::endWriting(const std::shared_ptr<Run>& run)
{
    run->input->markAsFinished();
    // A limit of 15 ends the session at 15 seconds, whatever the time of the last frame.
    if (run->settings.videoLengthLimit)
        run->writer->endSession(kit::MediaTime::fromSeconds(*run->settings.videoLengthLimit, 1));
    run->writer->finishWriting([this, run] { finishVideo(run); });
}
