// The sample world's media played by the app's own players, on the manual
// clock: a catalogue clip in the floating player, a radio station and a
// sound-board sound in the shared audio player.
#include "SampleFixture.h"

#include "Audio/AudioPlayer.h"
#include "Core/ShellOperations.h"
#include "Core/testing/FakeShell.h"
#include "Video/PlayerContainerView.h"
#include "Video/VideoPlayer.h"
#include "Video/PlayerView.h"
#include "Video/PlayerViewController.h"
#include "Video/YoutubeUtils.h"
#include "kit/base/NotificationCenter.h"
#include "kit/playback/Player.h"

#include <cmath>

namespace {

class SamplePlaybackTest : public SampleFixture {
protected:
    void TearDown() override
    {
        SampleFixture::TearDown();
    }

    // The stream the app picks for a catalogue video, through its watch page.
    std::string streamOf(const std::string& videoId)
    {
        std::optional<std::string> chosen;
        YoutubeUtils::streamResolver()
            .resolve(videoId,
                [&](auto streams, auto error) {
                    YoutubeUtils::chooseStreamURL(streams, error, [&](std::string url) { chosen = url; });
                })
            .detach();
        EXPECT_TRUE(runUntilDone([&] { return chosen.has_value(); }));
        return chosen.value_or("");
    }

    // Waits (in real time: the loopback transfer is real) until the
    // player's item holds `seconds` of media, so the manual clock can run
    // through them.
    bool waitForBuffer(const kit::PlayerPtr& player, double seconds)
    {
        return runUntilDone([&] {
            auto item = player ? player->currentItem() : nullptr;
            auto ranges = item ? item->loadedTimeRanges() : std::vector<kit::TimeRange>();
            return !ranges.empty() && ranges.back().end().seconds() >= seconds;
        });
    }
};

TEST_F(SamplePlaybackTest, ACatalogueClipPlaysToItsEndInTheFloatingPlayer)
{
    useRunBundle();
    auto clip = streamOf("kmSample001");
    ASSERT_EQ(clip, service->url("/media/clips/goals.mp4"));

    auto controller = PlayerViewController::instantiateFromNib();
    controller->setOwner(VideoPlayer::shared());
    auto container = PlayerContainerView::make();
    controller->setPlayerContainerView(container);
    controller->presentation().assignState(stateOfVC::minimized);
    std::vector<std::string> ready, ended;
    auto observer = VideoPlayer::shared()->observe([&](const VideoPlayerEvent& event) {
        if (event.kind == VideoPlayerEvent::Kind::ready)
            ready.push_back(event.ready ? "1" : "0");
        else if (event.kind == VideoPlayerEvent::Kind::ended)
            ended.push_back(event.url);
    });

    // The goals clip (4 s) as a file, then the tactics video, offered as HLS only (3 s).
    auto hls = streamOf("kmSample016");
    ASSERT_EQ(hls, service->url("/media/hls/studio.m3u8"));
    for (const auto& [url, seconds] : { std::pair { clip, 4.0 }, std::pair { hls, 3.0 } }) {
        ready.clear();
        ended.clear();
        container->playURL(url);
        ASSERT_TRUE(runUntilDone([&] { return !ready.empty(); })) << url;
        auto player = container->playerView()->player();
        ASSERT_TRUE(runUntilDone([&] { return player->status() == kit::Player::Status::ReadyToPlay; })) << url;
        EXPECT_NEAR(container->playerView()->asset()->duration().seconds(), seconds, 0.1) << url;
        ASSERT_TRUE(waitForBuffer(player, seconds - 0.1)) << url;
        runFor(seconds / 2);
        EXPECT_TRUE(ended.empty()) << "half way through " << url;
        runFor(seconds);
        // The clock is past the end, but the clip's last stretch may still be
        // on its way over loopback: playback waits for it, then ends.
        EXPECT_TRUE(runUntilDoneMovingClock([&] { return !ended.empty(); }, 0.05)) << url;
        EXPECT_EQ(ended, (std::vector<std::string> { url }));
    }
}

TEST_F(SamplePlaybackTest, TheLiveVideoPlaysOnFromOneSegmentIntoTheNext)
{
    useRunBundle();
    auto live = streamOf("kmLiveStudi");
    ASSERT_EQ(live, service->url("/media/live/kmLiveStudi.m3u8"));
    double segment = 0; // each segment is the studio clip again
    for (const auto& clip : SampleMedia::clips())
        if (clip.name == "studio")
            segment = clip.seconds;
    ASSERT_GT(segment, 0);

    auto controller = PlayerViewController::instantiateFromNib();
    controller->setOwner(VideoPlayer::shared());
    auto container = PlayerContainerView::make();
    controller->setPlayerContainerView(container);
    controller->presentation().assignState(stateOfVC::minimized);
    container->playURL(live);
    auto player = container->playerView()->player();
    ASSERT_TRUE(runUntilDone([&] { return player->status() == kit::Player::Status::ReadyToPlay; }));
    EXPECT_TRUE(container->playerView()->asset()->duration().isIndefinite()) << "a live stream has no length";
    ASSERT_TRUE(waitForBuffer(player, segment + 1.5));
    // The player starts on its own, within a second of the item being ready.
    for (int step = 0; step < 10 && player->rate() == 0; ++step)
        runFor(0.1);
    ASSERT_GT(player->rate(), 0);
    runFor(segment + 1);
    EXPECT_GT(player->currentTime().seconds(), segment + 0.5) << "played on into the second segment";
}

TEST_F(SamplePlaybackTest, ARadioStationAndASoundPlayInTheAudioPlayer)
{
    FakeShell::installed().videoPlayerState = [] { return stateOfVC::hidden; };
    std::vector<kit::Json> ready;
    auto observer = kit::NotificationCenter::defaultCenter().addObserver(AudioPlayer::readyToLoadAudioNotification,
        [&](const kit::Notification& notification) { ready.push_back(notification.object); });
    auto& audio = AudioPlayer::shared();

    // A station never ends: ready without a length, and its time runs.
    audio.loadAudio(service->url("/media/radio/talk"));
    ASSERT_TRUE(runUntilDone([&] { return !ready.empty(); }));
    ASSERT_TRUE(ready.back().is_number_float());
    EXPECT_TRUE(std::isnan(ready.back().get<double>()));
    audio.play();
    ASSERT_TRUE(waitForBuffer(audio.player, 3.5));
    runFor(3);
    EXPECT_TRUE(audio.isPlaying());
    EXPECT_GE(audio.player->currentTime().seconds(), 2.5);

    // A sound plays its three seconds and stops at its end.
    ready.clear();
    audio.loadAudio(service->url("/media/sounds/horn.mp3"));
    ASSERT_TRUE(runUntilDone([&] { return !ready.empty(); }));
    ASSERT_TRUE(ready.back().is_number_float());
    EXPECT_NEAR(ready.back().get<double>(), 3.0, 0.1);
    audio.play();
    ASSERT_TRUE(waitForBuffer(audio.player, 2.9));
    runFor(5);
    EXPECT_NEAR(audio.player->currentTime().seconds(), 3.0, 0.15);
    audio.player->replaceCurrentItem(nullptr);
}

} // namespace
