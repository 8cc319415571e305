// Items whose reading breaks after they are ready, or whose source never
// yields media: each fails with an error instead of playing on into silence
// or waiting for ever.
#include "kit/base/AppPaths.h"
#include "kit/base/NotificationCenter.h"
#include "kit/media/ExportSession.h"
#include "kit/playback/Player.h"
#include "kit/testing/TestEnvironment.h"
#include "kit/testing/net/LoopbackServer.h"

#include "../kit_media/MediaFixtures.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <vector>

using namespace kit;

namespace {

std::string readWholeFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// A sound card that takes what it is given and never drains.
class FillingDevice final : public AudioOutput {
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

class BrokenStreamTest : public kit::testing::AppTest {
protected:
    // Ten seconds of AAC with its index first, as streamed files are made.
    std::string streamableTone()
    {
        auto session = ExportSession::make(Asset::make(kit::testing::makeTone("tone.wav", 10.0, 440, 8000)),
            ExportSession::presetAppleM4A);
        std::string path = (AppPaths::documents() / "streamable.m4a").string();
        session->setOutputURL(path);
        session->setShouldOptimizeForNetworkUse(true);
        std::atomic<bool> exported{false};
        session->exportAsynchronously([&] { exported = true; });
        EXPECT_TRUE(runUntilDone([&] { return exported.load(); }));
        return readWholeFile(path);
    }

    // The item's status at each of its status notices.
    std::vector<PlayerItem::Status> statusNotices;
    ObserverToken watchStatus(const PlayerItemPtr& item)
    {
        return NotificationCenter::defaultCenter().addObserver(PlayerItem::statusDidChangeNotification,
            [this, watched = item.get()](const Notification&) { statusNotices.push_back(watched->status()); }, item.get());
    }

    kit::testing::LoopbackServer server;
};

} // namespace

TEST_F(BrokenStreamTest, AConnectionCutShortFailsTheItem)
{
    std::string file = streamableTone();
    kit::testing::ScriptedReply reply;
    reply.headers = {{"Content-Type", "audio/mp4"}};
    reply.body = file.substr(0, file.size() * 4 / 10);
    reply.truncated = true; // promises more, then hangs up
    server.reply("/cut.m4a", reply);

    auto item = PlayerItem::make(server.url("/cut.m4a"));
    auto token = watchStatus(item);
    auto player = Player::make(item, AudioOutput::makeNull());
    player->play();
    // Ready once the header is read; failed once the read breaks (which may come in the same turn).
    ASSERT_TRUE(runUntilDone([&] { return item->status() == PlayerItem::Status::Failed; }));
    EXPECT_EQ(statusNotices, (std::vector{PlayerItem::Status::ReadyToPlay, PlayerItem::Status::Failed}));
    ASSERT_TRUE(player->error());
    EXPECT_NE(player->error()->message.find("reading"), std::string::npos) << player->error()->message;
    EXPECT_EQ(player->status(), Player::Status::Failed);
    // The clock stops: nothing plays on toward the length the file claimed.
    double failedAt = player->currentTime().seconds();
    runFor(20);
    EXPECT_EQ(player->currentTime().seconds(), failedAt);
    EXPECT_LT(failedAt, 9.0);
    EXPECT_FALSE(player->isWaitingForData());
}

TEST_F(BrokenStreamTest, DamagedSoundFailsTheItem)
{
    std::string path = kit::testing::makeTone("damaged.m4a", 10.0);
    ASSERT_TRUE(kit::testing::zeroMediaData(path)) << "zeros over the sound, the index kept";
    auto item = PlayerItem::make(path);
    auto token = watchStatus(item);
    auto player = Player::make(item, std::make_unique<FillingDevice>());
    ASSERT_TRUE(runUntilDone([&] { return item->status() != PlayerItem::Status::Unknown; }));
    ASSERT_EQ(item->status(), PlayerItem::Status::ReadyToPlay);
    player->play();
    ASSERT_TRUE(runUntilDone([&] { return item->status() == PlayerItem::Status::Failed; }));
    EXPECT_EQ(statusNotices, (std::vector{PlayerItem::Status::ReadyToPlay, PlayerItem::Status::Failed}));
    EXPECT_EQ(item->error()->code, MediaError::Code::Decode);
    EXPECT_NE(item->error()->message.find("damaged"), std::string::npos) << item->error()->message;
    EXPECT_FALSE(player->isWaitingForData());
}

TEST_F(BrokenStreamTest, AnEndlessStreamOfZerosFails)
{
    // More zeros than any probe reads, then a wait for more that never comes (a look at the
    // very end, for tags, is answered).
    kit::testing::ScriptedReply reply;
    reply.headers = {{"Content-Type", "audio/mpeg"}};
    reply.body = std::string(24'000'200, '\0');
    reply.stallAfter = 24'000'000;
    server.reply("/zeros.mp3", reply);
    auto item = PlayerItem::make(server.url("/zeros.mp3"));
    // Probing 24 MB of zeros is slow on a busy machine: the item may fail at
    // the read budget or at the open time-out (15 s), but it fails.
    ASSERT_TRUE(runUntilDone([&] { return item->status() != PlayerItem::Status::Unknown; }));
    EXPECT_EQ(item->status(), PlayerItem::Status::Failed);
    ASSERT_TRUE(item->error());
    EXPECT_EQ(item->error()->code, MediaError::Code::CannotOpen);
}
