// Video flows, each to what the person gets: a score video made over a
// recorded take (the written file's sound is the take, one picture per
// slide); a camera-roll video played to its end (the next one plays); two
// stories cut from one clip (the second plays to its end and the third
// follows).
#include "AppWorldTest.h"

#include "App/AppDelegate.h"
#include "Core/QelCoreDataModel.h"
#include "Recording/AudioRecordItemViewCell.h"
#include "Recording/VoiceRecordView.h"
#include "Video/PlayerContainerView.h"
#include "Video/PlayerView.h"
#include "Video/PlayerViewController.h"
#include "VideoEditor/ChooseMatchesVC.h"
#include "VideoEditor/MakeScoreVideoVC.h"
#include "VideoEditor/MatchSlideShowVC.h"
#include "VideoEditor/PhotoItemCollectionViewCell.h"
#include "VideoEditor/VideoEditorHomeVC.h"
#include "kit/base/AppPaths.h"
#include "kit/base/Bundle.h"
#include "kit/playback/Player.h"
#include "kit/ui/CollectionView.h"
#include "Video/VideoPlayer.h"

#include <cmath>
#include <filesystem>

namespace {

class VideoFlowTest : public AppWorldTest {
protected:
    // The video player's native view and what it plays.
    std::shared_ptr<PlayerView> nativeView()
    {
        auto container = VideoPlayer::shared()->screen()->playerContainerView();
        return container ? container->playerView() : nullptr;
    }
    bool playing(const std::function<bool(const std::string& url)>& which)
    {
        return settleUntil([&] {
            auto view = nativeView();
            auto asset = view ? view->asset() : nullptr;
            return view && asset && view->isPlaying() && view->isReadyToPlay() && which(asset->url());
        });
    }
    std::string currentId() { return VideoPlayer::shared()->screen()->currentVideoId(); }

    // A take recorded on the recorder and saved; its file in Documents.
    std::filesystem::path recordTake(double seconds)
    {
        openTab("RecordViewController");
        auto panel = frontMost<VoiceRecordView>();
        EXPECT_TRUE(panel) << "the recorder shows";
        if (!panel)
            return {};
        EXPECT_TRUE(kit::testing::tap(*panel->btnRecord()));
        const auto recording = [&] { return panel->currentRecordStatus() == RecordStatus::recording; };
        // The first press may ask for the microphone; allowed, the take starts by itself.
        EXPECT_TRUE(settleUntil([&] { return recording() || kit::testing::presentedAlert(); })) << "the take starts";
        if (kit::testing::presentedAlert()) {
            EXPECT_TRUE(kit::testing::answerAlert("OK")) << "the microphone allowed";
        }
        EXPECT_TRUE(settleUntil(recording)) << "the take starts";
        // Longer than the slides' five seconds each, so the video is as long as its slides.
        settle(seconds);
        EXPECT_TRUE(kit::testing::tap(*panel->btnRecord())) << "the take stops";
        EXPECT_TRUE(answerAlertWhenShown("Save"));
        settle(1);
        for (const auto& item : QelCoreDataModel::shared().loadAllMediaItems())
            if (item && item->fileName.ends_with(".m4a"))
                return kit::AppPaths::documents() / item->fileName;
        ADD_FAILURE() << "no saved take";
        return {};
    }
};

TEST_P(VideoFlowTest, AScoreVideoMadeOverARecordedTakeHoldsTheTakeAndOnePicturePerSlide)
{
    launch();
    const auto take = recordTake(12);
    ASSERT_FALSE(take.empty());

    // The slide show, two matches chosen.
    auto slideShow = std::dynamic_pointer_cast<MatchSlideShowVC>(openTab("MatchSlideShowVC"));
    ASSERT_TRUE(slideShow) << "the slide show opens";
    ASSERT_TRUE(kit::testing::tap(*slideShow->btnAddMatches()));
    std::shared_ptr<ChooseMatchesVC> chooser;
    ASSERT_TRUE(settleUntil([&] {
        chooser = std::dynamic_pointer_cast<ChooseMatchesVC>(visibleScreen());
        return chooser && chooser->tblScore() && chooser->tblScore()->numberOfSections() > 0
            && chooser->tblScore()->numberOfRows(0) >= 2;
    })) << "the matches to choose from";
    ASSERT_TRUE(kit::testing::pickRow(*chooser->tblScore(), { 0, 0 }));
    ASSERT_TRUE(kit::testing::pickRow(*chooser->tblScore(), { 0, 1 }));
    ASSERT_TRUE(tapItemShowing("Done"));
    settle(1);
    ASSERT_TRUE(slideShow->btnNext());
    ASSERT_TRUE(kit::testing::tap(*slideShow->btnNext()));

    // The maker draws the slides; its music is the take, chosen in the track chooser.
    std::shared_ptr<MakeScoreVideoVC> maker;
    ASSERT_TRUE(settleUntil([&] {
        maker = std::dynamic_pointer_cast<MakeScoreVideoVC>(visibleScreen());
        return maker && maker->imageItems().size() == 2 && isShown(*maker->btnMoreAudio());
    })) << "the two slides are drawn";
    ASSERT_TRUE(kit::testing::tap(*maker->btnMoreAudio()));
    std::shared_ptr<AudioRecordItemViewCell> row;
    ASSERT_TRUE(settleUntil([&] {
        row = frontMost<AudioRecordItemViewCell>([&](AudioRecordItemViewCell& cell) {
            return cell.currentMediaItem() && take.filename() == cell.currentMediaItem()->fileName;
        });
        return row != nullptr;
    })) << "the take is offered";
    ASSERT_TRUE(kit::testing::tap(*row));
    ASSERT_TRUE(settleUntil([&] { return visibleScreen() == maker; })) << "the chooser closes on the chosen take";
    settle(2);
    ASSERT_TRUE(tapItemShowing("Make Video"));
    ASSERT_TRUE(settleUntil([&] { return maker->resultURL().has_value(); })) << maker->lblMessage()->text();

    // The written file: two pictures five seconds apart, and the take's sound.
    const std::string made = maker->resultURL()->string();
    const auto media = readWrittenMedia(made);
    ASSERT_TRUE(media.opened) << media.error;
    const auto frames = videoFrameTimes(made);
    ASSERT_EQ(frames.size(), 2u) << "one picture per slide";
    EXPECT_NEAR(frames[1] - frames[0], MakeScoreVideoVC::secondsPerSlide, 0.01);
    ASSERT_TRUE(media.audio()) << "the video has sound";
    int madeRate = 0, takeRate = 0, builtInRate = 0;
    const auto madeSound = readSamples(made, &madeRate);
    const auto takeSound = readSamples(take.string(), &takeRate);
    const auto builtIn = readSamples((kit::Bundle::main().root() / "audio-demo.mp3").string(), &builtInRate);
    ASSERT_FALSE(takeSound.empty());
    ASSERT_FALSE(builtIn.empty());
    EXPECT_GT(soundCorrelation(madeSound, madeRate, takeSound, takeRate, 2), 0.9) << "the sound is the chosen take";
    EXPECT_LT(std::abs(soundCorrelation(madeSound, madeRate, builtIn, builtInRate, 2)), 0.2) << "not the built-in track";
}

TEST_P(VideoFlowTest, ACameraRollVideoPlayedToItsEndIsFollowedByTheNextOne)
{
    launch();
    auto grid = std::dynamic_pointer_cast<VideoEditorHomeVC>(openTab("VideoEditorHomeVC"));
    ASSERT_TRUE(grid) << "the camera roll opens";
    ASSERT_TRUE(settleUntil([&] { return grid->photos && grid->photos->size() >= 2; })) << "with the sample videos";
    const auto first = (*grid->photos)[0].file.filename().string();
    const auto second = (*grid->photos)[1].file.filename().string();
    auto tile = frontMost<PhotoItemCollectionViewCell>([&](PhotoItemCollectionViewCell& cell) {
        return cell.currentAsset() && cell.currentAsset()->file.filename() == first;
    });
    ASSERT_TRUE(tile);
    ASSERT_TRUE(kit::testing::tap(*tile->btnPlay()));
    ASSERT_TRUE(playing([&](const std::string& url) { return url.ends_with(first); })) << first << " plays";
    ASSERT_TRUE(playing([&](const std::string& url) { return url.ends_with(second); })) << "at its end " << second << " plays";
}

TEST_P(VideoFlowTest, TwoStoriesCutFromOneClipPlayOneAfterTheOther)
{
    launch();
    openTab("HomeViewController");
    ASSERT_TRUE(tapItemShowing("Rovers 2-1 Athletic: all the goals"));
    ASSERT_TRUE(playing([](const std::string&) { return true; }));
    const auto first = currentId();
    const auto clip = nativeView()->asset()->url();
    // The next story is cut from the same clip; it plays, and so does the one after it.
    ASSERT_TRUE(playing([&](const std::string& url) { return currentId() != first && url == clip; }))
        << "the second story plays";
    const auto second = currentId();
    EXPECT_TRUE(playing([&](const std::string&) { return currentId() != first && currentId() != second; }))
        << "after the second story " << second << " the next one plays";
}

INSTANTIATE_APP_WORLD_SCENES(VideoFlowTest);

} // namespace
