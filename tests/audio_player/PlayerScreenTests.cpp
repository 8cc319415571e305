// The full audio player screen: stepping through its list, the same item
// presented again, dismissing and closing, the file actions and the pan.
#include "Audio/AudioMiniPlayerView.h"
#include "Audio/AudioPlaybackModel.h"
#include "Audio/AudioPlayer.h"
#include "Audio/AudioPlayerViewController.h"
#include "Audio/AudioShell.h"
#include "Audio/testing/FakeAudioShell.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/CoreDataModel.h"
#include "Core/ShellOperations.h"
#include "Core/testing/FakeShell.h"
#include "Core/StoreContainer.h"
#include "Core/Utils.h"
#include "Radio/RadioModel.h"
#include "Sounds/NetworkManager.h"
#include "kit/base/AppPaths.h"
#include "kit/base/UserDefaults.h"
#include "kit/cloud/Analytics.h"
#include "kit/cloud/MemoryAnalyticsSink.h"
#include "kit/services/StoreReview.h"
#include "kit/testing/net/LoopbackServer.h"
#include "kit/testing/ui/UITest.h"
#include "kit/ui/ActivityViewController.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/draw/Drawing.h"
#include "kit/draw/Renderer.h"
#include "kit/image/ImageIO.h"
#include "kit/net/ImageLoader.h"
#include "kit/playback/NowPlayingInfoCenter.h"

#include "../kit_media/MediaFixtures.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;
using kit::testing::LoopbackServer;
using kit::testing::ScriptedReply;
using State = kit::GestureRecognizer::State;

// The id runs through the other fields, so expected texts can be read off it: "dl" gives the name
// "Sound dl" and the frequency "FM dl", and its download record then reads "sound, FM dl".
RadioItem soundItem(const std::string& id, const std::string& url)
{
    RadioItem item;
    item.channelID = id;
    item.channelName = "Sound " + id;
    item.channelUrl = url;
    item.frequency = "FM " + id;
    item.type = "sound";
    return item;
}

// The same idea for the media list: id "x" gives the title "File x" and the file name "x.wav",
// which later appear as the name and address of the channel made from it.
MediaItem file(const std::string& id)
{
    MediaItem item;
    item.mediaId = id;
    item.title = "File " + id;
    item.fileName = id + ".wav";
    return item;
}

// Binary mode keeps the bytes of sounds and pictures as they are. A file that cannot be opened
// gives an empty string, not an error.
std::string readFileText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Stands in for the app around the player. Shell requests are either logged in calls or passed on
// to the real models, so a test can check both what the screen asked for and what was stored.
class PlayerScreenTest : public kit::testing::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        kit::Analytics::addSink(sink);
        // Counts the shared player's ready notices for settle and for the tests that wait on a
        // single load. The token is a member, so the counting lasts as long as the fixture.
        readyToken = kit::NotificationCenter::defaultCenter().addObserver(
            AudioPlayer::readyToLoadAudioNotification, [this](const kit::Notification&) { ++readyCount; });
        auto& shell = FakeAudioShell::installed();
        // The screen leaves its dismissal to the shell, so the fake has to log the item and also
        // take the screen down.
        shell.dismissAudioPlayer = [this](const RadioItem& item) {
            calls.push_back("dismiss " + item.channelID);
            screen->dismiss(false);
        };
        // The bar is made when first asked for and is the same one afterwards. A test can
        // therefore read what was handed over, and a second hand-over meets what the first one
        // left.
        shell.miniPlayerView = [this] {
            if (!mini)
                mini = std::make_shared<AudioMiniPlayerView>();
            return mini;
        };
        // Favourites go to the real RadioModel, which lets a test ask it afterwards whether the
        // channel is stored.
        shell.addFavourite = [](const RadioItem& item) { return RadioModel::addFavourite(item); };
        shell.removeFavourite = [](const std::string& id) { return RadioModel::removeFavourite(id); };
        // The real download code runs here, against whatever the loopback server answers for the
        // address.
        shell.downloadSound = [](const std::string& url, AudioShell::SoundDownloaded done) {
            NetworkManager::shared().downloadSound(url, std::move(done));
        };
        // A badge of 1 for RecordListVC is logged as "badge 1 RecordListVC"; a cleared badge has
        // an empty value in the middle.
        FakeShell::installed().setTabBadge = [this](const std::optional<std::string>& value, const std::string& type) {
            calls.push_back("badge " + value.value_or("") + " " + type);
        };
        root = std::make_shared<kit::ViewController>();
        show(root);
    }
    void TearDown() override
    {
        // The screen, the bar and the root are let go while the base fixture still stands, before
        // its own teardown runs.
        screen.reset();
        mini.reset();
        root.reset();
        UITest::TearDown();
    }

    // The screen presented with a radio list, as the app's hand-over does.
    void presentRadio(const std::vector<RadioItem>& list, int index)
    {
        // Every call makes a new screen and fills it before presenting it. The index is not
        // checked, so it has to lie inside a list that is not empty.
        screen = AudioPlayerViewController::instantiateFromNib();
        screen->setChannelItems(list[static_cast<size_t>(index)], list, index);
        root->present(screen, false);
        runFor(0.1);
    }
    void presentMedia(const std::vector<MediaItem>& list, int index)
    {
        // As presentRadio, but handing over a media list; the same rule for the index holds.
        screen = AudioPlayerViewController::instantiateFromNib();
        screen->setMediaItems(list[static_cast<size_t>(index)], list, index);
        root->present(screen, false);
        runFor(0.1);
    }
    // The tone is read into the reply's body and its file then removed from the documents folder,
    // so what a test later finds there was not left by the server's setup. Returns the address to
    // play.
    std::string serveTone(const std::string& path, double seconds)
    {
        ScriptedReply reply;
        reply.headers = {{"Content-Type", "audio/wav"}};
        reply.body = readFileText(kit::testing::makeTone("served.wav", seconds, 440, 8000));
        fs::remove(kit::AppPaths::documents() / "served.wav");
        server.reply(path, reply);
        return server.url(path);
    }
    // Waits for the shared player's answer to the next load, then lets the
    // controls' delayed spinner stop.
    void settle()
    {
        // readySeen holds the notices already accounted for. After a first load the counts are 1
        // and 0, the wait ends and both become 1, so the next call waits for a newer notice.
        EXPECT_TRUE(runUntilDone([&] { return readyCount > readySeen; }));
        readySeen = readyCount;
        auto& player = AudioPlayer::shared().player;
        // The notice can come before the player knows its status. Having no player at all also
        // ends the wait.
        EXPECT_TRUE(runUntilDone([&] { return !player || player->status() != kit::Player::Status::Unknown; }));
        // Slightly longer than the two seconds the spinner keeps turning after the sound is ready.
        runFor(2.1);
    }
    // Toasts are labels placed directly on the window. They come out in subview order, so back()
    // is the one added last.
    std::vector<std::string> toasts() const
    {
        std::vector<std::string> texts;
        for (const auto& view : window->subviews())
            if (auto label = std::dynamic_pointer_cast<kit::Label>(view))
                texts.push_back(label->text());
        return texts;
    }
    // One entry for each logged event, empty where it has no content_type, so the order matches
    // the sink's and back() is the latest action.
    std::vector<std::string> actions() const
    {
        std::vector<std::string> names;
        for (const auto& event : sink->events())
            names.push_back(event.parameters.value("content_type", ""));
        return names;
    }
    // The button's own indicator is the sign of a running download that the tests wait on.
    bool downloading() const { return screen->audioControlPlayerView()->downloadIndicator->isAnimating(); }

    int readyCount = 0;
    int readySeen = 0;
    kit::ObserverToken readyToken;
    std::shared_ptr<kit::ViewController> root;
    std::shared_ptr<AudioPlayerViewController> screen;
    std::shared_ptr<AudioMiniPlayerView> mini;
    // The item now playing, as the players left it.
    static const std::optional<RadioItem>& current() { return AudioPlaybackModel::shared().nowPlaying(); }
    // Log of the shell requests in the order they came; a test that checks it twice clears it in
    // between or lists everything so far.
    std::vector<std::string> calls;
    LoopbackServer server;
    // Made with the fixture object itself, because SetUp already hands it to the analytics.
    std::shared_ptr<kit::MemoryAnalyticsSink> sink = std::make_shared<kit::MemoryAnalyticsSink>();
};

// The screen is filled three times without being presented, so just the hand-over itself is
// checked.
TEST_F(PlayerScreenTest, EachHandOverKeepsOnlyItsOwnListInUse)
{
    auto player = AudioPlayerViewController::instantiateFromNib();
    const std::vector<RadioItem> sounds { soundItem("a", "http://127.0.0.1:9/a.mp3"), soundItem("b", "http://127.0.0.1:9/b.mp3") };
    const std::vector<MediaItem> files { file("x"), file("y"), file("z") };

    // The lists differ in length and the index falls from 2 to 1 to 0, so anything left over
    // shows. A kept index of 2, for instance, would lie outside the two sounds.
    player->setMediaItems(files[2], files, 2);
    player->setChannelItems(sounds[1], sounds, 1);
    EXPECT_EQ(player->channelItem()->channelID, "b");
    EXPECT_EQ(player->radioItems().size(), 2u);
    EXPECT_EQ(player->currentIndex(), 1);
    EXPECT_FALSE(player->mediaItem()) << "a radio list drops the media item";
    EXPECT_FALSE(player->mediaItems()) << "and the media list";

    player->setMediaItems(files[0], files, 0);
    EXPECT_EQ(player->mediaItem()->mediaId, "x");
    EXPECT_EQ(player->mediaItems()->size(), 3u);
    EXPECT_EQ(player->currentIndex(), 0);
    EXPECT_FALSE(player->channelItem()) << "a media list drops the channel";
    EXPECT_TRUE(player->radioItems().empty()) << "and empties the radio list";
}

TEST_F(PlayerScreenTest, NextAndPreviousWrapAroundTheActiveList)
{
    std::vector<RadioItem> channels {soundItem("a", "a.wav"), soundItem("b", "b.wav"), soundItem("c", "c.wav")};
    std::vector<MediaItem> files {file("x"), file("y")};
    // One case: the list and starting index, the direction, then the index and item id expected
    // after one step.
    struct Row {
        std::string list; // "radio3", "radio1", "media2", "media1"
        int start;
        bool next;
        int index;
        std::string shown;
        bool remote = false; // from the lock screen's next and previous
    };
    // With three channels, next from 2 gives 0 and previous from 0 gives 2. A list of one steps
    // back onto itself in either direction, so index 0 is expected for both.
    const Row rows[] = {
        {"radio3", 2, true, 0, "a"},   // the last wraps to the first
        {"radio3", 2, true, 0, "a", true},
        {"radio3", 0, false, 2, "c", true},
        {"radio1", 0, true, 0, "a", true},
        {"radio3", 0, true, 1, "b"},
        {"radio3", 0, false, 2, "c"},  // the first wraps to the last
        {"radio3", 2, false, 1, "b"},
        {"radio1", 0, true, 0, "a"},   // one channel: nothing moves
        {"radio1", 0, false, 0, "a"},
        {"media2", 1, true, 0, "x"},
        {"media2", 0, false, 1, "y"},
        {"media1", 0, true, 0, "x"},   // one file: the same file again
        {"media1", 0, false, 0, "x"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.list + " " + std::to_string(row.start) + (row.next ? " next" : " previous")
            + (row.remote ? " remote" : ""));
        // Without this, current() could still hold the item from the row before and pass for this
        // row's result.
        AudioPlaybackModel::shared().clearNowPlaying();
        if (row.list == "radio3")
            presentRadio(channels, row.start);
        else if (row.list == "radio1")
            presentRadio({channels[0]}, 0);
        else if (row.list == "media2")
            presentMedia(files, row.start);
        else
            presentMedia({files[0]}, 0);
        // The lock screen's commands enter through the event handler, the others through the
        // methods the controls use. Both have to end on the same item.
        if (row.remote) {
            kit::RemoteControlEvent event;
            event.subtype = row.next ? kit::RemoteControlEvent::NextTrack : kit::RemoteControlEvent::PreviousTrack;
            screen->remoteControlReceived(event);
        } else if (row.next) {
            screen->didSelectedOnNext();
        } else {
            screen->didSelectedOnPrevious();
        }
        EXPECT_EQ(screen->currentIndex(), row.index);
        // This holds for the media rows too: the channel made from file x carries the id "x", so
        // one column serves both kinds of list.
        ASSERT_TRUE(screen->channelItem());
        EXPECT_EQ(screen->channelItem()->channelID, row.shown);
        ASSERT_TRUE(current());
        EXPECT_EQ(current()->channelID, row.shown);
        // Root has to be free again before the next row presents its own screen.
        screen->dismiss(false);
        runFor(0.1);
    }
    // A media item plays as a channel made from it.
    EXPECT_EQ(current()->channelName, "File x");
    // The model is cleared at the start of a row and not at its end, so the last row's file x is
    // still there to look at.
    EXPECT_EQ(current()->channelUrl, "x.wav");
    // The entry is keyed by the item's id and holds a file name, the same form a finished download
    // writes for a sound.
    EXPECT_EQ(kit::UserDefaults::standard().stringForKey("x"), "x.wav") << "played once, it counts as stored";
}

// Next, then previous: the chosen sound plays under its own title, its
// clock shows each second as it is heard though the sound began a moment
// after it was ready (a busy main queue between the notice and the play),
// and the spinner stops two seconds after it was ready.
TEST_F(PlayerScreenTest, NextThenPreviousShowsTheChosenSoundsTimeAsItPlays)
{
    // Twenty seconds each, so neither sound can end during the waits and the two and a half
    // seconds of listening below.
    const std::vector<RadioItem> sounds { soundItem("g", serveTone("/g.wav", 20)), soundItem("c", serveTone("/c.wav", 20)) };
    presentRadio(sounds, 0);
    settle();
    auto& controls = *screen->audioControlPlayerView();
    auto& audio = AudioPlayer::shared();
    ASSERT_TRUE(kit::testing::tap(*controls.btnNext));
    // Waits just for the notice and not for settle's extra two seconds. Previous is therefore
    // tapped while the stop of the spinner for sound c may still be pending.
    ASSERT_TRUE(runUntilDone([&] { return readyCount > readySeen; }));
    readySeen = readyCount;
    bool late = true;
    // Moves the clock on by 0.4 seconds inside the notice itself. std::exchange lets this happen
    // for the first notice alone, so later ones are not delayed.
    auto busy = kit::NotificationCenter::defaultCenter().addObserver(AudioPlayer::readyToLoadAudioNotification,
        [&](const kit::Notification&) {
            if (std::exchange(late, false))
                clock->advance(0.4);
        });
    ASSERT_TRUE(kit::testing::tap(*controls.btnPrevious));
    ASSERT_TRUE(runUntilDone([&] { return readyCount > readySeen; }));
    // More than four seconds have to be loaded before listening starts. The loop below hears about
    // two and a half, so loading cannot hold the sound up and blur the comparison.
    ASSERT_TRUE(runUntilDone([&] {
        auto ranges = audio.playerItem ? audio.playerItem->loadedTimeRanges() : std::vector<kit::TimeRange> {};
        return audio.player->status() == kit::Player::Status::ReadyToPlay && !ranges.empty() && ranges.back().end().seconds() > 4;
    }));
    EXPECT_EQ(screen->channelItem()->channelID, "g");
    std::vector<std::string> shown, heard;
    // 25 steps of 0.1 seconds make 2.5 seconds: enough for the clock to change more than once and
    // for the spinner's two seconds to run out before it is checked.
    for (int step = 0; step < 25; ++step) {
        runFor(0.1);
        EXPECT_EQ(audio.playerItem->url(), sounds[0].channelUrl);
        EXPECT_TRUE(audio.isPlaying());
        shown.push_back(controls.lblProgress->text());
        // The cast cuts off the fraction, so a time of 0.9999995 would read as 0 seconds. The
        // small addition makes it 1.0000005, which reads as 1.
        heard.push_back(Utils::formatDuration(static_cast<long long>(audio.player->currentTime().seconds() + 1e-6)));
    }
    EXPECT_EQ(shown, heard) << "each second shows as it is heard";
    EXPECT_FALSE(controls.loadingIndicator->isAnimating());
}

// Presents one screen twice with the same address and changes just the model's playing state in
// between, since that decides whether the sound resumes.
TEST_F(PlayerScreenTest, TheSameUrlPresentedAgainOnlyResumesWhenAudioWasMeantToPlay)
{
    RadioItem item = soundItem("s", serveTone("/s.wav", 20));
    presentRadio({item}, 0);
    settle();
    ASSERT_TRUE(AudioPlayer::shared().isPlaying());
    // Kept to compare by identity: a reload would put another item in the player even though the
    // address is the same.
    auto loaded = AudioPlayer::shared().playerItem;
    AudioPlayer::shared().pause();
    // The picture is removed by hand, so a redraw would show as an image that came back.
    screen->imvChannel()->setImage(nullptr);

    // Not meant to be playing: nothing is reloaded, redrawn or resumed.
    AudioPlaybackModel::shared().setPlaying(false);
    screen->dismiss(false);
    runFor(0.1);
    // The same screen object goes up again, not a new one from presentRadio, so it still has its
    // list and item.
    root->present(screen, false);
    runFor(0.5);
    EXPECT_EQ(AudioPlayer::shared().playerItem, loaded);
    EXPECT_FALSE(AudioPlayer::shared().isPlaying());
    EXPECT_FALSE(screen->audioControlPlayerView()->loadingIndicator->isAnimating());
    EXPECT_FALSE(screen->imvChannel()->image()) << "the picture is not redrawn";

    // Meant to be playing: the same item resumes.
    AudioPlaybackModel::shared().setPlaying(true);
    // Calls the display step directly, without a second dismissal. Playback starts again on the
    // item already loaded, as the identity check below confirms.
    screen->displayRadioData();
    EXPECT_TRUE(AudioPlayer::shared().isPlaying());
    EXPECT_EQ(AudioPlayer::shared().playerItem, loaded);
}

TEST_F(PlayerScreenTest, DismissHandsTheListToTheMiniBarAndCloseClearsEverything)
{
    std::vector<RadioItem> channels {soundItem("a", "a.wav"), soundItem("b", "b.wav")};
    // Set beforehand so that the check after the dismissal can see it removed.
    kit::UserDefaults::standard().setString(AudioPlayerViewController::hideRadioMiniPlayerKey, "1");
    presentRadio(channels, 1);
    screen->didSelectedOnDismiss();
    runFor(0.1);
    EXPECT_EQ(calls, std::vector<std::string> {"dismiss b"});
    ASSERT_TRUE(mini);
    EXPECT_EQ(mini->radioItems().size(), 2u);
    EXPECT_EQ(mini->currentIndex(), 1);
    EXPECT_EQ(mini->channelItem()->channelID, "b");
    // Listening changes hands with the list: the bar now has its observers and the full player's
    // controls have given theirs up. The play and pause test of the model begins from this state.
    EXPECT_TRUE(mini->isAddNotification());
    EXPECT_FALSE(screen->audioControlPlayerView()->isAddedNotification());
    EXPECT_FALSE(kit::UserDefaults::standard().stringForKey(AudioPlayerViewController::hideRadioMiniPlayerKey));

    // A media list goes over as a media list.
    std::vector<MediaItem> files {file("x"), file("y")};
    presentMedia(files, 1);
    screen->didSelectedOnDismiss();
    runFor(0.1);
    // This is the bar that took the radio list a moment ago, so the empty radio list below shows
    // that a hand-over also drops the other kind.
    ASSERT_TRUE(mini->mediaItems());
    EXPECT_EQ(mini->mediaItems()->size(), 2u);
    EXPECT_EQ(mini->currentIndex(), 1);
    EXPECT_TRUE(mini->radioItems().empty());

    // Close stops and forgets; the mini bar gets nothing.
    calls.clear();
    presentRadio(channels, 0);
    ASSERT_TRUE(current());
    screen->btnClose()->sendActions(kit::ControlEvent::TouchUpInside);
    runFor(0.5);
    EXPECT_FALSE(current());
    EXPECT_FALSE(screen->channelItem());
    EXPECT_TRUE(screen->radioItems().empty());
    EXPECT_FALSE(screen->mediaItems());
    EXPECT_FALSE(AudioPlayer::shared().isPlaying());
    // The screen is gone although calls stays empty: closing takes it down without asking the
    // shell to dismiss, which is where it parts from didSelectedOnDismiss.
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_EQ(calls, std::vector<std::string> {});
}

TEST_F(PlayerScreenTest, LikeAndUnlikeKeepTheMarkerAndTellTheFavouritesScreen)
{
    RadioItem item = soundItem("f", "f.wav");
    presentRadio({item}, 0);
    int posted = 0;
    auto token = kit::NotificationCenter::defaultCenter().addObserver(
        AudioPlayerViewController::updateNotiKey, [&](const kit::Notification&) { ++posted; });
    auto& like = *screen->audioControlPlayerView();
    // The same button toggles. The first press writes the "fav-" marker with the item's id and
    // stores the favourite, without a notice; the second removes both and posts one.
    like.btnLike_Clicked();
    EXPECT_EQ(kit::UserDefaults::standard().stringForKey("fav-f"), "1");
    EXPECT_TRUE(RadioModel::isFavouriteChannel("f"));
    EXPECT_EQ(posted, 0);
    like.btnLike_Clicked();
    EXPECT_FALSE(kit::UserDefaults::standard().stringForKey("fav-f"));
    EXPECT_FALSE(RadioModel::isFavouriteChannel("f"));
    EXPECT_EQ(posted, 1);

    // Shown again, the button reads the marker.
    kit::UserDefaults::standard().setString("fav-f", "1");
    screen->updateLikeButton();
    EXPECT_EQ(like.btnLike->tag(), 2);
}

TEST_F(PlayerScreenTest, ADownloadWritesRecordDefaultWaveformAndBadge)
{
    CMSConfig::settings().isEnableDownloadAudio = true;
    CMSConfig::settings().isEnableShowTabbar = true;
    CMSConfig::settings().themeStyle.highlightColor = kit::Color::rgba(1, 0, 0);
    CMSConfig::settings().themeStyle.bgColorNavigationBar = kit::Color::rgba(0, 0, 0);
    RadioItem item = soundItem("dl", serveTone("/dl.wav", 20));
    presentRadio({item}, 0);
    // A download needs an item of known length in the shared player; otherwise the button asks for
    // a rating, as a later test shows. The tone therefore has to be loaded first.
    settle();
    EXPECT_EQ(screen->audioControlPlayerView()->downloadImageName(), "cloud-download");

    screen->audioControlPlayerView()->btnDownload_Clicked();
    // Checked before the main loop runs again: the indicator starts within the press itself.
    EXPECT_TRUE(downloading());
    EXPECT_TRUE(ReloadFlags::shared().isShouldReload);
    // The entry under the sound's id marks the download as done. Its value is the file's name
    // within the documents folder, which the checks and the removal rely on.
    ASSERT_TRUE(runUntilDone([] { return kit::UserDefaults::standard().stringForKey("dl").has_value(); }));
    std::string stored = *kit::UserDefaults::standard().stringForKey("dl");
    EXPECT_TRUE(fs::exists(kit::AppPaths::documents() / stored));
    auto records = CoreDataModel::shared().loadAudioRecordItems();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].channelID, "dl");
    // The record joins the item's type and frequency, here "sound" and "FM dl", into one text.
    EXPECT_EQ(records[0].frequency, "sound, FM dl");
    EXPECT_FALSE(downloading());
    EXPECT_EQ(screen->audioControlPlayerView()->downloadImageName(), "trash");
    EXPECT_EQ(toasts().back(), "Downloaded audio successful");
    EXPECT_EQ(calls, std::vector<std::string> {"badge 1 RecordListVC"});
    EXPECT_EQ(actions().back(), "audio-player-file-downloaded");
    // The waveform is drawn off the main thread.
    ASSERT_TRUE(runUntilDone([] { return fs::exists(kit::AppPaths::documents() / "dl.png"); }));

    // Removal goes by the stored name; another file named by the id stays.
    std::ofstream(kit::AppPaths::documents() / "dl.mp3") << "someone else's file";
    // The same button that downloaded now removes, as its trash picture says.
    screen->audioControlPlayerView()->btnDownload_Clicked();
    EXPECT_FALSE(fs::exists(kit::AppPaths::documents() / stored));
    EXPECT_TRUE(fs::exists(kit::AppPaths::documents() / "dl.mp3"));
    EXPECT_FALSE(fs::exists(kit::AppPaths::documents() / "dl.png"));
    EXPECT_TRUE(CoreDataModel::shared().loadAudioRecordItems().empty());
    // With the entry gone the sound no longer counts as stored, and the button offers the download
    // again.
    EXPECT_FALSE(kit::UserDefaults::standard().stringForKey("dl"));
    EXPECT_EQ(screen->audioControlPlayerView()->downloadImageName(), "cloud-download");
    EXPECT_EQ(toasts().back(), "Removed");
    EXPECT_EQ(actions().back(), "audio-player-file-removed");
}

TEST_F(PlayerScreenTest, AFailedDownloadStopsItsIndicatorAndSaysSo)
{
    CMSConfig::settings().isEnableDownloadAudio = true;
    RadioItem item = soundItem("bad", serveTone("/bad.wav", 20));
    presentRadio({item}, 0);
    settle();
    // The sound was served properly while the player loaded it. The answer changes to 404
    // afterwards, so the download fails and not the playing.
    server.reply("/bad.wav", ScriptedReply::text("gone", 404));
    screen->didSelectedOnDownload();
    EXPECT_TRUE(downloading());
    ASSERT_TRUE(runUntilDone([&] { return !downloading(); }));
    EXPECT_EQ(toasts().back(), "Downloading the audio failed");
    // A failure leaves neither an entry nor a record behind, so the sound is not taken for a
    // stored one.
    EXPECT_FALSE(kit::UserDefaults::standard().stringForKey("bad"));
    EXPECT_TRUE(CoreDataModel::shared().loadAudioRecordItems().empty());
}

TEST_F(PlayerScreenTest, TheDownloadButtonAsksForARatingWhenThereIsNothingToDownload)
{
    CMSConfig::settings().isEnableDownloadAudio = true;
    presentMedia({file("m")}, 0);
    // A media item has its own rating action, told apart by the logged name from the one a radio
    // item without a length leads to below.
    screen->didSelectedOnDownload();
    EXPECT_EQ(actions().back(), "request-media-rating");
    // No item of known length in the shared player: a stream, or nothing.
    AudioPlayer::resetShared();
    screen->dismiss(false);
    runFor(0.1);
    presentRadio({soundItem("live", "live.mp3")}, 0);
    screen->didSelectedOnDownload();
    EXPECT_EQ(actions().back(), "request-review-rate-star");
    // One request from the media item and one from the live channel.
    EXPECT_EQ(kit::StoreReview::requests().size(), 2u);
    EXPECT_FALSE(downloading());
}

TEST_F(PlayerScreenTest, ShareBeforeADownloadAsksFirstThenShares)
{
    CMSConfig::settings().isEnableDownloadAudio = true;
    RadioItem item = soundItem("sh", serveTone("/sh.wav", 20));
    presentRadio({item}, 0);
    settle();
    // With no stored file yet, the press leads to a question; OK starts the download, and the
    // share sheet opens by itself once the file is there.
    screen->audioControlPlayerView()->btnShare_Clicked();
    runFor(0.5);
    auto alert = std::dynamic_pointer_cast<kit::AlertController>(screen->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle(), "Share this sound");
    EXPECT_EQ(alert->message(), "Please download this sound first then you can share to anywhere");
    ASSERT_EQ(alert->actions().size(), 2u);
    EXPECT_EQ(alert->actions()[1]->title(), "OK");
    alert->perform("OK");
    runFor(0.5);
    // The file comes through the server, so the moment the sheet appears is not fixed. The cast
    // gives null while something else, or nothing, is presented.
    ASSERT_TRUE(runUntilDone([&] {
        return std::dynamic_pointer_cast<kit::ActivityViewController>(screen->presentedViewController()) != nullptr;
    }));
    auto sheet = std::dynamic_pointer_cast<kit::ActivityViewController>(screen->presentedViewController());
    ASSERT_EQ(sheet->items().size(), 1u);
    EXPECT_EQ(sheet->items()[0].kind, kit::ActivityItem::Kind::File);
    // What is shared is the stored file, recognised by the name kept under the sound's id.
    EXPECT_EQ(fs::path(sheet->items()[0].text).filename(), *kit::UserDefaults::standard().stringForKey("sh"));
    EXPECT_EQ(sheet->subject, "Sound sh");
    // The pending wish to share has been used up by the time the sheet is open.
    EXPECT_FALSE(screen->isShouldShowShare());
    sheet->cancel();
    runFor(0.5);

    // With downloads off the stream itself is shared.
    CMSConfig::settings().isEnableDownloadAudio = false;
    screen->audioControlPlayerView()->btnShare_Clicked();
    runFor(0.5);
    sheet = std::dynamic_pointer_cast<kit::ActivityViewController>(screen->presentedViewController());
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->items().size(), 1u);
    EXPECT_EQ(sheet->items()[0].kind, kit::ActivityItem::Kind::URL);
    EXPECT_EQ(sheet->items()[0].text, item.channelUrl);
}

TEST_F(PlayerScreenTest, APanFartherThanTheBoundDismissesElseSpringsBack)
{
    presentRadio({soundItem("p", "p.wav")}, 0);
    auto view = screen->view();
    screen->panGestureRecognizerHandler(State::Began, {10, 100});
    // The view follows the finger down from where the pan began: 160 less 100 puts it at 60. The
    // next move, to 50, lies above the start and is ignored.
    screen->panGestureRecognizerHandler(State::Changed, {10, 160});
    EXPECT_EQ(view->frame().y(), 60);
    screen->panGestureRecognizerHandler(State::Changed, {10, 50});
    EXPECT_EQ(view->frame().y(), 60) << "an upward move leaves the frame";
    // 200 less 100 is exactly 100, which is not far enough: the view returns to 0 and the shell is
    // not asked for anything.
    screen->panGestureRecognizerHandler(State::Ended, {10, 200});
    runFor(0.4);
    EXPECT_EQ(view->frame().y(), 0);
    EXPECT_EQ(calls, std::vector<std::string> {});
    EXPECT_EQ(root->presentedViewController(), screen);

    screen->panGestureRecognizerHandler(State::Began, {10, 100});
    // One point more, 101, dismisses. No move was reported in between, so the distance is taken
    // from the start and end of the pan, not from the frame.
    screen->panGestureRecognizerHandler(State::Ended, {10, 201});
    runFor(0.5);
    EXPECT_EQ(calls, std::vector<std::string> {"dismiss p"});
    EXPECT_FALSE(root->presentedViewController());
}

// On a phone, with the window banner and the bar under it covering the
// bottom: every control lies above them, none overlaps another, and the
// elapsed time is drawn light on the dark player.
TEST_F(PlayerScreenTest, TheControlsFitAboveTheBannerApartAndTheClockIsLight)
{
    kit::installDrawing();
    for (auto profile : { kit::DeviceProfile::phone(), kit::DeviceProfile::notchPhone() }) {
        kit::Screen::setProfile(profile);
        resetScreenConstants();
        // 99 points on the plain phone, 133 on the one with a notch. It is worked out after the
        // constants are reset, so isNotchDevice answers for the profile of this pass.
        const double cover = 50 + 49 + (isNotchDevice() ? 34 : 0);
        // The cover is captured by value, because the hook outlives the variable of this pass.
        FakeShell::installed().overlayCover = [cover](const kit::View&) { return cover; };
        root = std::make_shared<kit::ViewController>();
        show(root);
        presentRadio({soundItem("live", "live.mp3")}, 0);
        window->layoutIfNeeded();
        const double windowHeight = window->bounds().height();
        SCOPED_TRACE(windowHeight);

        auto& controls = *screen->audioControlPlayerView();
        const std::vector<std::pair<std::string, std::shared_ptr<kit::Button>>> buttons = {
            { "like", controls.btnLike }, { "repeat", controls.btnRepeat }, { "previous", controls.btnPrevious },
            { "play", controls.btnPlay }, { "next", controls.btnNext }, { "shuffle", controls.btnShuffle },
            { "download", controls.btnDownload }, { "share", controls.btnShare } };
        std::vector<kit::Rect> frames;
        for (const auto& [name, button] : buttons) {
            ASSERT_TRUE(button) << name;
            // Buttons are compared in the window's coordinates, since the cover is measured up
            // from the window's bottom edge and not from the view holding them.
            auto frame = button->convert(button->bounds(), window.get());
            EXPECT_LE(frame.maxY(), windowHeight - cover) << name << " is under the banner";
            EXPECT_GE(frame.minX(), 0) << name;
            EXPECT_LE(frame.maxX(), window->bounds().width()) << name;
            EXPECT_GE(frame.width(), 44) << name;
            frames.push_back(frame);
        }
        // Starting at a + 1 compares a pair once and no button with itself: 28 pairs for the eight
        // buttons. The missing button check above keeps frames and buttons in step, so one index
        // names both.
        for (size_t a = 0; a < frames.size(); ++a)
            for (size_t b = a + 1; b < frames.size(); ++b)
                EXPECT_FALSE(frames[a].intersects(frames[b])) << buttons[a].first << " overlaps " << buttons[b].first;

        controls.lblProgress->setText("00:42");
        // Drawn at scale 1, so a point of the label's frame is one pixel of the picture and the
        // loops can use the frame directly.
        auto picture = kit::Renderer::renderView(*window, 1.0);
        ASSERT_TRUE(picture);
        auto clock = controls.lblProgress->convert(controls.lblProgress->bounds(), window.get());
        int light = 0;
        for (int y = static_cast<int>(clock.minY()); y < static_cast<int>(clock.maxY()); ++y)
            for (int x = static_cast<int>(clock.minX()); x < static_cast<int>(clock.maxX()); ++x) {
                const uint32_t pixel = picture->pixel(x, y);
                // A pixel counts when red, green and blue all lie above 0xB0, so a bright but
                // coloured one does not; the top eight bits are left out. The comparison adds 1 or
                // 0.
                light += ((pixel >> 16) & 0xFF) > 0xB0 && ((pixel >> 8) & 0xFF) > 0xB0 && (pixel & 0xFF) > 0xB0;
            }
        EXPECT_GT(light, 15) << "the elapsed time is not drawn light";
        screen->dismiss(false);
        runFor(0.1);
        screen.reset();
    }
    // The fixture's teardown does not restore the profile, so the test puts the phone back itself
    // for those that follow.
    kit::Screen::setProfile(kit::DeviceProfile::phone());
    resetScreenConstants();
}

// A channel with a picture, played in the full player while background play
// is on: once the picture has arrived, the now-playing information names
// the channel and its frequency.
TEST_F(PlayerScreenTest, ThePlayingChannelIsPublishedWithItsPicture)
{
    kit::installDrawing();
    // The image loader gets its decoder from outside; this one turns the served PNG bytes into the
    // picture the screen waits for.
    kit::ImageLoader::setDecoder([](const std::string& bytes, double scale) { return kit::decodeImage(bytes, scale); });
    CMSConfig::settings().isEnablePlayInBackground = true;
    // Emptied first, so a summary that is not empty must come from the channel presented here.
    kit::NowPlayingInfoCenter::defaultCenter().setNowPlayingInfo(std::nullopt);
    auto crest = std::make_shared<kit::Image>(8, 8);
    // 8 by 8 makes the 64 pixels, filled as whole 32-bit values with one opaque colour.
    std::fill(reinterpret_cast<uint32_t*>(crest->data()), reinterpret_cast<uint32_t*>(crest->data()) + 64, 0xFF00FF00u);
    // Written to disk and read back, because the server needs the encoded PNG bytes and not the
    // pixels.
    kit::writePNG(*crest, home / "crest.png");
    ScriptedReply picture;
    picture.headers = {{"Content-Type", "image/png"}};
    picture.body = readFileText(home / "crest.png");
    server.reply("/images/crest.png", picture);
    RadioItem channel = soundItem("talk", serveTone("/talk.wav", 30));
    channel.channelName = "Football Talk 24";
    channel.frequency = "89.1 FM";
    channel.channelImageUrl = server.url("/images/crest.png");
    presentRadio({channel}, 0);
    // The picture arrives over the loopback server, so the test waits for the summary to appear
    // instead of for a fixed time.
    EXPECT_TRUE(runUntilDone([] { return !kit::NowPlayingInfoCenter::defaultCenter().summary().empty(); }));
    EXPECT_EQ(kit::NowPlayingInfoCenter::defaultCenter().summary(), "Football Talk 24 \u2014 89.1 FM");
}

} // namespace
