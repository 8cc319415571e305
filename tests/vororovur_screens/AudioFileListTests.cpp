// The audio-file list both its screens show (the audio files list and the
// track chooser): a tap on a row's play button previews that file alone
// through the shared player, the row marked and the file playing once the
// player has it ready; a tap on another row moves the preview there, a
// second tap pauses it, the end of the file unmarks the row, and the screen
// going stops the preview.
#include "AudioToolsTestSupport.h"

#include "Recording/RecordListVC.h"
#include "Video/PlayerViewController.h"
#include "Video/VideoPlayer.h"
#include "VorOrovur/AudioListViewController.h"
#include "kit/testing/ui/ScreenDriver.h"

#include <functional>

namespace {

class AudioFileListTest : public AudioToolsTest {
public:
    void SetUp() override
    {
        AudioToolsTest::SetUp();
        CMSConfig::settings().isEnableWidgets = true; // the first source is chosen
        PlaylistItem records;
        records.title = "record";
        records.key = "record";
        records.type = "record";
        CMSConfig::settings().chooseAudioTrackItems = PlaylistItems { records };
        for (const auto& [title, seconds] : { std::pair { "Short", 0.5 }, std::pair { "Long", 5.0 } }) {
            runFor(1.0); // each a second newer than the last
            QelCoreDataModel::shared().addMediaItem(toneItem(title, seconds));
        }
    }

    struct Shown {
        std::shared_ptr<kit::TableView> table;
        std::function<std::optional<MediaItem>()> playing;
        std::function<void()> leave;
    };

    Shown openRecordList()
    {
        auto list = RecordListVC::instantiate();
        pushOnStack(list);
        return { list->tblData(), [list] { return list->playingMediaItem(); },
            [this] { navigation->push(std::make_shared<kit::ViewController>(), false); } };
    }
    Shown openChooser()
    {
        show(std::make_shared<kit::ViewController>());
        auto chooser = AudioListViewController::instantiate();
        window->rootViewController()->present(chooser, false);
        runFor(0.5);
        return { chooser->tblData(), [chooser] { return chooser->playingMediaItem(); },
            [chooser] { chooser->didClickBack(); } };
    }

    std::shared_ptr<kit::Button> playButton(kit::TableView& table, int row)
    {
        window->layoutIfNeeded();
        auto cell = std::dynamic_pointer_cast<AudioRecordItemViewCell>(table.cellForRow(kit::IndexPath::forRow(row, 0)));
        return cell ? cell->btnPlay.lock() : nullptr;
    }
    // The rows whose play button shows the pause mark.
    std::vector<int> marked(kit::TableView& table)
    {
        std::vector<int> rows;
        for (int row = 0; row < table.numberOfRows(0); ++row)
            if (auto play = playButton(table, row); play && play->tag() == 1)
                rows.push_back(row);
        return rows;
    }
};

TEST_F(AudioFileListTest, APlayTapPreviewsOneFileUntilItEndsOrTheScreenGoes)
{
    struct Case {
        const char* screen;
        Shown (AudioFileListTest::*open)();
        const char* playEvent;
    };
    const Case cases[] = {
        { "audio files list", &AudioFileListTest::openRecordList, "record-list-play-item" },
        { "track chooser", &AudioFileListTest::openChooser, "audio-list-play-item" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        AudioPlayer::resetShared();
        auto shown = (this->*c.open)();
        ASSERT_TRUE(shown.table);
        ASSERT_EQ(shown.table->numberOfRows(0), 2) << "newest first: Long, Short";
        auto& table = *shown.table;
        const size_t playsBefore = logged(c.playEvent);

        // Long, then Short: one preview at a time, on the row last tapped.
        ASSERT_TRUE(playButton(table, 0));
        EXPECT_TRUE(kit::testing::tap(*playButton(table, 0)));
        EXPECT_EQ(marked(table), (std::vector<int> { 0 }));
        EXPECT_TRUE(kit::testing::tap(*playButton(table, 1)));
        EXPECT_EQ(marked(table), (std::vector<int> { 1 }));
        ASSERT_TRUE(shown.playing());
        EXPECT_EQ(shown.playing()->title, "Short");
        EXPECT_EQ(logged(c.playEvent), playsBefore + 2);
        ASSERT_TRUE(runUntilDone([] {
            const auto& item = AudioPlayer::shared().playerItem;
            return item && item->status() == kit::PlayerItem::Status::ReadyToPlay && AudioPlayer::shared().isPlaying();
        })) << "played once ready, the screen in front";

        // The short file ends: its row is unmarked.
        for (int step = 0; step < 20 && shown.playing(); ++step)
            runFor(0.25);
        EXPECT_FALSE(shown.playing());
        EXPECT_TRUE(marked(table).empty());

        // A second tap pauses.
        EXPECT_TRUE(kit::testing::tap(*playButton(table, 0)));
        EXPECT_EQ(marked(table), (std::vector<int> { 0 }));
        EXPECT_TRUE(kit::testing::tap(*playButton(table, 0)));
        EXPECT_TRUE(marked(table).empty());
        EXPECT_FALSE(shown.playing());

        // The screen goes while a file plays: the preview stops.
        EXPECT_TRUE(kit::testing::tap(*playButton(table, 0)));
        ASSERT_TRUE(runUntilDone([] { return AudioPlayer::shared().isPlaying(); }));
        shown.leave();
        runFor(0.5);
        EXPECT_FALSE(shown.playing());
        EXPECT_FALSE(AudioPlayer::shared().isPlaying());
    }
}

// A preview on the audio files list takes the sound over: a video waiting
// in its corner is closed, and one on full screen is left alone.
TEST_F(AudioFileListTest, APreviewClosesAVideoInTheCornerOnly)
{
    VideoItem video;
    video.videoId = "corner";
    video.videoTitle = "In the corner";
    for (stateOfVC before : { stateOfVC::fullScreen, stateOfVC::minimized }) {
        SCOPED_TRACE(static_cast<int>(before));
        AudioPlayer::resetShared();
        auto screen = VideoPlayer::shared()->screen();
        screen->setCurrentItem(video);
        screen->presentation().assignState(before);
        auto shown = openRecordList();
        ASSERT_TRUE(playButton(*shown.table, 0));
        EXPECT_TRUE(kit::testing::tap(*playButton(*shown.table, 0)));
        const bool closed = before == stateOfVC::minimized;
        EXPECT_EQ(VideoPlayer::shared()->state(), closed ? stateOfVC::hidden : before);
        EXPECT_EQ(VideoPlayer::shared()->currentItem().has_value(), !closed);
        shown.leave();
        runFor(0.5);
    }
}

} // namespace
