// AAC is coded in frames of 1024 samples, primed with silence before the
// first and padded after the last; the container says how many samples are
// real (the edit list and the last frame's length). A file with a picture
// track longer than its sound is read to the picture's end, so only that
// word stops the reader at the sound's real end: reads, lengths, trims and
// joins count the samples the track holds, checked against the container's
// own sample count (as a probe of the file reports it).
#include "MediaFixtures.h"

#include "kit/base/AppPaths.h"
#include "kit/media/Asset.h"
#include "kit/media/AssetReader.h"
#include "kit/media/AssetWriter.h"
#include "kit/media/AudioFile.h"
#include "kit/media/Composition.h"
#include "kit/media/ExportSession.h"
#include "kit/media/PixelBuffer.h"
#include "kit/testing/TestEnvironment.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <cmath>
#include <future>

using namespace kit;

namespace {

constexpr int kPaddedRate = 44100;

// An MP4 as the app's writer makes a video with sound: `videoSeconds` of
// pictures and `samples` of tone in AAC.
std::string writeCombined(const std::string& name, int64_t samples, double videoSeconds)
{
    std::string path = (AppPaths::documents() / name).string();
    MediaError error;
    auto writer = AssetWriter::make(path, FileType::Mpeg4, &error);
    EXPECT_TRUE(writer) << error.description();
    if (!writer)
        return path;
    auto video = AssetWriterInput::makeVideo({64, 64, 0});
    auto adaptor = PixelBufferAdaptor::make(video);
    writer->addInput(video);
    auto audio = AssetWriterInput::makeAudio({kPaddedRate, 1, 64000});
    writer->addInput(audio);
    EXPECT_TRUE(writer->startWriting());
    writer->startSession(MediaTime::zero());
    for (double time = 0; time < videoSeconds; time += 0.5) {
        auto buffer = adaptor->pixelBufferPool()->makeBuffer();
        buffer->fill(0xff336699);
        EXPECT_TRUE(adaptor->appendPixelBuffer(*buffer, MediaTime::fromSeconds(time, 600)));
    }
    AudioSampleBuffer tone;
    tone.sampleRate = kPaddedRate;
    tone.channels = 1;
    tone.presentationTime = MediaTime::zero();
    for (int64_t i = 0; i < samples; ++i)
        tone.samples.push_back(static_cast<float>(0.5 * std::sin(2 * M_PI * 440.0 * static_cast<double>(i) / kPaddedRate)));
    EXPECT_TRUE(audio->appendAudio(tone));
    audio->markAsFinished();
    video->markAsFinished();
    writer->endSession(MediaTime::fromSeconds(videoSeconds, 600));
    std::promise<void> done;
    writer->finishWriting([&done] { done.set_value(); });
    done.get_future().wait();
    EXPECT_EQ(writer->status(), AssetWriter::Status::Completed);
    return path;
}

// The samples the container says its audio track holds: the track's length
// on a clock of its sample rate, as a probe of the file reports it.
int64_t containerSamples(const std::string& path)
{
    AVFormatContext* context = nullptr;
    if (avformat_open_input(&context, path.c_str(), nullptr, nullptr) < 0)
        return -1;
    int64_t samples = -1;
    if (avformat_find_stream_info(context, nullptr) >= 0)
        for (unsigned i = 0; i < context->nb_streams; ++i) {
            const AVStream* stream = context->streams[i];
            if (stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && stream->duration > 0)
                samples = av_rescale_q(stream->duration, stream->time_base, AVRational{1, stream->codecpar->sample_rate});
        }
    avformat_close_input(&context);
    return samples;
}

// Every sample of the asset's first audio track, read through the asset reader over the whole asset.
int64_t readerSamples(const AssetPtr& asset)
{
    auto reader = AssetReader::make(asset);
    if (!reader || asset->tracks(MediaType::Audio).empty())
        return -1;
    auto output = AudioSampleOutput::make(asset->tracks(MediaType::Audio).front(), kPaddedRate, 1);
    reader->addOutput(output);
    if (!reader->startReading())
        return -1;
    int64_t count = 0;
    while (auto buffer = output->next(8192))
        count += static_cast<int64_t>(buffer->samples.size());
    return count;
}

// Exports `asset` as M4A into Documents/`name`; the written file's path, empty on failure.
std::string exportM4A(const AssetPtr& asset, const std::string& name, std::optional<TimeRange> range = std::nullopt)
{
    auto session = ExportSession::make(asset, ExportSession::presetAppleM4A);
    const std::string path = (AppPaths::documents() / name).string();
    session->setOutputURL(path);
    session->setOutputFileType(FileType::AppleM4A);
    if (range)
        session->setTimeRange(*range);
    std::promise<void> done;
    session->exportAsynchronously([&done] { done.set_value(); });
    done.get_future().wait();
    EXPECT_EQ(session->status(), ExportSession::Status::Completed)
        << (session->error() ? session->error()->description() : "");
    return session->status() == ExportSession::Status::Completed ? path : std::string();
}

} // namespace

class EncoderPaddingTest : public kit::testing::AppTest {};

TEST_F(EncoderPaddingTest, ASoundUnderALongerPictureReadsTheSamplesItsTrackHolds)
{
    // Around the coder's frame: one short of a frame's end, just past one, a whole one.
    for (int64_t samples : {int64_t(132301), int64_t(131072 + 1), int64_t(130 * 1024)}) {
        SCOPED_TRACE(samples);
        const std::string path = writeCombined("combined-" + std::to_string(samples) + ".mp4", samples, 4.0);
        ASSERT_EQ(containerSamples(path), samples) << "the container's own count";

        auto asset = Asset::make(path);
        ASSERT_EQ(asset->tracks(MediaType::Audio).size(), 1u);
        EXPECT_EQ(std::llround(asset->tracks(MediaType::Audio)[0].timeRange.duration().seconds() * kPaddedRate), samples);
        EXPECT_EQ(readerSamples(asset), samples) << "the asset reader";
        auto file = AudioFile::openForReading(path);
        ASSERT_TRUE(file);
        EXPECT_EQ(file->length(), samples) << "the audio file's length";
        EXPECT_EQ(static_cast<int64_t>(kit::testing::decodeAll(path).size()), samples) << "the audio file's reads";
    }
}

TEST_F(EncoderPaddingTest, TrimsAndJoinsOfSuchASoundCountItsRealSamples)
{
    const int64_t samples = 132301;
    const std::string path = writeCombined("combined.mp4", samples, 4.0);
    auto asset = Asset::make(path);
    ASSERT_EQ(asset->tracks(MediaType::Audio).size(), 1u);
    const AssetTrack sound = asset->tracks(MediaType::Audio)[0];

    // The sound alone, over its track's range.
    const std::string whole = exportM4A(asset, "whole.m4a", sound.timeRange);
    ASSERT_FALSE(whole.empty());
    EXPECT_EQ(containerSamples(whole), samples);
    EXPECT_EQ(static_cast<int64_t>(kit::testing::decodeAll(whole).size()), samples);

    // A trim from a second to the sound's end.
    const std::string trimmed = exportM4A(asset, "trimmed.m4a",
        TimeRange(MediaTime(kPaddedRate, kPaddedRate), MediaTime(samples - kPaddedRate, kPaddedRate)));
    ASSERT_FALSE(trimmed.empty());
    EXPECT_EQ(containerSamples(trimmed), samples - kPaddedRate);
    EXPECT_EQ(static_cast<int64_t>(kit::testing::decodeAll(trimmed).size()), samples - kPaddedRate);

    // Two of them joined back to back: the sum, with no padding between.
    auto joined = Composition::make();
    auto& track = joined->addMutableTrack(MediaType::Audio);
    for (int copy = 0; copy < 2; ++copy)
        ASSERT_TRUE(track.insertTimeRange(sound.timeRange, sound, track.track().timeRange.end()));
    EXPECT_EQ(std::llround(joined->duration().seconds() * kPaddedRate), 2 * samples);
    const std::string join = exportM4A(joined, "joined.m4a");
    ASSERT_FALSE(join.empty());
    EXPECT_EQ(containerSamples(join), 2 * samples);
    const auto heard = kit::testing::decodeAll(join);
    ASSERT_EQ(static_cast<int64_t>(heard.size()), 2 * samples);
    // The second copy follows the first with no padding's silence between.
    int64_t quiet = 0, longestQuiet = 0;
    for (int64_t i = samples - 2048; i < samples + 2048; ++i) {
        quiet = std::abs(heard[static_cast<size_t>(i)]) < 0.05f ? quiet + 1 : 0;
        longestQuiet = std::max(longestQuiet, quiet);
    }
    EXPECT_LT(longestQuiet, 20) << "silence where the copies meet";
}
