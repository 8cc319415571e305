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
// It notes when the decoder found it full (half a second queued), and what
// came while it was paused.
class FakeDevice final : public AudioOutput {
public:
    struct State {
        std::mutex mutex;
        int64_t queued = 0;
        int64_t total = 0;
        float loudest = 0;
        int clears = 0;
        int foundFull = 0;
        bool paused = false;
        int64_t queuedWhilePaused = 0;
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
        if (m_state->paused)
            m_state->queuedWhilePaused += frames;
        for (int i = 0; i < frames * 2; ++i)
            m_state->loudest = std::max(m_state->loudest, std::abs(samples[i]));
    }
    int64_t queuedFrames() const override
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->queued >= sampleRate() / 2)
            ++m_state->foundFull;
        return m_state->queued;
    }
    void clear() override
    {
        std::lock_guard lock(m_state->mutex);
        m_state->queued = 0;
        ++m_state->clears;
    }
    void setPaused(bool paused) override
    {
        std::lock_guard lock(m_state->mutex);
        m_state->paused = paused;
    }

private:
    std::shared_ptr<State> m_state;
};

class DeviceOutputTest : public kit::testing::AppTest {};

TEST_F(DeviceOutputTest, DeviceDrivesDecodingAndALocalFileNeverStalls)
{
    auto state = std::make_shared<FakeDevice::State>();
    auto player = Player::make(PlayerItem::make(kit::testing::makeTone("song.wav", 20.0, 440, 44100, 2, 0.8)),
        std::make_unique<FakeDevice>(state));
    ASSERT_TRUE(runUntilDone([&] { return player->status() == Player::Status::ReadyToPlay; }));
    auto item = player->currentItem();
    int stalls = 0;
    auto token = NotificationCenter::defaultCenter().addObserver(PlayerItem::playbackStalledNotification,
        [&](const Notification&) { ++stalls; }, item.get());
    player->setVolume(0.5);
    player->play();
    // About half a second is kept queued, never the whole song: once the
    // decoder has found the device full, it queues nothing more.
    ASSERT_TRUE(player->isOutputDevice());
    ASSERT_TRUE(runUntilDone([&] {
        std::lock_guard lock(state->mutex);
        return state->foundFull >= 1;
    }));
    {
        std::lock_guard lock(state->mutex);
        EXPECT_LT(state->total, 44100);
        EXPECT_NEAR(state->loudest, 0.4, 0.02);
        state->queued = 0; // the device played everything: decoding fills it again
    }
    ASSERT_TRUE(runUntilDone([&] {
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
    ASSERT_TRUE(runUntilDone([&] {
        std::lock_guard lock(state->mutex);
        return state->clears > clears && state->queued >= 22050;
    }));
    // Paused, an emptied device gets nothing, not even after a seek has
    // been read to the end; playing again fills it.
    player->pause();
    {
        std::lock_guard lock(state->mutex);
        state->queued = 0;
    }
    player->seek(MediaTime(5, 1));
    ASSERT_TRUE(runUntilDone([&] {
        auto ranges = item->loadedTimeRanges();
        return !ranges.empty() && ranges.back().end().seconds() >= 20.0 - 1e-3;
    }));
    player->play();
    ASSERT_TRUE(runUntilDone([&] {
        std::lock_guard lock(state->mutex);
        return state->queued >= 22050;
    }));
    std::lock_guard lock(state->mutex);
    EXPECT_EQ(state->queuedWhilePaused, 0);
}

} // namespace
