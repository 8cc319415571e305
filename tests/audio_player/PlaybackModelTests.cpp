// The audio playback model: what each write changes, that an observer hears
// each change once and nothing after its token goes, and that the mini bar
// and the full player's controls agree through it on play and pause.
#include "Audio/AudioControlPlayerView.h"
#include "Audio/AudioMiniPlayerView.h"
#include "Audio/AudioPlaybackModel.h"
#include "Audio/AudioPlayer.h"
#include "Audio/AudioShell.h"
#include "Audio/testing/FakeAudioShell.h"
#include "Core/CMSConfig.h"
#include "Core/ShellOperations.h"
#include "Core/testing/FakeShell.h"
#include "kit/testing/ui/ScreenDriver.h"
#include "kit/testing/ui/UITest.h"
#include "kit/ui/Screen.h"

#include "../kit_media/MediaFixtures.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Player = AudioPlaybackModel::Player;

// With no name given, the id makes one: channel("a") is called "Channel a". Passing a name yields
// two items with one id but different content, which the rename step and the isNowPlaying check
// depend on.
RadioItem channel(const std::string& id, const std::string& name = "")
{
    RadioItem item;
    item.channelID = id;
    item.channelName = name.empty() ? "Channel " + id : name;
    item.channelUrl = "https://radio.example/" + id;
    return item;
}

// The model, the shared player and the shells outlive a single test, so the fixture sets the
// shells' answers and the player back on both sides of a test.
class AudioPlaybackModelTest : public kit::testing::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        CMSConfig::resetToDefaults();
        resetScreenConstants();
        AudioPlayer::resetShared();
        AudioShell::reset();
        // Set after AudioShell::reset, so the tab bar height is in place for the test. The two
        // video answers below keep a video player out of the picture.
        FakeAudioShell::installed().tabbarHeight = [] { return 49.0; };
        FakeShell::installed().videoPlayerState = [] { return stateOfVC::hidden; };
        FakeShell::installed().isVideoPlayerActive = [] { return false; };
        window->makeKey();
    }
    void TearDown() override
    {
        AudioPlayer::resetShared();
        AudioShell::reset();
        ShellOperations::reset();
        CMSConfig::resetToDefaults();
        // The play and pause test ends on the pad profile. The phone goes back in before the
        // constants are reset, the same order that test uses whenever it changes the profile.
        kit::Screen::setProfile(kit::DeviceProfile::phone());
        resetScreenConstants();
        UITest::TearDown();
    }

    static AudioPlaybackModel& model() { return AudioPlaybackModel::shared(); }
};

// The rows run in order on one model, each starting from the state the row before left, so moving
// or removing a row changes what the later ones should expect.
TEST_F(AudioPlaybackModelTest, EachChangeIsHeardOnceAndOnlyAChangeIsHeard)
{
    struct Step {
        std::string what;
        std::function<void()> write;
        // Calls caused by this row's write alone, as the counter is zeroed before it: 1 for a
        // change, 0 for a repeat.
        int heard;
        std::string nowPlaying; // channel name, "" for none
        Player player;
        bool playing;
    };
    // A change is more than a new id. Handing channel a from the bar to the full player alters
    // just the player and is heard once; renaming b alters just the name and is heard once too.
    // Playing is kept apart from the channel: it stays true when b replaces a, until the paused
    // row.
    const Step steps[] = {
        {"a channel in the bar", [] { model().setNowPlaying(channel("a"), Player::MiniBar); }, 1, "Channel a", Player::MiniBar, false},
        {"the same again", [] { model().setNowPlaying(channel("a"), Player::MiniBar); }, 0, "Channel a", Player::MiniBar, false},
        {"the full player takes it", [] { model().setNowPlaying(channel("a"), Player::FullPlayer); }, 1, "Channel a", Player::FullPlayer, false},
        {"playing", [] { model().setPlaying(true); }, 1, "Channel a", Player::FullPlayer, true},
        {"playing again", [] { model().setPlaying(true); }, 0, "Channel a", Player::FullPlayer, true},
        {"the radio player's channel", [] { model().setNowPlaying(channel("b"), Player::RadioPlayer); }, 1, "Channel b", Player::RadioPlayer, true},
        {"the same channel renamed", [] { model().setNowPlaying(channel("b", "Renamed"), Player::RadioPlayer); }, 1, "Renamed", Player::RadioPlayer, true},
        {"paused", [] { model().setPlaying(false); }, 1, "Renamed", Player::RadioPlayer, false},
        {"closed", [] { model().clearNowPlaying(); }, 1, "", Player::None, false},
        {"closed again", [] { model().clearNowPlaying(); }, 0, "", Player::None, false},
    };
    int heard = 0;
    // The token has to be kept for the whole loop, because the observation ends with it.
    auto token = model().observe([&] { ++heard; });
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        heard = 0;
        step.write();
        EXPECT_EQ(heard, step.heard);
        EXPECT_EQ(model().nowPlaying() ? model().nowPlaying()->channelName : "", step.nowPlaying);
        EXPECT_EQ(model().player(), step.player);
        EXPECT_EQ(model().isPlaying(), step.playing);
    }
    // The last rows left the model empty, so a channel is set again. Identity goes by id alone: c
    // under another name still counts as now playing, though the same rename would be announced as
    // a change.
    model().setNowPlaying(channel("c"), Player::MiniBar);
    EXPECT_TRUE(model().isNowPlaying(channel("c", "another name, same id")));
    EXPECT_FALSE(model().isNowPlaying(channel("d")));
}

TEST_F(AudioPlaybackModelTest, AnObserverHearsNothingOnceItsTokenGoes)
{
    int first = 0;
    int second = 0;
    auto firstToken = model().observe([&] { ++first; });
    {
        // The inner block ends this token's life by scope, while firstToken further down is ended
        // by an explicit reset. Both ways have to stop the calls.
        auto secondToken = model().observe([&] { ++second; });
        model().setPlaying(true);
        EXPECT_EQ(first, 1);
        EXPECT_EQ(second, 1);
    }
    model().setPlaying(false);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 1) << "a token that went ends its observation";
    firstToken.reset();
    model().setNowPlaying(channel("a"), Player::MiniBar);
    EXPECT_EQ(first, 2) << "a reset token ends its observation";

    // An observer that drops another's token during a change: the dropped
    // one is not called for it.
    kit::ObserverToken later;
    // The dropper is registered first and captures the still empty token by reference, so it can
    // drop the later observer in the middle of a change. Registering them the other way round
    // would test something else.
    int laterHeard = 0;
    auto dropper = model().observe([&] { later.reset(); });
    later = model().observe([&] { ++laterHeard; });
    // Channel a, set above, makes this clear a real change. On an empty model nobody would be
    // called, and the zero below would prove nothing.
    model().clearNowPlaying();
    EXPECT_EQ(laterHeard, 0);
}

// Play and pause from the bar and from the full player's controls reach the
// other through the model, also while the bar hears nothing of the player
// itself (as while it is hidden under the full player).
TEST_F(AudioPlaybackModelTest, TheMiniBarAndTheFullPlayerAgreeOnPlayAndPause)
{
    for (auto profile : {kit::DeviceProfile::phone(), kit::DeviceProfile::pad()}) {
        kit::Screen::setProfile(profile);
        resetScreenConstants();
        // Built after the profile is set, since the window takes its size from the main screen's
        // bounds.
        window = std::make_shared<kit::Window>(kit::Screen::main().bounds());
        window->makeKeyAndVisible();
        SCOPED_TRACE(kit::Screen::main().bounds().width());
        // The phone pass leaves a channel in the model, so the pad pass has to start from an empty
        // one.
        AudioPlaybackModel::reset();
        AudioPlayer::resetShared();

        // The full player's controls as its dismissal leaves them: deaf to
        // the player's notices.
        auto controls = std::make_shared<AudioControlPlayerView>();
        controls->removeAudioObservers();
        window->addSubview(controls);
        auto bar = std::make_shared<AudioMiniPlayerView>();
        window->addSubview(bar);
        // Gives the name of the image a button shows now, or an empty string if it has none, so a
        // missing picture fails the comparison instead of crashing.
        auto picture = [](const std::shared_ptr<kit::Button>& button) {
            auto image = button->currentImage();
            return image ? image->name() : std::string();
        };

        RadioItem item = channel("tone");
        // A five second tone on disk replaces the web address from channel(), so playing needs no
        // server.
        item.channelUrl = "file://" + kit::testing::makeTone("model.wav", 5, 440, 8000);
        bar->setChannelItems(item, {item}, 0);
        bar->playChannelItem(item);
        ASSERT_TRUE(runUntilDone([] { return AudioPlayer::shared().isPlaying(); }));
        // The player may already be playing while the button still waits for its notice; this
        // short run lets the picture catch up.
        runFor(0.1);
        EXPECT_EQ(model().player(), Player::MiniBar);
        EXPECT_EQ(picture(bar->btnPlay()), "ic_pause");

        // The bar's own notices are off: only the model tells it.
        bar->removeAudioObservers();
        // Three taps follow: pause from the controls, play from the bar, pause from the bar. After
        // the first two the player, the model and both pictures are compared, so a view that
        // changes just its own button is caught.
        ASSERT_TRUE(kit::testing::tap(*controls->btnPlay));
        runFor(0.1);
        EXPECT_FALSE(AudioPlayer::shared().isPlaying());
        EXPECT_FALSE(model().isPlaying());
        EXPECT_EQ(picture(controls->btnPlay), "ic_play");
        EXPECT_EQ(picture(bar->btnPlay()), "ic_play") << "the bar follows the full player's pause";

        ASSERT_TRUE(kit::testing::tap(*bar->btnPlay()));
        runFor(0.1);
        EXPECT_TRUE(AudioPlayer::shared().isPlaying());
        EXPECT_TRUE(model().isPlaying()) << "the bar's play is the one the players resume";
        EXPECT_EQ(picture(bar->btnPlay()), "ic_pause");
        EXPECT_EQ(picture(controls->btnPlay), "ic_pause") << "the full player follows the bar's play";

        ASSERT_TRUE(kit::testing::tap(*bar->btnPlay()));
        runFor(0.1);
        EXPECT_FALSE(model().isPlaying());
        EXPECT_EQ(picture(controls->btnPlay), "ic_play") << "the full player follows the bar's pause";

        // Both views leave the old window and the player is dropped before the next pass builds
        // another window.
        bar->removeFromSuperview();
        controls->removeFromSuperview();
        AudioPlayer::resetShared();
    }
}

} // namespace
