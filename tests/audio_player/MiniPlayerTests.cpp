// The audio mini bar: where it sits, what it plays, what an ended item does,
// its more menu with downloads and removals, and the lock-screen information.
#include "Audio/AudioMiniPlayerMoreMenu.h"
#include "Audio/AudioMiniPlayerView.h"
#include "Audio/AudioPlaybackModel.h"
#include "Audio/AudioPlayer.h"
#include "Audio/AudioRemoteControl.h"
#include "Audio/AudioShell.h"
#include "Audio/testing/FakeAudioShell.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/CoreDataModel.h"
#include "Core/StoreContainer.h"
#include "Core/ShellOperations.h"
#include "Core/testing/FakeShell.h"
#include "Sounds/NetworkManager.h"
#include "Views/DPArrowMenu.h"
#include "Views/DPPopOverMenuCell.h"
#include "kit/base/AppPaths.h"
#include "kit/base/Bundle.h"
#include "kit/base/UserDefaults.h"
#include "kit/cloud/Analytics.h"
#include "kit/cloud/MemoryAnalyticsSink.h"
#include "kit/image/ImageIO.h"
#include "kit/net/ImageLoader.h"
#include "kit/image/NamedImage.h"
#include "kit/net/Downloader.h"
#include "kit/playback/AudioSession.h"
#include "kit/playback/NowPlayingInfoCenter.h"
#include "kit/testing/net/LoopbackServer.h"
#include "kit/testing/ui/ScreenDriver.h"
#include "kit/testing/ui/UITest.h"
#include "kit/ui/Application.h"
#include "kit/ui/Screen.h"

#include "../kit_media/MediaFixtures.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;
using kit::testing::LoopbackServer;
using kit::testing::ScriptedReply;

// Builds an item whose fields all derive from the id, so a test can tell from any one of them
// which sound it came from. No picture address is set.
RadioItem sound(const std::string& id, const std::string& url)
{
    RadioItem item;
    item.channelID = id;
    item.channelName = "Sound " + id;
    item.channelUrl = url;
    item.frequency = "FM " + id;
    item.type = "sound";
    item.channelContent = "Content " + id;
    return item;
}

std::string readAll(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Fixture for the bar on a real window with faked shells. Shell calls that would open or hide a
// screen are logged as text in `presented`, analytics events go to a memory sink, and sounds come
// from a loopback server or from tone files. Tests drive the shared player and playback model, so
// state carries over between bars within one test unless it is cleared.
class MiniPlayerTest : public kit::testing::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        kit::Analytics::addSink(sink);
        auto& shell = FakeAudioShell::installed();
        shell.tabbarHeight = [] { return 49.0; };
        // Logged as kind, id, list size and index, so one string comparison checks the whole call.
        shell.presentRadioPlayer = [this](const RadioItem& item, const std::vector<RadioItem>& list, int index) {
            presented.push_back("radio " + item.channelID + " " + std::to_string(list.size()) + " " + std::to_string(index));
        };
        shell.presentMediaPlayer = [this](const MediaItem& item, const std::vector<MediaItem>& list, int index) {
            presented.push_back("media " + item.mediaId + " " + std::to_string(list.size()) + " " + std::to_string(index));
        };
        shell.presentAudioPlayer = [this] { presented.push_back("audio"); };
        shell.hideMiniPlayer = [this] { presented.push_back("hide"); };
        // Downloads are not faked: they go through the real network manager, so the download test
        // ends with a file on disk.
        shell.downloadSound = [](const std::string& url, AudioShell::SoundDownloaded done) {
            NetworkManager::shared().downloadSound(url, std::move(done));
        };
        // Read at each call, so a test can change videoState while something is already playing.
        FakeShell::installed().videoPlayerState = [this] { return videoState; };
        FakeShell::installed().bannerHeight = [] { return 50.0; };
        window->makeKey();
    }
    void TearDown() override
    {
        // The bar goes before the base fixture is torn down, and the phone profile is put back for
        // tests that follow one which changed it.
        bar.reset();
        kit::Screen::setProfile(kit::DeviceProfile::phone());
        UITest::TearDown();
    }

    // Replaces `bar` and adds the new one to the window. Resetting `bar` alone does not take the
    // old view off the window; a test that needs it gone calls removeFromSuperview() first.
    std::shared_ptr<AudioMiniPlayerView> makeBar()
    {
        bar = std::make_shared<AudioMiniPlayerView>();
        window->addSubview(bar);
        return bar;
    }
    std::string tone(const std::string& name, double seconds)
    {
        return kit::testing::makeTone(name, seconds, 440, 8000);
    }
    // A server that hands out a tone as a sound file.
    std::string serveTone(const std::string& path, double seconds)
    {
        ScriptedReply reply;
        reply.headers = {{"Content-Type", "audio/wav"}};
        reply.body = readAll(tone("served.wav", seconds));
        // The reply already holds the bytes, so the file can go; left in Documents, it would sit
        // among the files that tests there look at.
        fs::remove(kit::AppPaths::documents() / "served.wav");
        server.reply(path, reply);
        return server.url(path);
    }
    // Waits until the shared player has answered the last load.
    void settle()
    {
        // The spinner stops on success and on failure alike, so this wait also ends for a load
        // that fails.
        EXPECT_TRUE(runUntilDone([&] { return !bar->loadingIndicator()->isAnimating(); }));
        // The installed item opens its media on threads of its own.
        auto& player = AudioPlayer::shared().player;
        // No player at all counts as settled, and so does a failed status; only Unknown keeps
        // waiting.
        EXPECT_TRUE(runUntilDone([&] { return !player || player->status() != kit::Player::Status::Unknown; }));
        runFor(0.1);
    }
    // Gives one entry per logged event, in order. An event without a content type yields an empty
    // string, so a stray event still makes a comparison fail.
    std::vector<std::string> actions() const
    {
        std::vector<std::string> names;
        for (const auto& event : sink->events())
            names.push_back(event.parameters.value("content_type", ""));
        return names;
    }
    // Looks only at labels placed directly on the window, which is where toasts appear; labels
    // inside the bar are not seen. Tests read back() for the latest toast.
    std::vector<std::string> toasts() const
    {
        std::vector<std::string> texts;
        for (const auto& view : window->subviews())
            if (auto label = std::dynamic_pointer_cast<kit::Label>(view))
                texts.push_back(label->text());
        return texts;
    }

    std::shared_ptr<AudioMiniPlayerView> bar;
    // The item now playing gets another picture address.
    static void setCurrentPicture(const std::string& url)
    {
        auto& model = AudioPlaybackModel::shared();
        // Works on a copy and sets it back with the same player, so nothing but the picture
        // address changes. An item must be playing, since the optional is dereferenced unchecked.
        auto item = *model.nowPlaying();
        item.channelImageUrl = url;
        model.setNowPlaying(item, model.player());
    }
    // The item now playing, as the players left it.
    static const std::optional<RadioItem>& current() { return AudioPlaybackModel::shared().nowPlaying(); }
    stateOfVC videoState = stateOfVC::hidden;
    std::vector<std::string> presented;
    LoopbackServer server;
    std::shared_ptr<kit::MemoryAnalyticsSink> sink = std::make_shared<kit::MemoryAnalyticsSink>();
};

TEST_F(MiniPlayerTest, BarFrameTable)
{
    struct Row {
        kit::DeviceProfile profile;
        bool tabbar;
        bool banner;
        double y;
    };
    auto notch = kit::DeviceProfile::notchPhone();
    // 47 is the bar's own height, 50 and 49 are the banner and tab bar heights faked in SetUp. The
    // first row gives 667 - 47 - 50 - 49 = 521. The notch phone keeps space free at the bottom
    // even without a tab bar: 812 - 47 - 50 - 44 = 671.
    const Row rows[] = {
        {kit::DeviceProfile::phone(), true, true, 667 - 47 - 50 - 49},
        {kit::DeviceProfile::phone(), true, false, 667 - 47 - 49},
        {kit::DeviceProfile::phone(), false, false, 667 - 47},
        {notch, true, true, 812 - 47 - 50 - 83},
        {notch, false, true, 812 - 47 - 50 - 44},
        {kit::DeviceProfile::pad(), true, true, 1024 - 47 - 50 - 49},
        {kit::DeviceProfile::pad(), false, false, 1024 - 47},
    };
    for (const auto& row : rows) {
        kit::Screen::setProfile(row.profile);
        // The order matters: the constants are worked out again from the new profile, and only
        // then are the window and the bar made from them.
        resetScreenConstants();
        window = std::make_shared<kit::Window>(kit::Screen::main().bounds());
        window->makeKey();
        CMSConfig::settings().isEnableShowTabbar = row.tabbar;
        CMSConfig::settings().admob.isEnableBanner = row.banner;
        // Built after both settings are in place, because the frame is checked straight after
        // construction with no layout pass between.
        AudioMiniPlayerView made;
        SCOPED_TRACE(std::to_string(row.y));
        EXPECT_EQ(made.frame(), (kit::Rect {0, row.y, kit::Screen::main().bounds().width(), 47}));
    }
}

TEST_F(MiniPlayerTest, PlayChannelItemBranches)
{
    makeBar();
    std::string stream = serveTone("/stream.wav", 3);
    RadioItem online = sound("s1", stream);

    // Online: loads the stream with the spinner; the item becomes current.
    bar->setChannelItems(online, {online}, 0);
    bar->playChannelItem(online);
    EXPECT_TRUE(bar->loadingIndicator()->isAnimating());
    ASSERT_TRUE(current());
    EXPECT_EQ(current()->channelID, "s1");
    settle();
    EXPECT_TRUE(AudioPlayer::shared().isPlaying());
    // Kept to compare identity later: a reload of the same channel would install a different item
    // even if it sounded the same.
    auto item = AudioPlayer::shared().playerItem;

    // The same channel again starts nothing new.
    bar->playChannelItem(online);
    EXPECT_FALSE(bar->loadingIndicator()->isAnimating());
    runFor(0.5);
    EXPECT_EQ(AudioPlayer::shared().playerItem, item);

    // A downloaded sound plays its file from Documents, not the stream.
    tone("saved.wav", 2);
    RadioItem saved = sound("s2", server.url("/never.wav"));
    // An entry under the channel id that holds a file name is what marks a sound as downloaded.
    kit::UserDefaults::standard().setString("s2", "saved.wav");
    bar->playChannelItem(saved);
    EXPECT_FALSE(AudioPlayer::shared().isPlaying()) << "paused while the file loads";
    settle();
    // Zero requests show that the stored file was used without even trying the stream.
    EXPECT_EQ(server.requestCount("/never.wav"), 0u);
    EXPECT_NE(AudioPlayer::shared().playerItem->url().find("saved.wav"), std::string::npos);
    EXPECT_EQ(current()->channelID, "s2");

    // A local file of a media list plays by its URL.
    MediaItem file;
    file.mediaId = "m1";
    file.title = "Memo";
    file.fileName = "memo.wav";
    file.fileURL = tone("memo.wav", 4);
    bar->setMediaItems(file, {file}, 0);
    // The channel carries only the bare file name, so the bar has to take the full location from
    // the media list set just before.
    RadioItem asChannel = sound("m1", "memo.wav");
    bar->playChannelItem(asChannel);
    settle();
    EXPECT_NE(AudioPlayer::shared().playerItem->url().find("memo.wav"), std::string::npos);
    // The label comes from the loaded file: the memo tone lasts 4 seconds, hence 00:04.
    EXPECT_EQ(bar->lblDuration()->text(), "00:04");
}

TEST_F(MiniPlayerTest, AFailedLoadStopsTheSpinnerShowsAFailureAndTogglesNothing)
{
    makeBar();
    RadioItem first = sound("a", serveTone("/a.wav", 3));
    bar->setChannelItems(first, {first}, 0);
    bar->playChannelItem(first);
    settle();
    // Paused on purpose: if the failed load toggled playback, the earlier item would start again
    // and the check below would catch it.
    AudioPlayer::shared().pause();
    // The player was paused directly and not through the bar, so the button is brought in line
    // before the failing load.
    bar->updatePlayButton();

    // The server does answer, but with text, so the load fails on the content and not on the
    // connection.
    server.reply("/broken.mp3", ScriptedReply::text("no sound here"));
    RadioItem broken = sound("b", server.url("/broken.mp3"));
    bar->playChannelItem(broken);
    settle();
    EXPECT_FALSE(bar->loadingIndicator()->isAnimating());
    EXPECT_FALSE(AudioPlayer::shared().isPlaying()) << "the earlier item stays paused";
    EXPECT_FALSE(bar->showsPlaying());
    // Comparing the whole list also proves that the failure is reported just once.
    EXPECT_EQ(toasts(), std::vector<std::string> {"This audio could not be played"});
}

// Adds a way to start a list at a given place, for tests that wait for a sound to run out and then
// look at what the bar did.
class EndOfItemTest : public MiniPlayerTest {
protected:
    // A list of three sounds of one second; plays the item at `index`.
    void playListAt(size_t count, int index)
    {
        // RepeatModes calls this once per row on the same fixture, so the sounds of the row before
        // must go first.
        list.clear();
        // Files, so that the clock alone brings each to its end.
        for (size_t i = 0; i < count; ++i)
            list.push_back(sound("n" + std::to_string(i), "file://" + tone("n" + std::to_string(i) + ".wav", 1)));
        makeBar();
        bar->setChannelItems(list[static_cast<size_t>(index)], list, index);
        bar->playChannelItem(list[static_cast<size_t>(index)]);
        settle();
        ASSERT_TRUE(AudioPlayer::shared().isPlaying());
    }
    std::vector<RadioItem> list;
};

TEST_F(EndOfItemTest, RepeatModes)
{
    struct Row {
        std::optional<std::string> mode;
        size_t count;
        int index;
        stateOfVC video;
        std::string currentAfter;
        bool playingAfter;
    };
    // The mode is the stored repeat value. With "2", index 2 of 3 goes on to n0 and index 0 to n1,
    // while a single item does not loop. "1" plays n1 again, and "0" behaves like no stored value
    // at all.
    const Row rows[] = {
        {"2", 3, 2, stateOfVC::hidden, "n0", true},   // the last wraps to the first
        {"2", 3, 0, stateOfVC::hidden, "n1", true},
        {"2", 1, 0, stateOfVC::hidden, "n0", false},  // one item: rests at the start
        {"1", 3, 1, stateOfVC::hidden, "n1", true},   // the same again
        {"0", 3, 1, stateOfVC::hidden, "n1", false},
        {std::nullopt, 3, 1, stateOfVC::hidden, "n1", false},
        {"2", 3, 1, stateOfVC::minimized, "n1", false}, // a video is up: untouched
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mode.value_or("none") + " " + std::to_string(row.index));
        if (row.mode)
            kit::UserDefaults::standard().setString(AudioMiniPlayerView::repeatTypeKey, *row.mode);
        else
            kit::UserDefaults::standard().removeObject(AudioMiniPlayerView::repeatTypeKey);
        // The rows reuse the ids n0 to n2, and playing the channel that is already current starts
        // nothing, so a row could otherwise keep the player of the one before.
        AudioPlaybackModel::shared().clearNowPlaying();
        playListAt(row.count, row.index);
        // Set only after playback has begun, so the video state affects the end of the item and
        // not its start.
        videoState = row.video;
        auto ended = AudioPlayer::shared().playerItem;
        // 1.2 seconds outlast the one-second sound, yet leave a follow-up sound of the same length
        // still playing when it is checked.
        runFor(1.2);
        settle();
        EXPECT_EQ(current()->channelID, row.currentAfter);
        EXPECT_EQ(AudioPlayer::shared().isPlaying(), row.playingAfter);
        if (row.video == stateOfVC::minimized) {
            // With a video up the end is ignored: the finished item stays installed and the
            // progress text is not cleared.
            EXPECT_EQ(AudioPlayer::shared().playerItem, ended);
            EXPECT_NE(bar->lblProgress()->text(), "");
        } else if (!row.playingAfter) {
            // A list that stops is rewound, so the bar shows the start and a play button.
            EXPECT_EQ(bar->timeProgress()->value(), 0);
            EXPECT_FALSE(bar->showsPlaying());
        }
        videoState = stateOfVC::hidden;
        // Taken off the window as well as released, so the old bar is no longer on screen when the
        // next row's sound ends.
        bar->removeFromSuperview();
        bar.reset();
    }
}

TEST_F(MiniPlayerTest, MediaListsGoOnToTheNextFileAndWrap)
{
    makeBar();
    std::vector<MediaItem> files;
    for (int i = 0; i < 2; ++i) {
        MediaItem file;
        file.mediaId = "f" + std::to_string(i);
        file.title = "File " + std::to_string(i);
        file.fileName = "f" + std::to_string(i) + ".wav";
        file.fileURL = tone(file.fileName, 1);
        files.push_back(file);
    }
    bar->setMediaItems(files[1], files, 1);
    // Starts on the last of two files, so the step from index 1 wraps to 0.
    bar->playNext();
    EXPECT_EQ(bar->currentIndex(), 0);
    ASSERT_TRUE(bar->channelItem());
    // A media item is turned into a channel: its id, title and file name become channelID,
    // channelName and channelUrl.
    EXPECT_EQ(bar->channelItem()->channelID, "f0");
    EXPECT_EQ(bar->channelItem()->channelName, "File 0");
    EXPECT_EQ(bar->channelItem()->channelUrl, "f0.wav");
    settle();
    EXPECT_NE(AudioPlayer::shared().playerItem->url().find("f0.wav"), std::string::npos);
}

TEST_F(MiniPlayerTest, MoreMenuFirstRowByStateAndItsRetitling)
{
    CMSConfig::settings().isEnableDownloadAudio = true;
    struct Row {
        std::string state;
        std::string title;
        std::string image;
    };
    // Builds a new bar in the named state and returns the title and picture of its first row. The
    // other two rows are checked here because they are the same in every state.
    auto firstRow = [&](const std::string& state) {
        bar.reset();
        makeBar();
        if (state == "file") {
            MediaItem file;
            file.mediaId = "f";
            bar->setMediaItems(file, {file}, 0);
        } else if (state != "nothing") {
            RadioItem item = sound("x", serveTone("/x.wav", 2));
            // The stored entry decides the row, not the file: no x.mp3 is written here, and
            // settle() accepts whichever way the load ends.
            if (state == "downloaded")
                kit::UserDefaults::standard().setString("x", "x.mp3");
            else
                kit::UserDefaults::standard().removeObject("x");
            bar->setChannelItems(item, {item}, 0);
            bar->playChannelItem(item);
            settle();
            // The online and downloaded states share the id x, so the current item is cleared to
            // let the next state load afresh. The bar still holds its own item, from which the row
            // is made.
            AudioPlaybackModel::shared().clearNowPlaying();
        }
        auto rows = bar->moreMenu().moreRows();
        EXPECT_EQ(rows.size(), 3u);
        EXPECT_EQ(*rows[1]->title, "Full");
        EXPECT_EQ(*rows[2]->title, "Close");
        return std::make_pair(*rows[0]->title, *rows[0]->imageName);
    };
    EXPECT_EQ(firstRow("file"), std::make_pair(std::string("Play Next"), std::string("next")));
    EXPECT_EQ(firstRow("downloaded"), std::make_pair(std::string("Remove Audio"), std::string("trash")));
    EXPECT_EQ(firstRow("online"), std::make_pair(std::string("Download Audio"), std::string("save")));

    // Drops the player left by the earlier states, so that "nothing" really means no item and no
    // player.
    AudioPlayer::resetShared();
    EXPECT_EQ(firstRow("nothing"), std::make_pair(std::string("Live"), std::string("live")));
    // Building the rows must not open anything by itself.
    EXPECT_EQ(presented, std::vector<std::string> {});
    // The index is the row's place in the list: 0 is the first row, here Live, and 2 is Close.
    bar->moreMenu().handleMoreAction(0);
    EXPECT_EQ(presented, std::vector<std::string> {"audio"}) << "a Live row opens the full player";
    bar->moreMenu().handleMoreAction(2);
    EXPECT_EQ(presented.back(), "hide");
}

// Each row of the menu the bar's ⋮ opens shows its picture beside its title.
TEST_F(MiniPlayerTest, EveryMoreMenuRowShowsItsPicture)
{
    CMSConfig::settings().isEnableDownloadAudio = true;
    show(std::make_shared<kit::ViewController>());
    for (const bool file : { true, false }) {
        SCOPED_TRACE(file ? "a file" : "a stream");
        // The menu is shared, so it is made anew for each pass and cannot show rows left from the
        // one before.
        DPArrowMenu::resetShared();
        bar.reset();
        makeBar();
        if (file) {
            MediaItem item;
            item.mediaId = "f";
            bar->setMediaItems(item, { item }, 0);
        }
        bar->setHidden(false);
        // The button needs its final frame before the tap, which is aimed at where it lies on
        // screen.
        window->layoutIfNeeded();
        ASSERT_TRUE(kit::testing::tap(*bar->btnMore()));
        runFor(0.5);
        ASSERT_TRUE(DPArrowMenu::shared()->isOnScreen());
        std::vector<std::string> withoutPicture;
        int rows = 0;
        for (const auto& cell : kit::testing::findAll<DPPopOverMenuCell>(*window)) {
            // Cells that are off the window, hidden or without a model are not rows the user sees,
            // so they are not counted.
            if (!cell->window() || cell->isHidden() || !cell->viewModel())
                continue;
            ++rows;
            const auto& icon = cell->iconImageView();
            if (!icon->image() || icon->isHidden() || !icon->superview())
                withoutPicture.push_back(cell->nameLabel()->text());
        }
        // Guards the next check: with no cells found, the list of missing pictures would be empty
        // too.
        EXPECT_EQ(rows, 3);
        EXPECT_TRUE(withoutPicture.empty()) << ::testing::PrintToString(withoutPicture);
        DPArrowMenu::shared()->dismiss();
        runFor(0.5);
    }
}

TEST_F(MiniPlayerTest, DownloadStoresTheTappedSoundAndRemovalDeletesItsStoredFile)
{
    makeBar();
    RadioItem tapped = sound("dl", serveTone("/dl.wav", 2));
    bar->setChannelItems(tapped, {tapped}, 0);
    bar->playChannelItem(tapped);
    settle();
    bar->moreMenu().moreRows();

    bar->moreMenu().handleMoreAction(0);
    // The bar moves on before the download answers: the record keeps the tapped sound.
    RadioItem other = sound("other", server.url("/other.wav"));
    bar->setChannelItems(other, {other}, 0);
    // The entry appears only once the download has answered, so it serves as the signal that the
    // work is done.
    ASSERT_TRUE(runUntilDone([] { return kit::UserDefaults::standard().stringForKey("dl").has_value(); }));
    // The name is read back and not built from the id, because the test makes no assumption about
    // how stored files are named.
    std::string stored = *kit::UserDefaults::standard().stringForKey("dl");
    EXPECT_TRUE(fs::exists(kit::AppPaths::documents() / stored));
    auto records = CoreDataModel::shared().loadAudioRecordItems();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].channelID, "dl");
    EXPECT_EQ(records[0].channelName, "Sound dl");
    EXPECT_EQ(records[0].channelUrl, tapped.channelUrl);
    // The record joins type and frequency: "sound" and "FM dl" become "sound, FM dl".
    EXPECT_EQ(records[0].frequency, "sound, FM dl");
    EXPECT_EQ(records[0].channelContent, "Content dl");
    // The item the bar moved to must not be marked as downloaded in place of the tapped one.
    EXPECT_FALSE(kit::UserDefaults::standard().stringForKey("other"));
    EXPECT_EQ(actions(), std::vector<std::string> {"mini-audio-player-download"});

    bar->setChannelItems(tapped, {tapped}, 0);
    // A refresh rewrites the existing first row with a longer wording, "Remove this sound", where
    // newly built rows say "Remove Audio".
    bar->moreMenu().refreshMoreMenu();
    EXPECT_EQ(*bar->moreMenu().moreRows()[0]->title, "Remove this sound");

    // A copy whose name is not the id with ".mp3" is still the one removed.
    std::ofstream(kit::AppPaths::documents() / "dl.mp3") << "someone else's file";
    bar->moreMenu().handleMoreAction(0);
    // Only the file named by the stored entry goes; dl.mp3 was put there to show that the name is
    // not guessed from the id.
    EXPECT_FALSE(fs::exists(kit::AppPaths::documents() / stored));
    EXPECT_TRUE(fs::exists(kit::AppPaths::documents() / "dl.mp3"));
    EXPECT_TRUE(CoreDataModel::shared().loadAudioRecordItems().empty());
    EXPECT_FALSE(kit::UserDefaults::standard().stringForKey("dl"));
    // The removal retitles the row by itself; no refresh is called in between.
    EXPECT_EQ(*bar->moreMenu().moreRows()[0]->title, "Download this sound");
    EXPECT_EQ(*bar->moreMenu().moreRows()[0]->imageName, "save");
    EXPECT_EQ(toasts().back(), "Removed successful");
}

TEST_F(MiniPlayerTest, ARemovalThatFailsIsReportedAndKeepsTheRecord)
{
    makeBar();
    RadioItem item = sound("keep", serveTone("/keep.wav", 2));
    bar->setChannelItems(item, {item}, 0);
    bar->playChannelItem(item);
    settle();
    AudioRecordItem record;
    record.recordId = "keep";
    record.fileName = "keep-folder";
    CoreDataModel::shared().addAudioRecordItem(record);
    // Stored only after the sound has played from the stream; set earlier, it would have sent
    // playback to the folder. From here on the bar treats the sound as downloaded, so the call
    // below removes.
    kit::UserDefaults::standard().setString("keep", "keep-folder");
    // A folder with something inside stands where the file should be, and a plain remove refuses a
    // directory that is not empty.
    fs::create_directories(kit::AppPaths::documents() / "keep-folder" / "inside");

    bar->moreMenu().downloadOrRemoveSound();
    // Record and entry both survive, so the sound still counts as downloaded and the removal can
    // be tried again.
    EXPECT_EQ(CoreDataModel::shared().loadAudioRecordItems().size(), 1u);
    EXPECT_TRUE(kit::UserDefaults::standard().stringForKey("keep"));
    EXPECT_EQ(toasts().back(), "Removing the audio failed");
}

TEST_F(MiniPlayerTest, NowPlayingShowsTheChannelWithItsPictureOrTheAppIcon)
{
    // Needed for the lock screen to be filled at all; the test without this setting expects it to
    // stay empty.
    CMSConfig::settings().isEnablePlayInBackground = true;
    makeBar();
    RadioItem item = sound("np", serveTone("/np.wav", 2));
    bar->setChannelItems(item, {item}, 0);
    bar->playChannelItem(item);
    settle();
    auto info = kit::NowPlayingInfoCenter::defaultCenter().nowPlayingInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->title, "Sound np");
    EXPECT_EQ(info->artist, "FM np");
    // The tone is 2 seconds long, but a channel is presented without a length or an elapsed time.
    EXPECT_EQ(info->duration, 0.0);
    EXPECT_FALSE(info->elapsedPlaybackTime);
    ASSERT_TRUE(info->artwork);
    // The item has no picture address, so the app's bundled icon is used.
    EXPECT_EQ(info->artwork->name(), "launchicon");
    EXPECT_EQ(kit::AudioSession::shared().category(), kit::AudioSession::Category::Playback);
    EXPECT_TRUE(kit::Application::shared().isReceivingRemoteControlEvents());

    // A picture from the channel's address.
    kit::ImageLoader::setDecoder([](const std::string& bytes, double scale) { return kit::decodeImage(bytes, scale); });
    ScriptedReply picture;
    picture.headers = {{"Content-Type", "image/png"}};
    // Real PNG bytes, so that the decoder set above succeeds on them.
    picture.body = readAll(kit::Bundle::main().path("launchicon", "png").value());
    server.reply("/art.png", picture);
    setCurrentPicture(server.url("/art.png"));
    bar->updateNowPlaying();
    // A bundled picture carries its name and a decoded one has none. The pixels are the same here,
    // so the empty name is the only sign that the download replaced the icon.
    ASSERT_TRUE(runUntilDone([] { return kit::NowPlayingInfoCenter::defaultCenter().nowPlayingInfo()->artwork->name().empty(); }))
        << server.requestCount("/art.png");
    // A picture that cannot be had leaves what is shown.
    setCurrentPicture(server.url("/missing.png"));
    // Taken before the update, so that any change made by the failed picture would show.
    auto before = kit::NowPlayingInfoCenter::defaultCenter().nowPlayingInfo();
    bar->updateNowPlaying();
    // The same picture asked for twice after it, the second time once the
    // first is back, comes back after it.
    for (int trip = 0; trip < 2; ++trip) {
        // The callback sets the marker whether or not it gets a picture, so the wait ends for a
        // missing one too.
        bool marker = false;
        auto after = kit::ImageLoader::shared().load(server.url("/missing.png"), [&](kit::ImagePtr) { marker = true; });
        ASSERT_TRUE(runUntilDone([&] { return marker; }));
    }
    EXPECT_EQ(kit::NowPlayingInfoCenter::defaultCenter().nowPlayingInfo(), before);
    // The decoder is set for the whole process, so it is cleared again for the tests that follow.
    kit::ImageLoader::setDecoder(nullptr);
}

TEST_F(MiniPlayerTest, WithoutBackgroundPlayTheLockScreenIsLeftAlone)
{
    makeBar();
    RadioItem item = sound("q", serveTone("/q.wav", 2));
    bar->setChannelItems(item, {item}, 0);
    bar->playChannelItem(item);
    settle();
    // The item has loaded by now, so the empty lock screen is due to the setting and not to a load
    // still under way.
    EXPECT_FALSE(kit::NowPlayingInfoCenter::defaultCenter().nowPlayingInfo());
    EXPECT_NE(kit::AudioSession::shared().category(), kit::AudioSession::Category::Playback);
}

TEST_F(MiniPlayerTest, RemoteControlsGoToTheVideoWhileItIsActive)
{
    std::vector<std::string> video;
    auto& shell = FakeAudioShell::installed();
    shell.resumeVideo = [&] { video.push_back("play"); };
    shell.pauseVideo = [&] { video.push_back("pause"); };
    shell.playNextVideo = [&] { video.push_back("next"); };
    // Captured by reference: changing this one flag later moves the controls from the video to the
    // audio player.
    bool active = true;
    FakeShell::installed().isVideoPlayerActive = [&] { return active; };
    auto send = [](kit::RemoteControlEvent::Subtype subtype) {
        kit::RemoteControlEvent event;
        event.subtype = subtype;
        handleAudioRemoteControl(&event);
    };
    for (auto subtype : {kit::RemoteControlEvent::Play, kit::RemoteControlEvent::Pause,
             kit::RemoteControlEvent::NextTrack, kit::RemoteControlEvent::PreviousTrack})
        send(subtype);
    // Four events give three entries, as the previous-track control does nothing for a video.
    EXPECT_EQ(video, (std::vector<std::string> {"play", "pause", "next"}));

    active = false;
    makeBar();
    RadioItem item = sound("r", serveTone("/r.wav", 3));
    bar->setChannelItems(item, {item}, 0);
    bar->playChannelItem(item);
    settle();
    send(kit::RemoteControlEvent::Pause);
    EXPECT_FALSE(AudioPlayer::shared().isPlaying());
    send(kit::RemoteControlEvent::Play);
    EXPECT_TRUE(AudioPlayer::shared().isPlaying());
    send(kit::RemoteControlEvent::NextTrack);
    // A null event must be accepted and ignored.
    handleAudioRemoteControl(nullptr);
    // Still the three entries from before, so none of the later events reached the video.
    EXPECT_EQ(video.size(), 3u);
}

// The bar's play button shows what the player does: after a media-key pause
// and play, and after a sound ends on its own.
TEST_F(MiniPlayerTest, ThePlayButtonFollowsThePlayerAfterAMediaKeyAndAnEnd)
{
    FakeShell::installed().isVideoPlayerActive = [] { return false; };
    // Returns the name of the button's current picture, or an empty string without one. It reads
    // the fixture's `bar` at each call, so it also works for the second bar made below.
    auto buttonPicture = [&] {
        auto image = bar->btnPlay()->currentImage();
        return image ? image->name() : std::string();
    };
    auto send = [](kit::RemoteControlEvent::Subtype subtype) {
        kit::RemoteControlEvent event;
        event.subtype = subtype;
        handleAudioRemoteControl(&event);
    };
    // Without a stored repeat mode the sound rests when it ends; a repeat would turn the button
    // back to pause.
    kit::UserDefaults::standard().removeObject(AudioMiniPlayerView::repeatTypeKey);
    makeBar();
    RadioItem item = sound("r", "file://" + tone("three.wav", 3));
    bar->setChannelItems(item, {item}, 0);
    bar->playChannelItem(item);
    settle();
    ASSERT_TRUE(AudioPlayer::shared().isPlaying());
    EXPECT_EQ(buttonPicture(), "ic_pause");

    send(kit::RemoteControlEvent::Pause);
    // The test never asks the bar to update its button, so it gives the bar time to follow the
    // player on its own.
    runFor(0.3);
    EXPECT_FALSE(AudioPlayer::shared().isPlaying());
    EXPECT_EQ(buttonPicture(), "ic_play") << "paused by a media key";
    send(kit::RemoteControlEvent::Play);
    runFor(0.3);
    EXPECT_EQ(buttonPicture(), "ic_pause") << "played by a media key";

    bar->removeFromSuperview();
    bar.reset();
    // The second half starts with no current item, so the short sound is loaded as a new one.
    AudioPlaybackModel::shared().clearNowPlaying();
    makeBar();
    RadioItem shortSound = sound("one", "file://" + tone("one.wav", 1));
    bar->setChannelItems(shortSound, {shortSound}, 0);
    bar->playChannelItem(shortSound);
    settle();
    ASSERT_TRUE(AudioPlayer::shared().isPlaying());
    // Half a second longer than the sound, which therefore ends by itself with no pause sent.
    runFor(1.5);
    EXPECT_FALSE(AudioPlayer::shared().isPlaying());
    // Progress is back at the start while the duration stays, so the sound can be played again.
    EXPECT_EQ(bar->lblProgress()->text(), "00:00");
    EXPECT_EQ(bar->lblDuration()->text(), "00:01");
    EXPECT_EQ(buttonPicture(), "ic_play") << "the sound has ended";
}

} // namespace
