// Remote items against loopback servers that stall or answer slowly: the
// main loop never waits for them, and the clock follows the buffer.
#include "kit/base/AppPaths.h"
#include "kit/base/NotificationCenter.h"
#include "kit/media/ExportSession.h"
#include "kit/playback/Player.h"
#include "kit/playback/PlayerView.h"
#include "kit/testing/TestEnvironment.h"
#include "kit/testing/net/LoopbackServer.h"

#include "../kit_media/MediaFixtures.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>

using namespace kit;

namespace {

using Steady = std::chrono::steady_clock;

double secondsSince(Steady::time_point start)
{
    return std::chrono::duration<double>(Steady::now() - start).count();
}

std::string readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Where the sound of the packets lying wholly within the first `bytes` of a
// file ends: a reader given only those bytes reads up to there and then
// waits inside the next packet.
double wholePacketsEnd(const std::string& path, size_t bytes)
{
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
        return -1;
    avformat_find_stream_info(format, nullptr);
    double origin = format->start_time != AV_NOPTS_VALUE && format->start_time > 0
        ? static_cast<double>(format->start_time) / AV_TIME_BASE
        : 0;
    double end = 0;
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(format, packet) >= 0) {
        int64_t pts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        if (packet->pos >= 0 && static_cast<size_t>(packet->pos + packet->size) <= bytes && pts != AV_NOPTS_VALUE) {
            double unit = av_q2d(format->streams[packet->stream_index]->time_base);
            end = std::max(end, (pts + std::max<int64_t>(0, packet->duration)) * unit - origin);
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&format);
    return end;
}

// A sound card that hears nothing and never drains: decoding fills it once.
class SilentDevice final : public AudioOutput {
public:
    bool isDevice() const override { return true; }
    int sampleRate() const override { return 8000; }
    int channels() const override { return 1; }
    void queue(const float*, int frames) override { m_queued += frames; }
    int64_t queuedFrames() const override { return m_queued; }
    void clear() override { m_queued = 0; }
    void setPaused(bool) override {}

private:
    std::atomic<int64_t> m_queued{0};
};

class StreamingTest : public kit::testing::AppTest {
protected:
    // Ten seconds of AAC with its index first (as streamed files are made),
    // served with everything after the first `share` of the file held back.
    std::string serveStallingTone(double share)
    {
        auto export_ = ExportSession::make(Asset::make(kit::testing::makeTone("tone.wav", 10.0, 440, 8000)),
            ExportSession::presetAppleM4A);
        std::string path = (AppPaths::documents() / "streamed.m4a").string();
        export_->setOutputURL(path);
        export_->setShouldOptimizeForNetworkUse(true);
        std::atomic<bool> exported{false};
        export_->exportAsynchronously([&] { exported = true; });
        EXPECT_TRUE(runUntilDone([&] { return exported.load(); }));
        std::string body = readFile(path);
        kit::testing::ScriptedReply reply;
        reply.headers = {{"Content-Type", "audio/mp4"}};
        reply.stallAfter = static_cast<size_t>(static_cast<double>(body.size()) * share);
        heldFrom = wholePacketsEnd(path, *reply.stallAfter);
        reply.body = std::move(body);
        server.reply("/tone.m4a", reply);
        return server.url("/tone.m4a");
    }
    static double bufferedEnd(const PlayerItemPtr& item)
    {
        auto ranges = item->loadedTimeRanges();
        return ranges.empty() ? 0 : ranges.back().end().seconds();
    }

    kit::testing::LoopbackServer server;
    // Media seconds the stalling tone's server sends before it holds back.
    double heldFrom = -1;
};

TEST_F(StreamingTest, ReplacingOrDroppingAStalledItemReturnsAtOnce)
{
    std::string url = serveStallingTone(0.2);
    auto player = Player::make(PlayerItem::make(url), std::make_unique<SilentDevice>());
    auto item = player->currentItem();
    ASSERT_TRUE(runUntilDone([&] { return player->status() == Player::Status::ReadyToPlay; }));
    player->play();
    ASSERT_TRUE(runUntilDone([&] { return bufferedEnd(item) >= 0.9; }));
    // The reading thread now waits on the server inside a network read.
    auto start = Steady::now();
    player->replaceCurrentItem(nullptr);
    item.reset();
    EXPECT_LT(secondsSince(start), 1.0) << "a blocked drop waits for the network time-out (15 s)";

    // Also while the item is still opening: the read of its header is waiting.
    kit::testing::ScriptedReply opening;
    opening.body = std::string(4096, 'x');
    opening.stallAfter = 10;
    server.reply("/opening.wav", opening);
    auto stuck = PlayerItem::make(server.url("/opening.wav"));
    ASSERT_TRUE(runUntilDone([&] { return server.requestCount("/opening.wav") == 1; }));
    player->replaceCurrentItem(stuck);
    player->play();
    start = Steady::now();
    player.reset();
    stuck.reset();
    EXPECT_LT(secondsSince(start), 1.0) << "a blocked drop waits for the network time-out (15 s)";
}

TEST_F(StreamingTest, AStallStopsTheClockAndPlaybackResumesWithTheData)
{
    auto player = Player::make(PlayerItem::make(serveStallingTone(0.3)), AudioOutput::makeNull());
    auto item = player->currentItem();
    int stalls = 0;
    auto token = NotificationCenter::defaultCenter().addObserver(PlayerItem::playbackStalledNotification,
        [&](const Notification&) { ++stalls; }, item.get());
    ASSERT_TRUE(runUntilDone([&] { return player->status() != Player::Status::Unknown; }));
    ASSERT_EQ(player->status(), Player::Status::ReadyToPlay) << item->error()->message;
    EXPECT_TRUE(item->isRemote());
    EXPECT_DOUBLE_EQ(item->duration().seconds(), 10.0);
    ASSERT_TRUE(runUntilDone([&] { return bufferedEnd(item) >= 1.5; }));
    // Until the reader waits on the server, inside the first packet held back.
    ASSERT_GT(heldFrom, 1.5);
    ASSERT_TRUE(runUntilDone([&] { return bufferedEnd(item) >= heldFrom - 1.0 / 600; }));
    player->play();
    runFor(5);
    double stalledAt = player->currentTime().seconds();
    // The clock stopped where the data ends, well short of where it would be.
    EXPECT_NEAR(stalledAt, bufferedEnd(item), 0.01);
    EXPECT_GE(stalledAt, 1.5);
    EXPECT_LE(stalledAt, 3.5);
    EXPECT_EQ(stalls, 1);
    EXPECT_TRUE(player->isWaitingForData());
    EXPECT_TRUE(item->isPlaybackBufferEmpty());
    EXPECT_FALSE(item->isPlaybackLikelyToKeepUp());
    EXPECT_EQ(player->rate(), 1);
    runFor(5);
    EXPECT_DOUBLE_EQ(player->currentTime().seconds(), stalledAt);

    server.releaseStalls();
    ASSERT_TRUE(runUntilDone([&] { return item->isPlaybackLikelyToKeepUp(); }));
    EXPECT_FALSE(player->isWaitingForData());
    EXPECT_FALSE(item->isPlaybackBufferEmpty());
    // The rest comes in real time while the test's clock stands still; then
    // the clock alone moves playback on, with nothing more to wait for.
    // Wait for the whole input, not just most of it: a last packet still on its
    // way would stall playback once more just before the end.
    ASSERT_TRUE(runUntilDone([&] { return bufferedEnd(item) >= item->duration().seconds() - 1e-3; }));
    double resumedAt = player->currentTime().seconds();
    runFor(2);
    EXPECT_NEAR(player->currentTime().seconds(), resumedAt + 2, 1e-6);

    int ends = 0;
    auto endToken = NotificationCenter::defaultCenter().addObserver(PlayerItem::didPlayToEndTimeNotification,
        [&](const Notification&) { ++ends; }, item.get());
    runFor(10);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(stalls, 1);
    EXPECT_DOUBLE_EQ(player->currentTime().seconds(), 10.0);
}

// Every request waits a second and a half: opening, reading and seeking
// all happen off the main loop, which keeps turning while pictures come. A
// turn on a busy machine may take a few tenths; one that waited for a read
// would take the whole wait.
TEST_F(StreamingTest, MainLoopNeverWaitsForASlowServer)
{
    std::string video = kit::testing::makeColourVideo("slow.mp4", 64, 48,
        {{0.0, 0xFFFF0000}, {1.0, 0xFF00FF00}, {2.0, 0xFF0000FF}}, 3.0, 3.0);
    kit::testing::ScriptedReply reply;
    reply.headers = {{"Content-Type", "video/mp4"}};
    reply.body = readFile(video);
    reply.delaySeconds = 1.5;
    server.reply("/slow.mp4", reply);

    auto player = Player::make(PlayerItem::make(server.url("/slow.mp4")), AudioOutput::makeNull());
    auto view = std::make_shared<PlayerView>(Rect(0, 0, 64, 48));
    view->setPlayer(player);
    double longest = 0;
    auto turn = [&] {
        auto start = Steady::now();
        runFor(1.0 / 30);
        longest = std::max(longest, secondsSince(start));
    };
    auto start = Steady::now();
    while (!view->displayedFrame() && secondsSince(start) < 30)
        turn();
    ASSERT_TRUE(view->displayedFrame());
    player->seek(MediaTime(5, 2));
    player->play();
    start = Steady::now();
    while (player->currentTime().seconds() < 2.9 && secondsSince(start) < 30)
        turn();
    EXPECT_GE(player->currentTime().seconds(), 2.9);
    EXPECT_LT(longest, 0.75); // a read waits 1.5 s here
}

} // namespace
