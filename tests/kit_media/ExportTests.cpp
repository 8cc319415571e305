/*
 * Runs whole exports and checks what they wrote by opening the result again: its length, tracks,
 * frequencies, colours and, where it matters, its coded packets. Sources are generated tones and
 * colour videos, used directly or placed in a Composition, and go to an ExportSession that is
 * configured first and then started. Tones of different frequencies and pictures of different
 * colours mark the parts, so a part that is missing or out of place shows in the output. The tests
 * also cover failure, cancelling, exports running at once and encoding on one core or two.
 */
#include "HeldCores.h"
#include "MediaFixtures.h"
#include "SoundPackets.h"

#include "kit/base/AppPaths.h"
#include "kit/media/Composition.h"
#include "kit/media/ExportSession.h"
#include "kit/media/ImageGenerator.h"
#include "kit/testing/TestEnvironment.h"
#include "kit/testing/net/LoopbackServer.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace kit;

namespace {

// Shares the start and wait of an export and a simple way to tell which tone sounds in a stretch
// of samples.
class ExportTest : public kit::testing::AppTest {
protected:
    // Runs an export and waits for its completion; returns how often it was called.
    int runExport(const std::shared_ptr<ExportSession>& session)
    {
        // A count and not a flag, so that a completion called twice is seen; tests compare the
        // result with 1. It is atomic because the callback may run on another thread.
        std::atomic<int> calls{0};
        session->exportAsynchronously([&] { ++calls; });
        EXPECT_TRUE(runUntilDone([&] { return calls > 0; }));
        // A second call only gets its completion, on the session's queue after
        // everything the export posted there: a second call of the first comes before it.
        std::atomic<bool> marker{false};
        session->exportAsynchronously([&] { marker = true; });
        EXPECT_TRUE(runUntilDone([&] { return marker.load(); }));
        return calls;
    }

    // Frequency of a mono stretch, from zero crossings.
    static double frequencyAt(const std::vector<float>& samples, int rate, double from, double to)
    {
        // A tone changes sign twice a cycle, so 300 Hz from 0.5 s to 1.5 s gives about 600
        // crossings, and 600 / 2 / 1 s = 300. The samples must be mono, as interleaved channels
        // would be compared with each other.
        size_t begin = static_cast<size_t>(from * rate), end = static_cast<size_t>(to * rate);
        int crossings = 0;
        // Starts one past the beginning because each sample is compared with the one before. If
        // the samples run out early the division still uses the full stretch, so missing sound
        // shows as too low a frequency.
        for (size_t i = begin + 1; i < end && i < samples.size(); ++i)
            if ((samples[i - 1] < 0) != (samples[i] < 0))
                ++crossings;
        return crossings / 2.0 / (to - from);
    }
};

// One coded picture with its timing. Equality compares every field exactly, the doubles too, which
// works because videoPackets() rounds the times.
struct VideoPacket {
    std::string bytes;
    double time = 0;
    double duration = 0;
    bool key = false;
    bool operator==(const VideoPacket&) const = default;
};

// The video packets of a file as it holds them (times in seconds).
std::vector<VideoPacket> videoPackets(const std::string& path)
{
    // Reads the file with libavformat and no decoder, so the bytes are the coded ones. A file that
    // does not open, or has no video, gives an empty list.
    std::vector<VideoPacket> packets;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
        return packets;
    avformat_find_stream_info(format, nullptr);
    // Negative when there is no video stream; the loop's condition then skips reading and the
    // clean-up below still runs.
    int video = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    AVPacket* packet = av_packet_alloc();
    while (video >= 0 && av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == video) {
            double unit = av_q2d(format->streams[video]->time_base);
            // Copies the bytes, since the packet's own data goes with the unref below. Times are
            // rounded to the millisecond so that two files with different time bases compare
            // equal: 600 units of 1/600 s and 15360 of 1/15360 s both become 1.0.
            packets.push_back({std::string(reinterpret_cast<const char*>(packet->data), static_cast<size_t>(packet->size)),
                std::round(packet->pts * unit * 1000) / 1000, std::round(packet->duration * unit * 1000) / 1000,
                (packet->flags & AV_PKT_FLAG_KEY) != 0});
        }
        // Runs for packets of other streams too, since av_read_frame() hands over a reference with
        // each packet it returns.
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&format);
    return packets;
}

} // namespace

TEST_F(ExportTest, TrimsToTheRangeAsAacInM4a)
{
    std::string source = kit::testing::makeTone("long.m4a", 5.0);
    auto session = ExportSession::make(Asset::make(source), ExportSession::presetAppleM4A);
    ASSERT_TRUE(session);
    std::string output = (AppPaths::documents() / "trim.m4a").string();
    session->setOutputURL(output);
    session->setOutputFileType(FileType::AppleM4A);
    // From 123456/100000 = 1.23456 s to 35000/10000 = 3.5 s, so 2.26544 s remain. The two times
    // have different scales and neither falls on a frame of the coder, which a range rounded to
    // either would show.
    session->setTimeRange(TimeRange::fromStartEnd(MediaTime(123456, 100000), MediaTime(35000, 10000)));
    EXPECT_EQ(runExport(session), 1);
    ASSERT_EQ(session->status(), ExportSession::Status::Completed)
        << (session->error() ? session->error()->description() : "");
    // One AAC frame, 1024 / 44100 or about 0.023 s, is the most the length may be off.
    const double aacFrame = 1024.0 / 44100;
    auto result = Asset::make(output);
    EXPECT_NEAR(result->duration().seconds(), 2.26544, aacFrame);
    auto audio = result->tracks(MediaType::Audio);
    ASSERT_EQ(audio.size(), 1u);
    EXPECT_TRUE(result->tracks(MediaType::Video).empty());
    int rate = 0;
    auto samples = kit::testing::decodeAll(output, &rate);
    // The samples are counted as well as the stated duration, because a container can give a
    // length its sound does not have.
    EXPECT_NEAR(static_cast<double>(samples.size()) / rate, 2.26544, aacFrame);
}

TEST_F(ExportTest, JoinsTracksBackToBack)
{
    const double lengths[] = {2, 3, 4};
    const double frequencies[] = {300, 600, 900};
    auto composition = Composition::make();
    auto& track = composition->addMutableTrack(MediaType::Audio);
    // Each part goes in at the composition's current end, which moves from 0 to 2 to 5 to 9 s. The
    // range is given in whole seconds rather than taken from the track, so the starts below can be
    // compared exactly.
    for (int i = 0; i < 3; ++i) {
        auto asset = Asset::make(kit::testing::makeTone("part" + std::to_string(i) + ".m4a", lengths[i], frequencies[i]));
        auto source = asset->tracks(MediaType::Audio).at(0);
        MediaError error;
        ASSERT_TRUE(track.insertTimeRange(TimeRange(MediaTime::zero(), MediaTime(static_cast<int64_t>(lengths[i]), 1)),
            source, composition->duration(), &error))
            << error.description();
    }
    // Asserted before the segments are indexed.
    ASSERT_EQ(track.track().segments.size(), 3u);
    EXPECT_EQ(track.track().segments[0].target.start(), MediaTime(0, 1));
    EXPECT_EQ(track.track().segments[1].target.start(), MediaTime(2, 1));
    EXPECT_EQ(track.track().segments[2].target.start(), MediaTime(5, 1));
    EXPECT_EQ(composition->duration(), MediaTime(9, 1));

    auto session = ExportSession::make(composition, ExportSession::presetAppleM4A);
    std::string output = (AppPaths::documents() / "join.m4a").string();
    session->setOutputURL(output);
    session->setOutputFileType(FileType::AppleM4A);
    EXPECT_EQ(runExport(session), 1);
    ASSERT_EQ(session->status(), ExportSession::Status::Completed)
        << (session->error() ? session->error()->description() : "");
    EXPECT_NEAR(Asset::make(output)->duration().seconds(), 9.0, 1024.0 / 44100);
    int rate = 0;
    auto samples = kit::testing::decodeAll(output, &rate);
    // The parts lie at 0 to 2, 2 to 5 and 5 to 9 s. Each stretch measured stays at least half a
    // second from the joins, so that one tone alone is counted.
    EXPECT_NEAR(frequencyAt(samples, rate, 0.5, 1.5), 300, 10);
    EXPECT_NEAR(frequencyAt(samples, rate, 3.0, 4.5), 600, 10);
    EXPECT_NEAR(frequencyAt(samples, rate, 6.0, 8.5), 900, 10);
}

TEST_F(ExportTest, InsertingInsideATrackPushesTheRestBack)
{
    auto asset = Asset::make(kit::testing::makeTone("a.wav", 4.0));
    auto source = asset->tracks(MediaType::Audio).at(0);
    auto composition = Composition::make();
    auto& track = composition->addMutableTrack(MediaType::Audio);
    ASSERT_TRUE(track.insertTimeRange(TimeRange(MediaTime::zero(), MediaTime(4, 1)), source, MediaTime::zero()));
    // Lands 1 s into the 4 s already there and splits them: the first second stays, the new second
    // takes 1 to 2 s, and the other three move to 2 to 5 s.
    ASSERT_TRUE(track.insertTimeRange(TimeRange(MediaTime(0, 1), MediaTime(1, 1)), source, MediaTime(1, 1)));
    const auto& segments = track.track().segments;
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_EQ(segments[1].target, TimeRange(MediaTime(1, 1), MediaTime(1, 1)));
    EXPECT_EQ(segments[2].target, TimeRange(MediaTime(2, 1), MediaTime(3, 1)));
    // The part pushed back goes on from where the split was, at 1 s of the source; starting again
    // at 0 would play the first second twice.
    EXPECT_EQ(segments[2].source.start(), MediaTime(1, 1));
    EXPECT_EQ(composition->duration(), MediaTime(5, 1));
}

TEST_F(ExportTest, ABrokenSourceFailsOnceWithAnError)
{
    std::string broken = (AppPaths::documents() / "broken.mp4").string();
    std::ofstream(broken) << "\x00\x00\x00\x18" "ftypmp42 but nothing after";
    // Both the sound-only and the video preset must fail alike: one completion, an error with a
    // message, and no output file.
    for (const char* preset : {ExportSession::presetAppleM4A, ExportSession::presetHighestQuality}) {
        auto session = ExportSession::make(Asset::make(broken), preset);
        std::string output = (AppPaths::documents() / (std::string(preset) + ".out")).string();
        session->setOutputURL(output);
        EXPECT_EQ(runExport(session), 1);
        EXPECT_EQ(session->status(), ExportSession::Status::Failed);
        ASSERT_TRUE(session->error());
        EXPECT_FALSE(session->error()->message.empty());
        EXPECT_FALSE(std::filesystem::exists(output));
    }
    // An unknown preset is refused when the session is made, with a null result, and not later by
    // a failed export.
    EXPECT_FALSE(ExportSession::make(Asset::make(broken), "NoSuchPreset"));
}

TEST_F(ExportTest, CancelledBeforeStartEndsCancelled)
{
    auto session = ExportSession::make(Asset::make(kit::testing::makeTone("c.m4a", 1.0)), ExportSession::presetAppleM4A);
    session->setOutputURL((AppPaths::documents() / "c-out.m4a").string());
    // Comes before the start, so the export begins already cancelled. The completion must still be
    // called, and just once, or a caller waiting for it would never go on.
    session->cancelExport();
    EXPECT_EQ(runExport(session), 1);
    EXPECT_EQ(session->status(), ExportSession::Status::Cancelled);
}

TEST_F(ExportTest, VideoExportKeepsPictureSoundAndRotation)
{
    std::string source = kit::testing::makeColourVideo("v.mp4", 320, 240, {{0, 0xffff0000}, {1, 0xff0000ff}}, 3.0, 3.0);
    auto asset = Asset::make(source);
    auto composition = Composition::make();
    auto& video = composition->addMutableTrack(MediaType::Video);
    auto& audio = composition->addMutableTrack(MediaType::Audio);
    // A start and a length, not a start and an end: 600/600 = 1 s in, 1200/600 = 2 s long. The
    // same range goes into both tracks at zero, which keeps picture and sound together.
    TimeRange range(MediaTime(600, 600), MediaTime(1200, 600));
    ASSERT_TRUE(video.insertTimeRange(range, asset->tracks(MediaType::Video).at(0), MediaTime::zero()));
    ASSERT_TRUE(audio.insertTimeRange(range, asset->tracks(MediaType::Audio).at(0), MediaTime::zero()));
    // Set on the composition's track and not on the source, so the 90 degrees found in the output
    // can only have come through the export.
    video.setPreferredTransform(transformForRotation(90, {320, 240}));
    auto session = ExportSession::make(composition, ExportSession::presetHighestQuality);
    std::string output = (AppPaths::documents() / "v-out.mp4").string();
    session->setOutputURL(output);
    session->setShouldOptimizeForNetworkUse(true);
    EXPECT_EQ(runExport(session), 1);
    ASSERT_EQ(session->status(), ExportSession::Status::Completed)
        << (session->error() ? session->error()->description() : "");
    auto result = Asset::make(output);
    // The range's 2 s and not the source's 3.
    EXPECT_NEAR(result->duration().seconds(), 2.0, 0.05);
    auto tracks = result->tracks(MediaType::Video);
    ASSERT_EQ(tracks.size(), 1u);
    EXPECT_EQ(rotationDegrees(tracks[0].preferredTransform), 90);
    EXPECT_EQ(result->tracks(MediaType::Audio).size(), 1u);
}

TEST_F(ExportTest, JoinsVideoClipsWithTheirPictures)
{
    auto red = Asset::make(kit::testing::makeColourVideo("red.mp4", 160, 96, {{0, 0xffff0000}}, 2.0));
    auto blue = Asset::make(kit::testing::makeColourVideo("blue.mp4", 160, 96, {{0, 0xff0000ff}, {1.5, 0xff00ff00}}, 3.0));
    auto composition = Composition::make();
    auto& track = composition->addMutableTrack(MediaType::Video);
    // Uses each track's whole range at the current end: red fills 0 to 2 s and the second clip 2
    // to 5 s, so its change to green at 1.5 s falls at 3.5 s.
    for (const auto& asset : {red, blue}) {
        auto source = asset->tracks(MediaType::Video).at(0);
        ASSERT_TRUE(track.insertTimeRange(source.timeRange, source, composition->duration()));
    }
    EXPECT_EQ(composition->duration(), MediaTime(5, 1));
    auto session = ExportSession::make(composition, "640x480");
    std::string output = (AppPaths::documents() / "joined.mp4").string();
    session->setOutputURL(output);
    EXPECT_EQ(runExport(session), 1);
    ASSERT_EQ(session->status(), ExportSession::Status::Completed)
        << (session->error() ? session->error()->description() : "");
    auto result = Asset::make(output);
    EXPECT_NEAR(result->duration().seconds(), 5.0, 0.02);
    ImageGenerator generator(result);
    struct Probe {
        double at;
        uint32_t colour;
    };
    // One moment for each colour: 1.0 s is in the red clip, 2.5 s is half a second into the second
    // clip and still blue, 4.5 s is 2.5 s into it and green.
    for (const Probe& probe : {Probe{1.0, 0xffff0000}, Probe{2.5, 0xff0000ff}, Probe{4.5, 0xff00ff00}}) {
        auto image = generator.copyImage(MediaTime::fromSeconds(probe.at, 600));
        ASSERT_TRUE(image);
        uint32_t pixel = image->pixel(80, 48);
        // Compares blue, green and red one by one and leaves out alpha. Lossy coding and the
        // conversion between colour forms shift the values a little, hence the margin of 12.
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(static_cast<int>((pixel >> shift) & 0xff), static_cast<int>((probe.colour >> shift) & 0xff), 12)
                << probe.at << " " << std::hex << pixel;
    }
}

// Each session has its own queue: a short export finishes while another one
// waits on a server that has stopped sending.
TEST_F(ExportTest, ExportsRunSideBySide)
{
    // The WAV is made on disk and then served from memory, so the stalled export reads it over
    // HTTP from the loopback server.
    std::ifstream file(kit::testing::makeTone("long.wav", 10.0, 440, 8000), std::ios::binary);
    std::string body((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    kit::testing::LoopbackServer server;
    kit::testing::ScriptedReply reply;
    reply.headers = {{"Content-Type", "audio/wav"}};
    reply.body = body;
    // A quarter of the file arrives, enough to hold the header and some sound, and then the server
    // goes quiet.
    reply.stallAfter = body.size() / 4;
    server.reply("/long.wav", reply);

    auto stalled = ExportSession::make(Asset::make(server.url("/long.wav")), ExportSession::presetAppleM4A);
    stalled->setOutputURL((AppPaths::documents() / "stalled.m4a").string());
    // Held by reference in the callback, so the test has to see this export finish before it ends.
    std::atomic<bool> stalledDone{false};
    stalled->exportAsynchronously([&] { stalledDone = true; });

    auto quick = ExportSession::make(Asset::make(kit::testing::makeTone("short.wav", 0.5)), ExportSession::presetAppleM4A);
    quick->setOutputURL((AppPaths::documents() / "quick.m4a").string());
    EXPECT_EQ(runExport(quick), 1);
    EXPECT_EQ(quick->status(), ExportSession::Status::Completed);
    // The point of the test: were the stalled export already over, the quick one would have shown
    // nothing about running beside it.
    EXPECT_FALSE(stalledDone);

    // Cancelled before the server is let go. The other way round, the rest of the file could
    // arrive and the export complete first.
    stalled->cancelExport();
    server.releaseStalls();
    ASSERT_TRUE(runUntilDone([&] { return stalledDone.load(); }));
    EXPECT_EQ(stalled->status(), ExportSession::Status::Cancelled);
    // The part already written must be gone after a cancel.
    EXPECT_FALSE(std::filesystem::exists(AppPaths::documents() / "stalled.m4a"));
}

// "HighestQuality" of a whole H.264 track at its own size copies the
// picture's packets as they are (the sound is still encoded); a trim, an
// edit or a preset that asks for less is re-encoded.
TEST_F(ExportTest, AWholeVideoTrackIsCopiedAndAChangedOneReencoded)
{
    std::string source = kit::testing::makeColourVideo("whole.mp4", 320, 240,
        {{0, 0xffff0000}, {1, 0xff0000ff}, {2.5, 0xff00ff00}}, 4.0, 4.0);
    auto asset = Asset::make(source);
    const auto sourcePackets = videoPackets(source);
    // Three coded pictures for 4 s, one for each colour in the list above.
    ASSERT_EQ(sourcePackets.size(), 3u);
    // Builds a composition with the given parts of the picture one after another and the whole
    // sound under them. The picture goes in first because its parts are placed at the
    // composition's end, which sound already there would have moved.
    auto pictureAndSound = [&](const std::vector<TimeRange>& pictureParts) {
        auto composition = Composition::make();
        auto& video = composition->addMutableTrack(MediaType::Video);
        for (const auto& part : pictureParts)
            EXPECT_TRUE(video.insertTimeRange(part, asset->tracks(MediaType::Video).at(0), composition->duration()));
        auto& audio = composition->addMutableTrack(MediaType::Audio);
        EXPECT_TRUE(audio.insertTimeRange(asset->tracks(MediaType::Audio).at(0).timeRange,
            asset->tracks(MediaType::Audio).at(0), MediaTime::zero()));
        return composition;
    };
    const TimeRange whole(MediaTime::zero(), asset->duration());
    // One export: what goes in, the preset and range, whether the packets should be the source's
    // own, and the length expected.
    struct Row {
        const char* what;
        AssetPtr asset;
        const char* preset;
        std::optional<TimeRange> range;
        bool copied;
        double seconds;
    };
    // The lengths follow from the 4 s source: the trim starts at 1 s and lasts 2, and the track
    // used twice gives 8 s of picture over 4 s of sound.
    const Row rows[] = {
        {"the file itself", asset, ExportSession::presetHighestQuality, std::nullopt, true, 4},
        {"a composition of the whole track and a sound", pictureAndSound({whole}), ExportSession::presetHighestQuality,
            std::nullopt, true, 4},
        {"trimmed", asset, ExportSession::presetHighestQuality, TimeRange(MediaTime(1, 1), MediaTime(2, 1)), false, 2},
        {"the track twice", pictureAndSound({whole, whole}), ExportSession::presetHighestQuality, std::nullopt, false, 8},
        {"a preset that asks for less", asset, ExportSession::presetMediumQuality, std::nullopt, false, 4},
    };
    int index = 0;
    for (const auto& row : rows) {
        auto session = ExportSession::make(row.asset, row.preset);
        std::string output = (AppPaths::documents() / ("copy" + std::to_string(index++) + ".mp4")).string();
        session->setOutputURL(output);
        session->setShouldOptimizeForNetworkUse(true);
        if (row.range)
            session->setTimeRange(*row.range);
        EXPECT_EQ(runExport(session), 1);
        ASSERT_EQ(session->status(), ExportSession::Status::Completed)
            << row.what << ": " << (session->error() ? session->error()->description() : "");
        auto result = Asset::make(output);
        EXPECT_NEAR(result->duration().seconds(), row.seconds, 0.05) << row.what;
        EXPECT_EQ(result->tracks(MediaType::Audio).size(), 1u) << row.what;
        auto packets = videoPackets(output);
        ASSERT_FALSE(packets.empty()) << row.what;
        if (row.copied) {
            // Compares bytes, times, durations and key flags of all packets, so a copy with
            // shifted timing fails as well.
            EXPECT_EQ(packets, sourcePackets) << row.what;
        } else {
            // The encoder's settings ride in the first packet: another encode never matches it.
            EXPECT_NE(packets.front().bytes, sourcePackets.front().bytes) << row.what;
        }
        ImageGenerator generator(result);
        // The trimmed file starts at 1 s of the source, so its 0.5 s is the same moment as 1.5 s
        // in the others. Blue shows there from 1 to 2.5 s.
        auto image = generator.copyImage(MediaTime::fromSeconds(row.range ? 0.5 : 1.5, 600));
        ASSERT_TRUE(image) << row.what;
        // The lowest byte is blue. It is 0 in the source's red and in its green, so a picture from
        // the wrong moment fails.
        EXPECT_NEAR(static_cast<int>(image->pixel(160, 120) & 0xff), 0xff, 12) << row.what << " blue at 1.5 s";
    }
}

// On one core the export encodes the sound on its own thread as it reads it;
// with two it hands it to the file's audio thread (the ranges here are too
// short to be split into stretches). Both ways the encoder must see the
// same frames: every packet alike, the last short frame and the flush
// included, for a trim and for a join whose lengths are no multiple of the
// blocks read or of the encoder's frames.
TEST_F(ExportTest, OnOneCoreTheSoundIsEncodedIntoTheSamePacketsAsOnTwo)
{
    ASSERT_GE(kit::testing::HeldCores::allowed(), 2) << "two cores are needed to compare with";
    // Two tones in stereo, of lengths that share no multiple with the coder's frames.
    const std::string first = kit::testing::makeTone("first.m4a", 2.3, 440, 44100, 2);
    const std::string second = kit::testing::makeTone("second.m4a", 1.7, 660, 44100, 2);
    // The asset comes from a function so that each export gets one made anew, and nothing loaded
    // on the first run carries over to the second.
    struct Case {
        const char* name;
        std::function<std::shared_ptr<Asset>()> asset;
        std::optional<TimeRange> range;
        int64_t frames; // the sound's length
    };
    // Counted by decoding the sources, since the nominal 2.3 s and 1.7 s need not be the exact
    // lengths. The samples are interleaved, so half their number is the frames.
    int firstRate = 0, secondRate = 0;
    const auto joined = static_cast<int64_t>(
        (kit::testing::decodeAll(first, &firstRate).size() + kit::testing::decodeAll(second, &secondRate).size()) / 2);
    ASSERT_EQ(firstRate, 44100);
    ASSERT_EQ(secondRate, 44100);
    // The trim's 80001 frames are 78 full AAC frames of 1024 and 129 samples over, so its last
    // coded frame is a short one.
    const Case cases[] = {
        {"trim", [&] { return Asset::make(first); }, TimeRange(MediaTime(12345, 44100), MediaTime(80001, 44100)), 80001},
        {"join",
            [&] {
                auto composition = Composition::make();
                auto& track = composition->addMutableTrack(MediaType::Audio);
                for (const auto& part : {first, second}) {
                    auto source = Asset::make(part)->tracks(MediaType::Audio).at(0);
                    // Takes the track's own range, so the join falls wherever the first sound
                    // really ends.
                    EXPECT_TRUE(track.insertTimeRange(source.timeRange, source, composition->duration()));
                }
                return composition;
            },
            std::nullopt, joined},
    };
    for (const auto& each : cases) {
        std::vector<std::string> outputs;
        // One file for each number of cores, kept in that order for the comparison below.
        for (int cores : {1, 2}) {
            // The export's thread starts from this one and keeps its cores.
            kit::testing::HeldCores hold(cores);
            // Without the hold both exports would take the same path and the comparison would
            // prove nothing.
            ASSERT_TRUE(hold.held());
            auto session = ExportSession::make(each.asset(), ExportSession::presetAppleM4A);
            outputs.push_back((AppPaths::documents() / (std::string(each.name) + std::to_string(cores) + ".m4a")).string());
            session->setOutputURL(outputs.back());
            session->setOutputFileType(FileType::AppleM4A);
            if (each.range)
                session->setTimeRange(*each.range);
            runExport(session);
            ASSERT_EQ(session->status(), ExportSession::Status::Completed) << each.name << " on " << cores;
        }
        const auto one = kit::testing::soundPackets(outputs[0]), two = kit::testing::soundPackets(outputs[1]);
        // Guards against two empty lists comparing equal. 80001 frames need at least 79 packets,
        // and the join is longer.
        EXPECT_GT(one.size(), 70u) << each.name;
        EXPECT_EQ(one.size(), two.size()) << each.name;
        // Goes only as far as the shorter list, whose length was checked above without stopping,
        // and reports just the first difference, as one is enough to show where the two part.
        for (size_t i = 0; i < std::min(one.size(), two.size()); ++i)
            if (one[i] != two[i]) {
                ADD_FAILURE() << each.name << ": packet " << i << " of " << two.size() << " differs on one core";
                break;
            }
        int channels = 0;
        const auto sound = kit::testing::decodeAll(outputs[0], nullptr, &channels);
        ASSERT_EQ(channels, 2) << each.name;
        // Exact, with no margin: the short last frame must be written with its real length, not
        // rounded up to 1024.
        EXPECT_EQ(static_cast<int64_t>(sound.size() / 2), each.frames) << each.name;
    }
}

// The first track of a mix is read straight into the sound, so its gaps must
// come out silent whatever the samples before them were; a second track
// still adds its own there.
TEST_F(ExportTest, AGapIsSilentAloneAndCarriesOnlyTheOtherTrackInAMix)
{
    // Three frequencies, so that the tone before the gap, the one after it and the one beneath can
    // be told apart.
    const std::string low = kit::testing::makeTone("low.m4a", 2, 300), high = kit::testing::makeTone("high.m4a", 2, 900);
    const std::string under = kit::testing::makeTone("under.m4a", 5, 600);
    struct Case {
        const char* name;
        bool withUnder;
        double gapLoudness; // the root mean square from 2.2 s to 2.8 s
    };
    // The root mean square of a sine with a peak of 0.5: 0.5 / 1.414, about 0.354.
    const double toneLoudness = 0.5 / std::sqrt(2.0);
    const Case cases[] = {{"alone", false, 0}, {"in a mix", true, toneLoudness}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        auto composition = Composition::make();
        auto& track = composition->addMutableTrack(MediaType::Audio);
        // 2 s of one tone, a second of nothing, 2 s of another.
        for (const auto& part : {low, high}) {
            auto source = Asset::make(part)->tracks(MediaType::Audio).at(0);
            ASSERT_TRUE(track.insertTimeRange(TimeRange(MediaTime::zero(), MediaTime(2, 1)), source, composition->duration()));
        }
        // Put in after both tones are in place, at 2 s, where the second begins. That tone moves
        // to 3 to 5 s and the whole becomes 5 s.
        track.insertEmptyTimeRange(TimeRange(MediaTime(2, 1), MediaTime(1, 1)));
        if (each.withUnder) {
            // The second track runs the full 5 s, so in the gap it is the only one heard.
            auto source = Asset::make(under)->tracks(MediaType::Audio).at(0);
            ASSERT_TRUE(composition->addMutableTrack(MediaType::Audio).insertTimeRange(TimeRange(MediaTime::zero(), MediaTime(5, 1)),
                source, MediaTime::zero()));
        }
        auto session = ExportSession::make(composition, ExportSession::presetAppleM4A);
        const std::string output = (AppPaths::documents() / (std::string(each.name) + ".m4a")).string();
        session->setOutputURL(output);
        session->setOutputFileType(FileType::AppleM4A);
        EXPECT_EQ(runExport(session), 1);
        ASSERT_EQ(session->status(), ExportSession::Status::Completed);
        int rate = 0, channels = 0;
        const auto samples = kit::testing::decodeAll(output, &rate, &channels);
        ASSERT_GT(channels, 0);
        EXPECT_NEAR(static_cast<double>(samples.size()) / channels / rate, 5.0, 1024.0 / 44100);
        // Times are turned into whole frames before being multiplied by the channels, so a stretch
        // starts and ends on a frame. From 2.2 s to 2.8 s at 44100 Hz that is 26460 frames.
        auto loudness = [&](double from, double to) {
            double sum = 0;
            const auto begin = static_cast<size_t>(from * rate) * channels, end = static_cast<size_t>(to * rate) * channels;
            for (size_t i = begin; i < end && i < samples.size(); ++i)
                sum += double(samples[i]) * samples[i];
            return std::sqrt(sum / double(end - begin));
        };
        // Keeps 0.2 s away from both edges of the gap, where the coder smears some of the
        // neighbouring tone. Samples left over from the first tone would give about 0.354 here,
        // far above the margin of 0.03.
        EXPECT_NEAR(loudness(2.2, 2.8), each.gapLoudness, 0.03);
        // Only the track alone is measured for frequency: with two tones mixed, zero crossings
        // give the pitch of neither.
        if (!each.withUnder) {
            // Picks the first channel of each frame, as frequencyAt() takes mono. The second
            // stretch, 3.5 to 4.5 s, lies in the tone that the gap pushed back.
            std::vector<float> first(samples.size() / channels);
            for (size_t i = 0; i < first.size(); ++i)
                first[i] = samples[i * channels];
            EXPECT_NEAR(frequencyAt(first, rate, 0.5, 1.5), 300, 10);
            EXPECT_NEAR(frequencyAt(first, rate, 3.5, 4.5), 900, 10);
        }
    }
}
