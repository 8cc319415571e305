#include "kit/base/NotificationCenter.h"
#include "kit/playback/Player.h"
#include "kit/testing/TestEnvironment.h"

#include "../kit_media/MediaFixtures.h"

#include <atomic>
#include <cmath>
#include <mutex>

using namespace kit;

namespace {

// A device that hears nothing: it keeps what is queued until the test drains it.
class FakeDevice final : public AudioOutput {
public:
    struct State {
        std::mutex mutex;
        int64_t queued = 0;
        int64_t total = 0;
        float loudest = 0;
        int clears = 0;
    };
    explicit FakeDevice(std::shared_ptr<State> state) : m_state(std::move(state)) {}
    bool isDevice() const override { return true; }
    int sampleRate() const override { return 44100; }
    int channels() const override { return 2; }
    void queue(const float* samples, int frames) override
    {
        std::lock_guard lock(m_state->mutex);
        m_state->queued += frames;
        m_state->total += frames;
        for (int i = 0; i < frames * 2; ++i)
            m_state->loudest = std::max(m_state->loudest, std::abs(samples[i]));
    }
    int64_t queuedFrames() const override
    {
        std::lock_guard lock(m_state->mutex);
        return m_state->queued;
    }
    void clear() override
    {
        std::lock_guard lock(m_state->mutex);
        m_state->queued = 0;
        ++m_state->clears;
    }
    void setPaused(bool) override {}

private:
    std::shared_ptr<State> m_state;
};

class DeviceOutputTest : public kit::testing::AppTest {};

TEST_F(DeviceOutputTest, DeviceDrivesDecodingAndALocalFileNeverStalls)
{
    auto state = std::make_shared<FakeDevice::State>();
    auto player = Player::make(PlayerItem::make(kit::testing::makeTone("song.wav", 20.0, 440, 44100, 2, 0.8)),
        std::make_unique<FakeDevice>(state));
    ASSERT_TRUE(runUntil([&] { return player->status() == Player::Status::ReadyToPlay; }));
    auto item = player->currentItem();
    int stalls = 0;
    auto token = NotificationCenter::defaultCenter().addObserver(PlayerItem::playbackStalledNotification,
        [&](const Notification&) { ++stalls; }, item.get());
    player->setVolume(0.5);
    player->play();
    // About half a second is kept queued, never the whole song.
    ASSERT_TRUE(player->isOutputDevice());
    ASSERT_TRUE(runUntil([&] {
        std::lock_guard lock(state->mutex);
        return state->total >= 22050;
    }));
    runUntil([] { return false; }, 0.1);
    {
        std::lock_guard lock(state->mutex);
        EXPECT_LT(state->total, 44100);
        EXPECT_NEAR(state->loudest, 0.4, 0.02);
        state->queued = 0; // the device played everything: decoding fills it again
    }
    ASSERT_TRUE(runUntil([&] {
        std::lock_guard lock(state->mutex);
        return state->queued >= 22050;
    }));
    // A local file is read far ahead of any device: it never stalls.
    EXPECT_EQ(stalls, 0);
    EXPECT_TRUE(item->isPlaybackLikelyToKeepUp());
    EXPECT_FALSE(item->isPlaybackBufferEmpty());

    // A seek drops what was queued and decodes from the new time.
    int clears = [&] {
        std::lock_guard lock(state->mutex);
        return state->clears;
    }();
    player->seek(MediaTime(10, 1));
    ASSERT_TRUE(runUntil([&] {
        std::lock_guard lock(state->mutex);
        return state->clears > clears && state->queued >= 22050;
    }));
    player->pause();
    auto total = [&] {
        std::lock_guard lock(state->mutex);
        return state->total;
    };
    int64_t paused = total();
    runUntil([] { return false; }, 0.1);
    EXPECT_EQ(total(), paused);
}

} // namespace
