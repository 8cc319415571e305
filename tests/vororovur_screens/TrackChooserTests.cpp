// The track chooser: multiple choice in tap order with priority 100 and the
// duration read from its text, single choice posting the item unchanged,
// Done and Back, and in-place preview marking.
#include "AudioToolsTestSupport.h"

#include "Core/CoreDataModel.h"
#include "VorOrovur/AudioListViewController.h"
#include "VorOrovur/MediaItemJson.h"
#include "kit/base/NotificationCenter.h"

namespace {

// Opens the chooser, taps rows by title, and checks the lists it posts through the notification
// center and whether it closes. Set-up stores one track per source: "A" as a download whose length
// is only text, and "B" as a recording with a duration of 7. The chooser lists one source at a
// time, so a test switches segment before tapping a title from the other one. Posting and closing
// are checked after half a second of running, and posts pile up over a whole test, even when it
// opens the chooser twice.
class TrackChooserTest : public AudioToolsTest {
protected:
    void SetUp() override
    {
        AudioToolsTest::SetUp();
        // Each notice adds exactly one list, so posts.size() counts notices. An object that does
        // not parse adds an empty list instead of being skipped, so a stray post still breaks the
        // counts.
        observer = kit::NotificationCenter::defaultCenter().addObserver(AudioListViewController::chosenNotification,
            [this](const kit::Notification& note) { posts.push_back(mediaItemsFromJson(note.object).value_or(std::vector<MediaItem> {})); });
        CMSConfig::settings().isEnableWidgets = true;
        // A downloaded file carries its length only as text.
        AudioRecordItem download;
        download.recordId = "dl-a";
        download.recordName = "A";
        // Only the file name is taken from the tone item; no numeric length reaches the record.
        download.fileName = toneItem("A", 0.5).fileName;
        // The length text travels in topicId. It comes back as durationText "01:05", and multiple
        // choice turns it into 1 × 60 + 5 = 65 seconds.
        download.topicId = "01:05";
        CoreDataModel::shared().addAudioRecordItem(download);
        QelCoreDataModel::shared().addMediaItem(toneItem("B", 0.5, 7));
        // The record source comes first and is the one the chooser opens on, so tests reach "B"
        // without switching.
        CMSConfig::settings().chooseAudioTrackItems = PlaylistItems { source("record"), source("download") };
    }
    static PlaylistItem source(const std::string& type)
    {
        PlaylistItem item;
        item.title = type;
        item.key = type;
        item.type = type;
        return item;
    }
    // Lays out the window and the chooser first, so the table has its cells. The result is null
    // when the row has no cell of this class, so tests assert it before use.
    std::shared_ptr<AudioRecordItemViewCell> cell(int row)
    {
        window->layoutIfNeeded();
        chooser->view()->layoutIfNeeded();
        return std::dynamic_pointer_cast<AudioRecordItemViewCell>(chooser->tblData()->cellForRow(kit::IndexPath::forRow(row, 0)));
    }
    // Sets a fresh root each time, so one test can present twice. The choice mode is set before
    // the chooser is presented.
    void present(bool multiple)
    {
        show(std::make_shared<kit::ViewController>());
        chooser = AudioListViewController::instantiate();
        chooser->isChooseMultiple = multiple;
        window->rootViewController()->present(chooser, false);
        runFor(0.5);
    }
    // Calls the row handler directly, without a touch. Only the rows of the current source are
    // searched, and FAIL leaves just this helper: the test itself runs on after a missing title.
    void tap(const std::string& title)
    {
        for (size_t row = 0; row < chooser->audioItems().size(); ++row)
            if (chooser->audioItems()[row].title == title) {
                chooser->didSelectRow(*chooser->tblData(), kit::IndexPath::forRow(static_cast<int>(row), 0));
                return;
            }
        FAIL() << "no row " << title;
    }
    std::vector<std::string> chosen() const
    {
        std::vector<std::string> titles;
        for (const auto& item : chooser->selectedItems())
            titles.push_back(item.title);
        return titles;
    }
    // The chooser is the only thing presented on the root, so nothing presented means it has
    // closed.
    bool dismissed() const { return !window->rootViewController()->presentedViewController(); }

    std::shared_ptr<AudioListViewController> chooser;
    kit::ObserverToken observer;
    std::vector<std::vector<MediaItem>> posts;
};

} // namespace

TEST_F(TrackChooserTest, MultipleChoiceKeepsTheTapOrder)
{
    present(true);
    EXPECT_EQ(chooser->headerView()->lblHeaderTitle()->text(), "Choose Tracks");
    EXPECT_DOUBLE_EQ(chooser->segmentHeigth(), 40);
    ASSERT_EQ(chooser->audioItems().size(), 1u);
    tap("B");
    // The selection must outlive a change of source: "B" stays chosen while the list shows
    // downloads.
    chooser->didSelectedSegmentItemWithItem(source("download"));
    tap("A");
    EXPECT_EQ(chosen(), (std::vector<std::string> { "B", "A" }));
    EXPECT_FALSE(chooser->btnDone()->isHidden());
    tap("A"); // a second tap takes it out
    chooser->didSelectedSegmentItemWithItem(source("record"));
    ASSERT_TRUE(cell(0));
    EXPECT_TRUE(cell(0)->isChooseMode);
    EXPECT_EQ(cell(0)->btnMore.lock()->tag(), 1) << "back on its source, a chosen row shows checked";
    // "B" is the last one chosen, so taking it out empties the selection and hides Done again.
    tap("B");
    EXPECT_TRUE(chooser->selectedItems().empty());
    EXPECT_TRUE(chooser->btnDone()->isHidden());
    tap("B");
    chooser->didSelectedSegmentItemWithItem(source("download"));
    tap("A");

    chooser->btnDone_Clicked();
    runFor(0.5);
    // Two tracks go out in one notice, not one notice each; the size checks also guard the
    // indexing below.
    ASSERT_EQ(posts.size(), 1u);
    ASSERT_EQ(posts[0].size(), 2u);
    EXPECT_EQ(posts[0][0].title, "B");
    EXPECT_EQ(posts[0][1].title, "A");
    EXPECT_EQ(posts[0][0].priority, 100);
    // "B" already has a numeric duration, so it is kept.
    EXPECT_EQ(posts[0][0].duration, 7);
    EXPECT_EQ(posts[0][1].duration, 65) << "read from its duration text";
    EXPECT_TRUE(dismissed());
}

TEST_F(TrackChooserTest, SingleChoicePostsTheItemAsItIs)
{
    present(false);
    chooser->didSelectedSegmentItemWithItem(source("download"));
    // No Done here: the tap alone posts and closes.
    tap("A");
    runFor(0.5);
    ASSERT_EQ(posts.size(), 1u);
    ASSERT_EQ(posts[0].size(), 1u);
    EXPECT_EQ(posts[0][0].title, "A");
    // The same track gets priority 100 in multiple choice; here it keeps its own.
    EXPECT_EQ(posts[0][0].priority, 1);
    EXPECT_FALSE(posts[0][0].duration) << "unchanged: no duration read from the text";
    EXPECT_EQ(posts[0][0].durationText, "01:05");
    EXPECT_EQ(posts[0][0].fileName, "A.m4a");
    EXPECT_TRUE(dismissed());
}

TEST_F(TrackChooserTest, DoneWithNothingAndBackPostNothing)
{
    present(true);
    chooser->btnDone_Clicked();
    runFor(0.5);
    EXPECT_TRUE(dismissed());
    present(true);
    tap("B");
    // Back drops a choice already made. The check on posts at the end covers both rounds, the
    // empty Done and this one.
    chooser->didClickBack();
    runFor(0.5);
    EXPECT_TRUE(dismissed());
    EXPECT_TRUE(posts.empty());
}

TEST_F(TrackChooserTest, PreviewMarksOneRow)
{
    QelCoreDataModel::shared().addMediaItem(toneItem("C", 0.5));
    present(true);
    ASSERT_EQ(chooser->audioItems().size(), 2u);
    // The names expect the newest item first, but the checks below go by position: the item in row
    // 1 is played last, whichever it is.
    const auto c = chooser->audioItems()[0];
    const auto b = chooser->audioItems()[1];
    chooser->didClickedPlay(c, true);
    // The second play starts with no pause of the first, so the mark has to move from row 0 to row
    // 1 by itself.
    chooser->didClickedPlay(b, true);
    ASSERT_TRUE(cell(0) && cell(1));
    EXPECT_EQ(cell(0)->btnPlay.lock()->tag(), 0);
    EXPECT_EQ(cell(1)->btnPlay.lock()->tag(), 1);
    // The player gets its item some time after the tap, so wait for it before asking whether it
    // plays.
    ASSERT_TRUE(runUntilDone([] { return AudioPlayer::shared().playerItem != nullptr; }));
    runFor(0.2);
    EXPECT_TRUE(AudioPlayer::shared().isPlaying()) << "the ready notice plays while the chooser is on top";
    chooser->didClickedPlay(b, false);
    EXPECT_FALSE(chooser->playingMediaItem());
    EXPECT_EQ(logged("audio-list-play-item"), 2u);
    // Only the explicit pause counts; moving from one row to the other logs none.
    EXPECT_EQ(logged("audio-list-pause-item"), 1u);
}

// The round check at a row's end is what a person taps to choose: in single
// choice it chooses the row and closes, handing the track over; in multiple
// choice it ticks the row and Done shows, and Done hands the ticked rows over.
TEST_F(TrackChooserTest, TheRowsCheckChoosesAsTheRowDoes)
{
    present(false);
    auto single = cell(0);
    ASSERT_TRUE(single);
    // A real tap on the button, unlike the helper above, so it also proves that the check can be
    // hit.
    EXPECT_TRUE(kit::testing::tap(*single->btnMore.lock()));
    runFor(0.5);
    ASSERT_EQ(posts.size(), 1u) << "the check chose the track";
    ASSERT_EQ(posts[0].size(), 1u);
    EXPECT_EQ(posts[0][0].title, "B");
    EXPECT_TRUE(dismissed());

    present(true);
    ASSERT_TRUE(cell(0));
    EXPECT_TRUE(kit::testing::tap(*cell(0)->btnMore.lock()));
    runFor(0.1);
    EXPECT_EQ(chosen(), (std::vector<std::string> { "B" }));
    EXPECT_EQ(cell(0)->btnMore.lock()->tag(), 1) << "the row shows checked";
    ASSERT_FALSE(chooser->btnDone()->isHidden());
    EXPECT_TRUE(kit::testing::tap(*chooser->btnDone()));
    runFor(0.5);
    // The first round's post is still in the list, so this round's is at index 1.
    ASSERT_EQ(posts.size(), 2u);
    ASSERT_EQ(posts[1].size(), 1u);
    EXPECT_EQ(posts[1][0].title, "B");
    EXPECT_TRUE(dismissed());
}
