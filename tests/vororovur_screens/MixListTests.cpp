// The mix list: tracks appended from the chooser's notice, the total with
// tracks lacking durations, moves at both ends, delete and clear, the
// preview's one-second cover from 181 seconds, import collisions, and the
// joiner opened with the list.
#include "AudioToolsTestSupport.h"
#include "Core/testing/FakeShell.h"

#include "Views/LoadingOverlay.h"
#include "VorOrovur/AudioJoinerViewController.h"
#include "VorOrovur/AudioListViewController.h"
#include "VorOrovur/MediaItemJson.h"
#include "VorOrovur/MixAudioViewController.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/UserDefaults.h"

#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// Tests fill the list as the chooser does, by posting its notification through add(), then act on
// the rows through cell() and compare the order with titles(). The screen is already on the stack
// when a test starts, so it is there to receive the first post.
class MixListTest : public AudioToolsTest {
protected:
    void SetUp() override
    {
        AudioToolsTest::SetUp();
        mix = MixAudioViewController::instantiate();
        pushOnStack(mix);
    }
    void add(const std::vector<MediaItem>& items)
    {
        // The tracks travel as JSON in the notification, the form the chooser's choice arrives in;
        // the short run after it lets the list take them in.
        kit::NotificationCenter::defaultCenter().post(AudioListViewController::chosenNotification, mediaItemsJson(items));
        runFor(0.1);
    }
    std::vector<std::string> titles() const
    {
        std::vector<std::string> out;
        for (const auto& item : mix->recordItems())
            out.push_back(item.title);
        return out;
    }
    std::shared_ptr<AudioMixViewCell> cell(int row)
    {
        // Layout comes first so that the table has its current rows before one is looked up.
        window->layoutIfNeeded();
        auto found = std::dynamic_pointer_cast<AudioMixViewCell>(mix->tblData()->cellForRow(kit::IndexPath::forRow(row, 0)));
        // Throws because a fatal GoogleTest check cannot be used in a function that returns a
        // value, and callers use the cell without testing it.
        if (!found)
            throw std::runtime_error("no cell for row " + std::to_string(row));
        return found;
    }

    std::shared_ptr<MixAudioViewController> mix;
};

} // namespace

TEST_F(MixListTest, TracksFromTheChooserAndTheirTotal)
{
    EXPECT_EQ(mix->headerView()->lblHeaderTitle()->text(), "Audio Joiner");
    EXPECT_TRUE(mix->bottomView()->isHidden());
    EXPECT_FALSE(mix->btnAddTracks()->isHidden());

    // A payload that is not a list of tracks must leave the list empty.
    kit::NotificationCenter::defaultCenter().post(AudioListViewController::chosenNotification, kit::Json("not a list"));
    runFor(0.1);
    EXPECT_TRUE(mix->recordItems().empty());

    // Kept in a variable because the same track is added a second time below.
    auto a = toneItem("A", 0.2);
    add({ a, toneItem("B", 0.2) });
    EXPECT_EQ(titles(), (std::vector<std::string> { "A", "B" }));
    // Neither track was given a stored duration, so both count as zero even though their tones
    // last 0.2 seconds.
    EXPECT_EQ(mix->lblTotalDuration()->text(), "Total duration: 00:00");
    EXPECT_FALSE(mix->bottomView()->isHidden());
    EXPECT_FALSE(mix->btnAddTracks()->isHidden()) << "more tracks can still be added";
    EXPECT_FALSE(mix->btnImport()->isHidden());

    // The stored duration of 65 seconds is far from the 0.2-second tone, which shows that the
    // total adds up stored values and does not measure files.
    auto c = toneItem("C", 0.2, 65);
    add({ c, a });
    EXPECT_EQ(titles(), (std::vector<std::string> { "A", "B", "C", "A" })) << "no duplicate check";
    // 0 + 0 + 65 + 0 seconds gives 01:05.
    EXPECT_EQ(mix->lblTotalDuration()->text(), "Total duration: 01:05");
    // Row 2 shows "3": the label counts from one.
    EXPECT_EQ(cell(2)->lblIndex.lock()->text(), "3");
    EXPECT_EQ(cell(2)->lblDuration.lock()->text(), "01:05");
    // 3600 + 1 seconds brings in the hours part, which the shorter totals above leave out.
    EXPECT_EQ(MixAudioViewController::totalDurationText({ toneItem("D", 0.1, 3600), toneItem("E", 0.1, 1) }),
        "Total duration: 01:00:01");

    // Previewing a track highlights both of its rows.
    mix->didSelectRow(*mix->tblData(), kit::IndexPath::forRow(0, 0));
    ASSERT_TRUE(mix->audioPlayerWaveForm());
    settleWaveform(mix->audioPlayerWaveForm()->waveFromPlayerView);
    // Track A sits in rows 0 and 3. The highlight goes by the track, not by the tapped row, so
    // both light up and B stays plain.
    EXPECT_EQ(cell(0)->vContainer.lock()->backgroundColor(), MixAudioViewController::highlightRowColor());
    EXPECT_EQ(cell(3)->vContainer.lock()->backgroundColor(), MixAudioViewController::highlightRowColor());
    EXPECT_NE(cell(1)->vContainer.lock()->backgroundColor(), MixAudioViewController::highlightRowColor());
}

TEST_F(MixListTest, MovesStopAtBothEnds)
{
    add({ toneItem("A", 0.1), toneItem("B", 0.1), toneItem("C", 0.1) });
    // Up on the first row and down on the last have no neighbour to swap with and must change
    // nothing.
    cell(0)->btnUp_Clicked();
    EXPECT_EQ(titles(), (std::vector<std::string> { "A", "B", "C" }));
    cell(2)->btnDown_Clicked();
    EXPECT_EQ(titles(), (std::vector<std::string> { "A", "B", "C" }));
    cell(1)->btnUp_Clicked();
    EXPECT_EQ(titles(), (std::vector<std::string> { "B", "A", "C" }));
    // Row 1 now holds A, so moving it down swaps it with C and gives B, C, A.
    cell(1)->btnDown_Clicked();
    EXPECT_EQ(titles(), (std::vector<std::string> { "B", "C", "A" }));
    // Two each, so the blocked taps at the ends are logged just like the ones that moved a track.
    EXPECT_EQ(logged("audio-joiner-cell-up-clicked"), 2u);
    EXPECT_EQ(logged("audio-joiner-cell-down-clicked"), 2u);
    // Position 4 lies outside the three tracks, and the next call names no track at all. Both must
    // be ignored.
    mix->moveMediaItem(true, mix->recordItems()[0], 4);
    mix->moveMediaItem(true, std::nullopt, 2);
    EXPECT_EQ(titles(), (std::vector<std::string> { "B", "C", "A" }));

    // After a deletion, moves swap visible neighbours and new tracks go last.
    mix->commitEditingStyle(*mix->tblData(), kit::TableViewCellEditingStyle::Delete, kit::IndexPath::forRow(0, 0));
    // Deleting row 0 left C, A. Moving row 1 up gives A, C, and D then goes after them. Positions
    // left over from before the deletion would swap the wrong pair.
    cell(1)->btnUp_Clicked();
    add({ toneItem("D", 0.1) });
    EXPECT_EQ(titles(), (std::vector<std::string> { "A", "C", "D" }));

    mix->btnClear_Clicked();
    EXPECT_TRUE(mix->recordItems().empty());
    EXPECT_TRUE(mix->bottomView()->isHidden());
    EXPECT_FALSE(mix->btnAddTracks()->isHidden());
}

TEST_F(MixListTest, LongTracksPreviewAfterASecondsCover)
{
    // Both tones really last one second; the stored durations put them on either side of the
    // limit. 180 still previews at once, 181 waits behind the cover.
    add({ toneItem("Short", 1.0, 180), toneItem("Long", 1.0, 181) });
    mix->didSelectRow(*mix->tblData(), kit::IndexPath::forRow(0, 0));
    auto strip = mix->audioPlayerWaveForm();
    ASSERT_TRUE(strip);
    EXPECT_EQ(mix->tblData()->tableHeaderView(), strip);
    ASSERT_TRUE(strip->waveFromPlayerView);
    // Only the end of the address matters here, so the file name is searched for within it.
    EXPECT_NE(strip->waveFromPlayerView->url().find("Short.m4a"), std::string::npos);

    mix->didSelectRow(*mix->tblData(), kit::IndexPath::forRow(1, 0));
    // Right after the tap the strip still holds the former track, while the loading cover is
    // already up.
    EXPECT_NE(strip->waveFromPlayerView->url().find("Short.m4a"), std::string::npos);
    EXPECT_TRUE(LoadingOverlay::shared().viewBg && LoadingOverlay::shared().viewBg->superview());
    // 0.9 seconds is just short of the wait and the 0.2 below takes it to 1.1, so the change is
    // pinned to about one second.
    runFor(0.9);
    EXPECT_NE(strip->waveFromPlayerView->url().find("Short.m4a"), std::string::npos);
    runFor(0.2);
    EXPECT_NE(strip->waveFromPlayerView->url().find("Long.m4a"), std::string::npos);
    EXPECT_FALSE(LoadingOverlay::shared().viewBg->superview());
    settleWaveform(strip->waveFromPlayerView);

    // Clearing drops the strip and its playback.
    mix->btnClear_Clicked();
    // The local strip still holds the view, so this checks that the screen itself has let go of
    // it.
    EXPECT_FALSE(mix->audioPlayerWaveForm());
    EXPECT_FALSE(mix->tblData()->tableHeaderView());
}

TEST_F(MixListTest, ImportsKeepTheirNameAndGoLast)
{
    const fs::path picked = home / "picked" / "song.m4a";
    fs::create_directories(picked.parent_path());
    fs::copy_file(kit::testing::makeTone("source.m4a", 1.0), picked);
    int cleared = 0;
    // Counts how often the shell is told to forget the opened file; the failed import at the end
    // must not add to it.
    FakeShell::installed().clearImportingURL = [&cleared] { ++cleared; };
    add({ toneItem("First", 0.1) });
    mix->importPickedFile({ picked.string() });
    // A short run between the two imports, so the first has taken the name "song.m4a" before the
    // second asks for it.
    runFor(0.2);
    mix->importPickedFile({ picked.string() });
    runFor(1.2);
    ASSERT_EQ(titles(), (std::vector<std::string> { "First", "song.m4a", "song.m4a" }));
    const auto& first = mix->recordItems()[1];
    const auto& second = mix->recordItems()[2];
    EXPECT_EQ(first.fileName, "song.m4a");
    EXPECT_EQ(second.fileName, second.mediaId + "-song.m4a") << "a taken name gets the media id";
    EXPECT_EQ(first.type, "imported");
    // One second, the length of the tone copied above.
    EXPECT_EQ(first.duration, 1);
    EXPECT_EQ(first.playlistId, kit::UserDefaults::standard().stringForKey("imported"));
    EXPECT_EQ(second.playlistId, first.playlistId);
    // "First" came by the notification and is not among the stored imports, so just the two picked
    // files count.
    EXPECT_EQ(QelCoreDataModel::shared().loadImportedItems().size(), 2u);
    EXPECT_TRUE(ReloadFlags::shared().isShouldReload);
    // Two imports in one list log two successes; the missing file below logs the error event
    // instead.
    EXPECT_EQ(logged("mix-imported-audio-file-success"), 2u);
    // Both pictures are waited for, so no drawing from these imports is still under way in the
    // steps that follow.
    settlePicture(first.mediaId);
    settlePicture(second.mediaId);

    mix->importPickedFile({ (home / "picked" / "missing.m4a").string() });
    runFor(0.2);
    EXPECT_TRUE(kit::testing::findByText(*window, "Can not save this file"));
    EXPECT_EQ(logged("mix-imported-save-audio-error"), 1u);
    EXPECT_EQ(cleared, 2) << "each saved import forgets the file opened into the app";
}

TEST_F(MixListTest, JoinOpensTheJoinerWithTheList)
{
    add({ toneItem("A", 0.2), toneItem("B", 0.2) });
    // B is moved to the front before joining, so the check on the first item proves that the
    // joiner gets the order on screen, not the order of adding.
    cell(0)->btnDown_Clicked();
    mix->btnJoin_Clicked();
    runFor(0.5);
    auto joiner = std::dynamic_pointer_cast<AudioJoinerViewController>(navigation->topViewController());
    ASSERT_TRUE(joiner);
    ASSERT_EQ(joiner->mediaItems.size(), 2u);
    EXPECT_EQ(joiner->mediaItems[0].title, "B");
    EXPECT_EQ(logged("btnJoin_Clicked"), 1u);
    // Lets the join finish and its waveform settle, so the test does not end in the middle of that
    // work.
    ASSERT_TRUE(runUntilDone([&] { return joiner->joinedURL().has_value(); }));
    ASSERT_TRUE(joiner->audioPlayerWaveForm());
    settleWaveform(joiner->audioPlayerWaveForm()->waveFromPlayerView);
}
