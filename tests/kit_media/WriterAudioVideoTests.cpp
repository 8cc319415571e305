// The writer with both a picture and a sound track: the audio is encoded on
// its own thread while the pictures are, and the file must come out as if
// one thread had written both; a failure on either side ends the writer
// once, with its error, and leaves no file.
#include "HeldCores.h"
#include "MediaFixtures.h"

#include "kit/base/AppPaths.h"
#include "kit/base/Processors.h"
#include "kit/media/Asset.h"
#include "kit/media/AssetReader.h"
#include "kit/media/AssetWriter.h"
#include "kit/media/ExportSession.h"
#include "kit/media/detail/AudioChunkEncoder.h"
#include "kit/media/detail/OutputFile.h"
#include "kit/testing/TestEnvironment.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <sys/resource.h>

#include <atomic>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <set>

using namespace kit;

class WriterAudioVideoTest : public kit::testing::AppTest {};

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;

float toneAt(int64_t frame, int channel)
{
    return static_cast<float>(0.4 * std::sin(2 * M_PI * (440.0 + 220 * channel) * static_cast<double>(frame) / kRate));
}

struct Writing {
    std::shared_ptr<AssetWriter> writer;
    std::shared_ptr<AssetWriterInput> video;
    std::shared_ptr<AssetWriterInput> audio;
    std::shared_ptr<PixelBufferAdaptor> adaptor;
    std::string path;
};

Writing startWriting(const std::string& name, int width, int height)
{
    Writing writing;
    writing.path = (AppPaths::documents() / name).string();
    writing.writer = AssetWriter::make(writing.path, FileType::Mpeg4);
    writing.video = AssetWriterInput::makeVideo({width, height, 0});
    writing.audio = AssetWriterInput::makeAudio({kRate, kChannels, 128000});
    writing.adaptor = PixelBufferAdaptor::make(writing.video);
    writing.writer->addInput(writing.video);
    writing.writer->addInput(writing.audio);
    EXPECT_TRUE(writing.writer->startWriting());
    writing.writer->startSession(MediaTime::zero());
    return writing;
}

// One picture a second and the tone between them, as a producer hands them
// over; stops at the first refused append. The count of appends accepted.
int appendSeconds(Writing& writing, int seconds, int64_t* framesWritten = nullptr, float poison = 0)
{
    int accepted = 0;
    int64_t frame = 0;
    for (int second = 0; second < seconds; ++second) {
        auto buffer = writing.adaptor->pixelBufferPool()->makeBuffer();
        buffer->fill(0xff000000u | (0x33u * static_cast<uint32_t>(second % 5)) << 8 | 0x80);
        if (!writing.adaptor->appendPixelBuffer(*buffer, MediaTime(second, 1)))
            return accepted;
        ++accepted;
        for (int block = 0; block < 10; ++block) {
            AudioSampleBuffer samples;
            samples.sampleRate = kRate;
            samples.channels = kChannels;
            samples.presentationTime = MediaTime(frame, kRate);
            for (int i = 0; i < kRate / 10; ++i, ++frame)
                for (int c = 0; c < kChannels; ++c)
                    samples.samples.push_back(poison != 0 && second == 1 ? poison : toneAt(frame, c));
            if (!writing.audio->appendAudio(samples))
                return accepted;
            ++accepted;
        }
    }
    if (framesWritten)
        *framesWritten = frame;
    return accepted;
}

// Finishes and waits; the number of times the completion ran.
int finish(Writing& writing, double end)
{
    writing.video->markAsFinished();
    writing.audio->markAsFinished();
    writing.writer->endSession(MediaTime::fromSeconds(end, 600));
    std::atomic<int> runs {0};
    std::promise<void> done;
    writing.writer->finishWriting([&] {
        if (runs++ == 0)
            done.set_value();
    });
    done.get_future().wait();
    return runs;
}

// The sound track as the app reads it (within the track's own length).
std::vector<float> readAudio(const AssetPtr& asset)
{
    auto reader = AssetReader::make(asset);
    auto output = AudioSampleOutput::make(asset->tracks(MediaType::Audio).front(), kRate, kChannels);
    reader->addOutput(output);
    std::vector<float> all;
    if (!reader->startReading())
        return all;
    while (auto buffer = output->next())
        all.insert(all.end(), buffer->samples.begin(), buffer->samples.end());
    return all;
}

struct PacketOrder {
    int videoPackets = 0;
    int audioPackets = 0;
    bool timesRise = true; // within each stream, in the order the file holds them
};

PacketOrder readPacketOrder(const std::string& path)
{
    PacketOrder order;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
        return order;
    avformat_find_stream_info(format, nullptr);
    std::vector<int64_t> last(format->nb_streams, INT64_MIN);
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(format, packet) >= 0) {
        auto index = static_cast<size_t>(packet->stream_index);
        if (packet->dts <= last[index])
            order.timesRise = false;
        last[index] = packet->dts;
        (format->streams[index]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO ? order.videoPackets : order.audioPackets)++;
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&format);
    return order;
}

} // namespace

TEST_F(WriterAudioVideoTest, PicturesAndSoundComeOutWhole)
{
    Writing writing = startWriting("both.mp4", 320, 180);
    int64_t frames = 0;
    ASSERT_EQ(appendSeconds(writing, 6, &frames), 66);
    ASSERT_EQ(finish(writing, 6), 1);
    ASSERT_EQ(writing.writer->status(), AssetWriter::Status::Completed)
        << (writing.writer->error() ? writing.writer->error()->description() : "");

    auto asset = Asset::make(writing.path);
    ASSERT_EQ(asset->tracks(MediaType::Video).size(), 1u);
    ASSERT_EQ(asset->tracks(MediaType::Audio).size(), 1u);
    EXPECT_NEAR(asset->tracks(MediaType::Video).front().timeRange.duration().seconds(), 6.0, 0.002);
    EXPECT_NEAR(asset->tracks(MediaType::Audio).front().timeRange.duration().seconds(), 6.0, 0.002);

    std::vector<float> decoded = readAudio(asset);
    ASSERT_EQ(static_cast<int64_t>(decoded.size()), frames * kChannels); // every sample, no padding
    // The tone itself, in order (AAC is lossy; a dropped, doubled or
    // reordered block would be far off).
    double error = 0;
    for (int64_t i = 0; i < frames; ++i)
        for (int c = 0; c < kChannels; ++c)
            error += std::pow(decoded[static_cast<size_t>(i * kChannels + c)] - toneAt(i, c), 2);
    EXPECT_LT(std::sqrt(error / static_cast<double>(frames * kChannels)), 0.02);

    PacketOrder order = readPacketOrder(writing.path);
    EXPECT_EQ(order.videoPackets, 6);
    // Every encoder frame once: the samples and the encoder's 1024 of priming.
    EXPECT_EQ(order.audioPackets, static_cast<int>((frames + 1024 + 1023) / 1024));
    EXPECT_TRUE(order.timesRise);
}

TEST_F(WriterAudioVideoTest, AnAudioFailureEndsTheWriterOnceWithItsError)
{
    // The AAC encoder refuses samples that are not numbers.
    Writing writing = startWriting("audio-fails.mp4", 320, 180);
    appendSeconds(writing, 30, nullptr, NAN);
    EXPECT_EQ(finish(writing, 30), 1);
    EXPECT_EQ(writing.writer->status(), AssetWriter::Status::Failed);
    ASSERT_TRUE(writing.writer->error());
    EXPECT_EQ(writing.writer->error()->code, MediaError::Code::Encode);
    EXPECT_FALSE(std::filesystem::exists(writing.path));
}

TEST_F(WriterAudioVideoTest, AFailedWriteEndsTheWriterOnceWithItsError)
{
    // A full disk: writes past a small size fail, whichever encoder's packet meets it first.
    Writing writing = startWriting("disk-full.mp4", 640, 360);
    struct rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 64 * 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    appendSeconds(writing, 60);
    int runs = finish(writing, 60);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedSignal);

    EXPECT_EQ(runs, 1);
    EXPECT_EQ(writing.writer->status(), AssetWriter::Status::Failed);
    ASSERT_TRUE(writing.writer->error());
    EXPECT_EQ(writing.writer->error()->code, MediaError::Code::Write);
    EXPECT_FALSE(std::filesystem::exists(writing.path));
}

namespace {

// Two moving tones, long enough to be encoded as several stretches side by side.
constexpr int64_t kLongFrames = 90 * kRate;
float longSample(int64_t i, int c)
{
    double t = static_cast<double>(i) / kRate;
    return static_cast<float>(0.3 * std::sin(2 * M_PI * (300 + 40 * t + 100 * c) * t) + 0.2 * std::sin(2 * M_PI * 1250 * t));
}

// Every sample must come back once, in place, and no stretch's edge may
// stand out from the coding noise elsewhere.
void expectWholeWithoutASeam(const std::vector<float>& decoded, const std::function<float(int64_t, int)>& source)
{
    ASSERT_EQ(static_cast<int64_t>(decoded.size()), kLongFrames * kChannels);
    // The coding error of each encoder frame's worth of samples.
    std::vector<double> errors;
    for (int64_t start = 0; start + 1024 <= kLongFrames; start += 1024) {
        double sum = 0;
        for (int64_t i = start; i < start + 1024; ++i)
            for (int c = 0; c < kChannels; ++c)
                sum += std::pow(decoded[static_cast<size_t>(i * kChannels + c)] - source(i, c), 2);
        errors.push_back(std::sqrt(sum / (1024.0 * kChannels)));
    }
    // Past the encoder's own settling at the start (a one-pass encode shows
    // it too), the error stays at the coding noise: a lost, doubled or
    // misplaced packet, or a stretch that joins badly, is an order larger.
    const size_t settled = 10 * kRate / 1024;
    double sum = 0;
    for (size_t block = settled; block < errors.size(); ++block) {
        EXPECT_LT(errors[block], 0.1) << "at sample " << block * 1024;
        sum += errors[block];
    }
    EXPECT_LT(sum / static_cast<double>(errors.size() - settled), 0.0022); // one pass: 0.0016
}

// The coding error of each second's worth of encoder frames of the long sound.
std::vector<double> errorPerSecond(const std::vector<float>& decoded)
{
    const int64_t second = 43 * 1024;
    std::vector<double> errors;
    for (int64_t start = 0; start + second <= kLongFrames; start += second) {
        double sum = 0;
        for (int64_t i = start; i < start + second; ++i)
            for (int c = 0; c < kChannels; ++c)
                sum += std::pow(decoded[static_cast<size_t>(i * kChannels + c)] - longSample(i, c), 2);
        errors.push_back(std::sqrt(sum / (static_cast<double>(second) * kChannels)));
    }
    return errors;
}

} // namespace

// Written as it comes on one core (one pass), and in stretches side by side
// on two and on as many cores as the machine gives (each core adds a seam):
// past a seam the stretch's encoder must go on coding as the one-pass
// encode does, its priming long enough for the rate control to settle.
TEST_F(WriterAudioVideoTest, LongSoundIsJoinedFromItsStretchesWithoutASeam)
{
    auto written = [&](int cores) {
        kit::testing::HeldCores hold(cores);
        EXPECT_TRUE(hold.held());
        std::string path = (AppPaths::documents() / ("long" + std::to_string(cores) + ".m4a")).string();
        auto writer = AssetWriter::make(path, FileType::AppleM4A);
        auto audio = AssetWriterInput::makeAudio({kRate, kChannels, 128000});
        writer->addInput(audio);
        EXPECT_TRUE(writer->startWriting());
        writer->startSession(MediaTime::zero());
        for (int64_t done = 0; done < kLongFrames;) {
            AudioSampleBuffer block;
            block.sampleRate = kRate;
            block.channels = kChannels;
            block.presentationTime = MediaTime(done, kRate);
            for (int64_t end = std::min(kLongFrames, done + 4096); done < end; ++done)
                for (int c = 0; c < kChannels; ++c)
                    block.samples.push_back(longSample(done, c));
            EXPECT_TRUE(audio->appendAudio(block));
        }
        audio->markAsFinished();
        std::promise<void> finished;
        writer->finishWriting([&] { finished.set_value(); });
        finished.get_future().wait();
        EXPECT_EQ(writer->status(), AssetWriter::Status::Completed);
        return readAudio(Asset::make(path));
    };
    const std::vector<float> onePass = written(1);
    expectWholeWithoutASeam(onePass, longSample);
    if (HasFailure())
        return;
    const std::vector<double> onePassSeconds = errorPerSecond(onePass);
    std::vector<int> coreCounts;
    for (int cores : {2, std::min(kit::testing::HeldCores::allowed(), 8)})
        if (cores >= 2 && cores <= kit::testing::HeldCores::allowed() && (coreCounts.empty() || coreCounts.back() < cores))
            coreCounts.push_back(cores);
    for (int cores : coreCounts) {
        SCOPED_TRACE(std::to_string(cores) + " cores");
        const std::vector<float> stretched = written(cores);
        expectWholeWithoutASeam(stretched, longSample);
        if (HasFailure())
            return;
        // Some drift stays (up to 1.8 times for a second with 6 s of
        // priming); a priming too short leaves 3 to 5 times for seconds.
        const std::vector<double> stretchedSeconds = errorPerSecond(stretched);
        for (size_t i = 10; i < onePassSeconds.size(); ++i)
            EXPECT_LE(stretchedSeconds[i], 2.5 * onePassSeconds[i]) << "the second from " << i << " s";
    }
}

// An export reads a long track in stretches side by side, as many as the
// cores it may use, cut where each costs the same to encode; every cut
// must join without a seam.
TEST_F(WriterAudioVideoTest, AnExportedLongSoundIsJoinedWithoutASeam)
{
    std::vector<float> samples;
    for (int64_t i = 0; i < kLongFrames; ++i)
        for (int c = 0; c < kChannels; ++c)
            samples.push_back(longSample(i, c));
    std::string source = kit::testing::makeSamples("long.wav", samples, kRate, kChannels);
    std::vector<float> stored = kit::testing::decodeAll(source); // as the source holds them
    ASSERT_EQ(stored.size(), samples.size());

    for (int cores : {2, 3}) {
        if (cores > kit::testing::HeldCores::allowed())
            continue;
        SCOPED_TRACE(std::to_string(cores) + " cores");
        // The export's thread starts from this one and keeps its cores.
        kit::testing::HeldCores hold(cores);
        ASSERT_TRUE(hold.held());
        auto session = ExportSession::make(Asset::make(source), ExportSession::presetAppleM4A);
        std::string path = (AppPaths::documents() / ("long-export" + std::to_string(cores) + ".m4a")).string();
        session->setOutputURL(path);
        std::promise<void> finished;
        session->exportAsynchronously([&] { finished.set_value(); });
        finished.get_future().wait();
        ASSERT_EQ(session->status(), ExportSession::Status::Completed)
            << (session->error() ? session->error()->description() : "");
        expectWholeWithoutASeam(readAudio(Asset::make(path)),
            [&](int64_t i, int c) { return stored[static_cast<size_t>(i * kChannels + c)]; });
    }
}

// Where two stretches meet, the later one's encoder must already code as a
// one-pass encode does there (its priming long enough for its rate control
// to settle): each encoder frame about the seam no further from the source
// than the one-pass file's, which an export on one core makes.
TEST_F(WriterAudioVideoTest, AStretchCodesItsFirstFramesAsAOnePassEncodeDoes)
{
    if (kit::testing::HeldCores::allowed() < 2)
        GTEST_SKIP() << "needs two cores";
    std::vector<float> samples;
    for (int64_t i = 0; i < kLongFrames; ++i)
        for (int c = 0; c < kChannels; ++c)
            samples.push_back(longSample(i, c));
    std::string source = kit::testing::makeSamples("seam.wav", samples, kRate, kChannels);
    std::vector<float> stored = kit::testing::decodeAll(source);
    ASSERT_EQ(stored.size(), samples.size());

    std::vector<float> decoded[2];
    for (int cores : {1, 2}) {
        kit::testing::HeldCores hold(cores);
        ASSERT_TRUE(hold.held());
        auto session = ExportSession::make(Asset::make(source), ExportSession::presetAppleM4A);
        std::string path = (AppPaths::documents() / ("seam" + std::to_string(cores) + ".m4a")).string();
        session->setOutputURL(path);
        std::promise<void> finished;
        session->exportAsynchronously([&] { finished.set_value(); });
        finished.get_future().wait();
        ASSERT_EQ(session->status(), ExportSession::Status::Completed);
        decoded[cores - 1] = readAudio(Asset::make(path));
        ASSERT_EQ(decoded[cores - 1].size(), stored.size());
    }
    // The coding error of the encoder frame starting at `frame`.
    auto error = [&](const std::vector<float>& made, int64_t frame) {
        double sum = 0;
        for (int64_t i = frame * kChannels; i < (frame + 1024) * kChannels; ++i)
            sum += std::pow(made[static_cast<size_t>(i)] - stored[static_cast<size_t>(i)], 2);
        return std::sqrt(sum / (1024.0 * kChannels));
    };
    // An export on two cores cuts the track where this plan does.
    const kit::media_detail::StretchPlan plan(kLongFrames, 2);
    ASSERT_EQ(plan.count(), 2);
    const int64_t seam = plan.start(1);
    for (int64_t frame = seam - 2 * 1024; frame < seam + 8 * 1024; frame += 1024) {
        const double onePass = error(decoded[0], frame), stretched = error(decoded[1], frame);
        EXPECT_LE(stretched, 1.25 * onePass + 1e-5) << "the encoder frame at sample " << frame << " (seam at " << seam << ")";
    }
}

namespace {

// The long tones read by the file itself on `cores`, as an export made
// ahead of need reads them: in one pass until hurried, which the reader
// from the first sample does once it has handed out `hurryAt` frames
// (never when negative).
std::vector<float> readHurried(int cores, int64_t hurryAt, const std::string& name)
{
    using kit::media_detail::OutputFile;
    kit::testing::HeldCores hold(cores);
    EXPECT_TRUE(hold.held());
    const std::string path = (AppPaths::documents() / name).string();
    MediaError error;
    auto file = OutputFile::create(path, "ipod", false, error);
    if (!file || !file->addAudio({OutputFile::AudioCodec::AAC, kRate, kChannels, 128000}, error))
        return {};
    file->expectAudioFrames(kLongFrames);
    if (!file->begin(error))
        return {};
    std::atomic<bool> hurried {hurryAt == 0};
    auto open = [&hurried, hurryAt](int64_t from) {
        return OutputFile::AudioReader([&hurried, hurryAt, from, at = from](float* out, int frames, MediaError&) mutable {
            for (int i = 0; i < frames; ++i, ++at)
                for (int c = 0; c < kChannels; ++c)
                    *out++ = longSample(at, c);
            if (from == 0 && hurryAt >= 0 && at >= hurryAt)
                hurried = true;
            return true;
        });
    };
    EXPECT_TRUE(file->readAudio(open, kLongFrames, [](int64_t) { return true; }, error, &hurried)) << error.description();
    EXPECT_TRUE(file->finish(-1, error)) << error.description();
    file.reset();
    return readAudio(Asset::make(path));
}

} // namespace

// A sound wanted later is encoded in one pass; once hurried, what is left
// is cut where it stands and split over the cores. Left alone it is the
// one-core file; hurried, everything before the cut is still that file's,
// and the stretches after it join without a seam, each second of them
// coded about as well as the one pass codes it (the priming as long as
// an export's). Too little left to be worth a stretch of its own stays one pass.
TEST_F(WriterAudioVideoTest, AHurriedSoundIsSplitFromWhereItStandsWithoutASeam)
{
    if (kit::testing::HeldCores::allowed() < 2)
        GTEST_SKIP() << "needs two cores";
    const std::vector<float> onePass = readHurried(1, -1, "one-pass.m4a");
    expectWholeWithoutASeam(onePass, longSample);
    if (HasFailure())
        return;
    const std::vector<double> onePassSeconds = errorPerSecond(onePass);
    const int most = std::min(kit::testing::HeldCores::allowed(), 8);
    struct Case {
        int cores;
        int64_t hurryAt; // frames, or never
        bool split;      // what is left is worth splitting
    };
    const Case cases[] = {
        {2, -1, false},
        {2, 30 * 1024 * 43, true},
        {2, 80 * 1024 * 43, true}, // about 10 s left: a short stretch beside the rest of the first
        {2, kLongFrames - 4 * 1024 * 43, false}, // about 4 s left, less than a stretch's priming
        {most, 20 * 1024 * 43, true},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(std::to_string(item.cores) + " cores, hurried at " + std::to_string(item.hurryAt));
        const std::vector<float> made = readHurried(item.cores, item.hurryAt,
            "hurried-" + std::to_string(item.cores) + "-" + std::to_string(item.hurryAt) + ".m4a");
        expectWholeWithoutASeam(made, longSample);
        if (HasFailure())
            return;
        if (!item.split) {
            EXPECT_TRUE(made == onePass) << "left in one pass, it is the one-core file";
            continue;
        }
        EXPECT_FALSE(made == onePass) << "the stretches after the cut are coded on their own";
        const size_t before = static_cast<size_t>(item.hurryAt * kChannels);
        EXPECT_TRUE(std::equal(made.begin(), made.begin() + static_cast<std::ptrdiff_t>(before), onePass.begin()))
            << "before the cut it is the one-pass file";
        const std::vector<double> madeSeconds = errorPerSecond(made);
        for (size_t i = 10; i < onePassSeconds.size(); ++i)
            EXPECT_LE(madeSeconds[i], 2.5 * onePassSeconds[i]) << "the second from " << i << " s";
    }
}

// Once hurried, the stretches side by side, one a processor, take turns on
// the processors, so on processors unevenly quick they still end together:
// each stretch reads its samples on every processor, and the two are on
// different ones while both go on. The file is whole, without a seam.
TEST_F(WriterAudioVideoTest, TheStretchesOfAHurriedSoundTakeTurnsOnTheProcessors)
{
    using kit::media_detail::OutputFile;
    if (kit::testing::HeldCores::allowed() < 2)
        GTEST_SKIP() << "needs two cores";
    kit::testing::HeldCores hold(2);
    ASSERT_TRUE(hold.held());
    const std::vector<int> processors = kit::allowedProcessors();
    ASSERT_EQ(processors.size(), 2u);
    const std::string path = (AppPaths::documents() / "turns.m4a").string();
    MediaError error;
    auto file = OutputFile::create(path, "ipod", false, error);
    ASSERT_TRUE(file && file->addAudio({OutputFile::AudioCodec::AAC, kRate, kChannels, 128000}, error)) << error.description();
    file->expectAudioFrames(kLongFrames);
    ASSERT_TRUE(file->begin(error)) << error.description();
    // Each read after the cut: which stretch (0 the first), on which processor.
    struct Read {
        int stretch;
        int processor;
    };
    std::mutex mutex;
    std::vector<Read> reads;
    const int64_t hurryAt = 30 * 1024 * 43;
    std::atomic<bool> hurried {false};
    auto open = [&](int64_t from) {
        return OutputFile::AudioReader([&, from, at = from](float* out, int frames, MediaError&) mutable {
            if (from > 0 || hurried) {
                std::lock_guard lock(mutex);
                reads.push_back({from > 0 ? 1 : 0, sched_getcpu()});
            }
            for (int i = 0; i < frames; ++i, ++at)
                for (int c = 0; c < kChannels; ++c)
                    *out++ = longSample(at, c);
            if (from == 0 && at >= hurryAt)
                hurried = true;
            return true;
        });
    };
    ASSERT_TRUE(file->readAudio(open, kLongFrames, [](int64_t) { return true; }, error, &hurried)) << error.description();
    ASSERT_TRUE(file->finish(-1, error)) << error.description();
    file.reset();
    expectWholeWithoutASeam(readAudio(Asset::make(path)), longSample);

    // Where each stretch read, and how often the two were on one processor
    // (a read of the later one on the processor of the first one's last read).
    std::set<int> where[2];
    int lastFirst = -1, together = 0, laterReads = 0;
    for (const Read& read : reads) {
        where[read.stretch].insert(read.processor);
        if (read.stretch == 0) {
            lastFirst = read.processor;
        } else if (lastFirst >= 0) {
            ++laterReads;
            together += read.processor == lastFirst;
        }
    }
    const std::set<int> both(processors.begin(), processors.end());
    EXPECT_EQ(where[0], both) << "the first stretch, after the cut";
    EXPECT_EQ(where[1], both) << "the later stretch";
    ASSERT_GT(laterReads, 0);
    EXPECT_LT(together, laterReads / 5) << together << " of " << laterReads << " reads on the other stretch's processor";
}

// The cuts themselves, for lengths an export meets: the stretches follow
// one another from the first sample to the last, each starting on a whole
// encoder frame, and none costs more to encode (its own samples and, but
// for the first, its priming) than an even share of the whole.
TEST(StretchPlan, EveryStretchCostsAnEvenShareAndTogetherTheyCoverTheTrackOnce)
{
    using kit::media_detail::kChunkLeadFrames;
    using kit::media_detail::StretchPlan;
    const int64_t lengths[] = {2 * 512 * 1024, 2 * 512 * 1024 + 1, 60 * 44100, 90 * 44100, 160 * 44100, 600 * 44100 + 160,
        3600 * 44100};
    for (int64_t frames : lengths)
        for (int64_t asked : {1, 2, 3, 4, 8}) {
            SCOPED_TRACE(std::to_string(frames) + " frames in " + std::to_string(asked));
            const StretchPlan plan(frames, asked);
            ASSERT_GE(plan.count(), 1);
            ASSERT_LE(plan.count(), asked);
            EXPECT_EQ(plan.start(0), 0);
            EXPECT_EQ(plan.stop(plan.count() - 1), frames);
            const int64_t share = (frames + (plan.count() - 1) * kChunkLeadFrames) / plan.count();
            for (int64_t i = 0; i < plan.count(); ++i) {
                EXPECT_EQ(plan.start(i) % 1024, 0) << "stretch " << i;
                EXPECT_LT(plan.start(i), plan.stop(i)) << "stretch " << i;
                const int64_t work = plan.stop(i) - plan.start(i) + (i > 0 ? kChunkLeadFrames : 0);
                EXPECT_LE(work, share + 2048) << "stretch " << i;
                if (i + 1 < plan.count()) {
                    EXPECT_EQ(plan.stop(i), plan.start(i + 1)) << "stretch " << i;
                    EXPECT_GE(work, share - 2048) << "stretch " << i;
                }
            }
        }
}
