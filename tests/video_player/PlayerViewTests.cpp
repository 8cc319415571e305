// The native player view: readiness and failure reports, stale loads, one
// end report per item end, and the failure record.
#include "PlayerTestSupport.h"

#include "../kit_media/MediaFixtures.h"

#include "kit/base/Clock.h"
#include "kit/playback/Player.h"

namespace {

using PlayerViewTest = PlayerTest;

TEST_F(PlayerViewTest, ReportsReadyForAPlayableClipAndNotForABrokenFile)
{
    // The helper returns once a ready report has come in, so the checks up to the next run see the
    // state at that moment.
    playAndWaitForReady(makeClip());
    EXPECT_EQ(readyReports, (std::vector<std::string> { "1" }));
    EXPECT_DOUBLE_EQ(controls->timeProgress()->maximumValue(), 2.0);
    // The bar's maximum is already set when the report arrives, while the label's text is read
    // only after one more turn of the loop.
    runFor(0);
    EXPECT_EQ(controls->durationLabel()->text(), "00:02");
    // The report comes before the flag: isReadyToPlay is still false here and turns true within
    // the next second.
    EXPECT_FALSE(playerView->isReadyToPlay());
    runFor(1);
    EXPECT_TRUE(playerView->isReadyToPlay());
    EXPECT_TRUE(playerView->isPlaying()) << "starts a second after it is ready";
    EXPECT_TRUE(playerView->loadingView()->isHidden());

    playAndWaitForReady(makeBrokenFile());
    // The reports pile up over both loads, so the broken file adds "0" behind the clip's "1".
    EXPECT_EQ(readyReports, (std::vector<std::string> { "1", "0" }));
    runFor(0);
    EXPECT_FALSE(container->messageView()->isHidden());
    EXPECT_TRUE(container->isForcePaused());
    EXPECT_FALSE(controller->canPlayVideo()) << "the message keeps automatic resumes off";
}

TEST_F(PlayerViewTest, ALoadOvertakenByAnotherRequestIsIgnored)
{
    // Both files are made first, so the two requests follow each other with no other work between
    // them.
    std::string broken = makeBrokenFile();
    std::string clip = makeClip();
    container->playURL(broken);
    container->playURL(clip);
    ASSERT_TRUE(waitForReadyReports(1));
    // The extra second gives the overtaken load time to show itself, as a "0" report, a message or
    // a failure record.
    runFor(1);
    EXPECT_EQ(readyReports, (std::vector<std::string> { "1" }));
    EXPECT_TRUE(container->messageView()->isHidden());
    EXPECT_EQ(playerView->asset()->url(), clip);
    EXPECT_TRUE(failureRecords().empty());
}

TEST_F(PlayerViewTest, AnEndIsReportedOncePerItemAndAgainOnlyWithRepeat)
{
    std::string clip = makeClip();
    playAndWaitForReady(clip);
    runFor(1);
    ASSERT_TRUE(playerView->isPlaying());
    ASSERT_TRUE(waitForItem());
    // Three seconds outlast the two-second clip, so its end falls inside this run.
    runFor(3);
    EXPECT_EQ(endReports, (std::vector<std::string> { clip }));

    // The same item played again to its end: refused without repeat.
    playerView->player()->seek(kit::MediaTime::zero());
    // Seeking and playing on the player itself bypasses playURL, so the item stays the same and no
    // new load clears the way for another report.
    playerView->player()->play();
    runFor(3);
    EXPECT_EQ(endReports.size(), 1u);

    controller->queue().setRepeatPlay(true);
    playerView->player()->seek(kit::MediaTime::zero());
    playerView->player()->play();
    runFor(3);
    EXPECT_EQ(endReports.size(), 2u);
}

TEST_F(PlayerViewTest, OtherPlayersItemsEndingAreNotReported)
{
    playAndWaitForReady(makeClip());
    // The 0.5 second tone ends within the one-second run below, while the two-second clip, which
    // starts a second after it is ready, cannot have ended yet. Any end report would therefore be
    // the tone's.
    auto audio = kit::Player::make(kit::PlayerItem::make(kit::testing::makeTone("tone.wav", 0.5)), kit::AudioOutput::makeNull());
    ASSERT_TRUE(runUntilDone([&] { return audio->status() == kit::Player::Status::ReadyToPlay; }));
    audio->play();
    runFor(1);
    EXPECT_TRUE(endReports.empty());
}

TEST_F(PlayerViewTest, SettingUpAgainAfterALongTimeStillReportsOneEnd)
{
    // With repeat on, a second registration would report the end twice.
    controller->queue().setRepeatPlay(true);
    playAndWaitForReady(makeClip("first.mp4"));
    // Moving the clock past setupLifetime makes the second load find the set-up expired. The first
    // clip is replaced before it can end, so just the second one's end is expected.
    clock->advance(PlayerView::setupLifetime + 60);
    std::string second = makeClip("second.mp4");
    playAndWaitForReady(second);
    runFor(1);
    ASSERT_TRUE(waitForItem());
    runFor(3);
    EXPECT_EQ(endReports, (std::vector<std::string> { second }));
}

TEST_F(PlayerViewTest, AFailureWritesOneRecordWithoutTheAddressQuery)
{
    VideoItem item;
    item.videoTitle = "Goal of the week";
    controller->setCurrentItem(item);
    // The record's note joins the title and this address, cut at the question mark, and not the
    // path of the file that fails.
    controller->setCurrentPreparePlayVideoURL("https://media.example/v.mp4?sig=SECRET&expire=1");
    playAndWaitForReady(makeBrokenFile());
    runFor(0);
    auto records = failureRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["note"], "Goal of the week # https://media.example/v.mp4");
}

TEST_F(PlayerViewTest, AnHlsStreamOnLoopbackPlays)
{
    playAndWaitForReady(serveHls());
    EXPECT_EQ(readyReports, (std::vector<std::string> { "1" }));
    // The stream's length may differ by 0.1 from the two seconds that the file clip must match
    // exactly.
    EXPECT_NEAR(controls->timeProgress()->maximumValue(), 2.0, 0.1);
}

} // namespace
