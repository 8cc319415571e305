// The joiner's chooser → tick two files → Done → Join: two files of the
// person's own, imported into the audio files, are picked in Choose Tracks
// and joined end to end. Done is where a finger reaches it with the banner
// in place; a station played meanwhile brings up the mini player, and Join
// is still where a finger reaches it; the joined file is as long as the two
// together, read back from the file itself.
#include "AppWorldTest.h"

#include "App/AppDelegate.h"
#include "App/BannerAdView.h"
#include "Audio/AudioMiniPlayerView.h"
#include "Recording/RecordListVC.h"
#include "VorOrovur/AudioJoinerViewController.h"
#include "VorOrovur/AudioListViewController.h"
#include "VorOrovur/MixAudioViewController.h"
#include "kit/base/AppPaths.h"

#include <algorithm>
#include <filesystem>

namespace {

class JoinerFlowTest : public AppWorldTest {
protected:
    // A file of the person's own, picked in the desktop's file dialog from
    // the audio files' import button.
    ::testing::AssertionResult importFile(RecordListVC& list, const std::string& sound, const std::string& name)
    {
        const auto picked = home / "Music" / name;
        std::filesystem::create_directories(picked.parent_path());
        std::filesystem::copy_file(mediaFolder() / "sounds" / (sound + ".mp3"), picked);
        chooseFiles(std::vector<std::string> { picked.string() });
        const size_t before = list.recordItems().size();
        if (auto tapped = kit::testing::tap(*list.btnImport()); !tapped)
            return tapped << " (the import button)";
        if (!settleUntil([&] { return list.recordItems().size() == before + 1; }))
            return ::testing::AssertionFailure() << name << " is not imported";
        settle(1.5); // the import's toast and the list's refresh
        return ::testing::AssertionSuccess();
    }
    double secondsOf(const MediaItem& item)
    {
        const auto media = readWrittenMedia((kit::AppPaths::documents() / item.fileName).string());
        return media.audio() ? media.audio()->seconds : 0;
    }
    bool overlaysInPlace()
    {
        auto banner = appDelegate().overlays().bannerAdViewIfMade();
        auto mini = appDelegate().audioHandOver().miniPlayerViewIfMade();
        return banner && isShown(*banner) && mini && isShown(*mini);
    }
};

TEST_P(JoinerFlowTest, TwoTicksAndDoneJoinTwoFilesEndToEnd)
{
    launch();
    auto files = std::dynamic_pointer_cast<RecordListVC>(openTab(RecordListVC::identifier));
    ASSERT_TRUE(files) << "the audio files open";
    ASSERT_TRUE(importFile(*files, "horn", "Horn.mp3"));
    ASSERT_TRUE(importFile(*files, "whistle", "Whistle.mp3"));
    std::map<std::string, double> lengths;
    for (const auto& item : files->recordItems())
        lengths[item.title] = secondsOf(item);
    ASSERT_GT(lengths["Horn.mp3"], 0.5);
    ASSERT_GT(lengths["Whistle.mp3"], 0.5);

    auto mix = std::dynamic_pointer_cast<MixAudioViewController>(openTab(MixAudioViewController::identifier));
    ASSERT_TRUE(mix) << "the joiner opens";
    ASSERT_TRUE(tapItemShowing("Add Tracks"));
    settle(1);
    auto chooser = std::dynamic_pointer_cast<AudioListViewController>(visibleScreen());
    ASSERT_TRUE(chooser) << "Choose Tracks opens";
    for (const std::string title : { "Whistle.mp3", "Horn.mp3" }) {
        const auto& rows = chooser->audioItems();
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const MediaItem& item) { return item.title == title; });
        ASSERT_NE(row, rows.end()) << title << " is listed";
        ASSERT_TRUE(kit::testing::pickRow(*chooser->tblData(), kit::IndexPath::forRow(static_cast<int>(row - rows.begin()), 0)));
        settle(0.2);
    }
    auto banner = appDelegate().overlays().bannerAdViewIfMade();
    ASSERT_TRUE(banner && isShown(*banner)) << "the banner is there";
    ASSERT_TRUE(kit::testing::tap(*chooser->btnDone())) << "Done is where a finger reaches it";
    settle(1);
    ASSERT_EQ(visibleScreen(), mix) << "Done closes Choose Tracks";
    ASSERT_EQ(mix->recordItems().size(), 2u) << "and hands both files back";
    EXPECT_EQ(mix->recordItems()[0].title, "Whistle.mp3");
    EXPECT_EQ(mix->recordItems()[1].title, "Horn.mp3");

    // A station meanwhile: its full player closes to the mini player, over the joiner.
    ASSERT_TRUE(showMiniPlayer());
    ASSERT_EQ(visibleScreen(), mix);
    ASSERT_TRUE(overlaysInPlace()) << "the banner and the mini player are there";
    ASSERT_TRUE(kit::testing::tap(*mix->btnJoin())) << "Join is where a finger reaches it";
    settle(1);
    auto joiner = std::dynamic_pointer_cast<AudioJoinerViewController>(visibleScreen());
    ASSERT_TRUE(joiner) << "the joiner opens";
    ASSERT_TRUE(settleUntil([&] { return joiner->joinedURL().has_value(); })) << "the files are joined";
    const auto joined = readWrittenMedia(joiner->joinedURL()->string());
    ASSERT_TRUE(joined.audio()) << joined.error;
    EXPECT_NEAR(joined.audio()->seconds, lengths["Horn.mp3"] + lengths["Whistle.mp3"], 0.1)
        << "the joined file is as long as the two together";
    EXPECT_TRUE(overlaysInPlace()) << "the banner and the mini player stay";
}

// The mini player comes up during the flow, as a person's station does.
INSTANTIATE_TEST_SUITE_P(Scenes, JoinerFlowTest, ::testing::ValuesIn(appScenes(PlayerOverlay::None)), appSceneName);

} // namespace
