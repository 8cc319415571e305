// The player's more menu: its rows, the download question at its time bound,
// a download served on loopback through to the record, the mark and the
// waveform picture, removal by the stored name, a saved frame, and the
// audio extractor opened on the chosen video.
#include "PlayerTestSupport.h"

#include "Core/CMSConfig.h"
#include "Core/CoreDataModel.h"
#include "Core/ShellOperations.h"
#include "Core/testing/FakeShell.h"
#include "Core/Utils.h"
#include "Video/PlayerControlsView.h"
#include "kit/base/AppPaths.h"
#include "kit/base/UserDefaults.h"
#include "kit/services/PhotoLibrary.h"
#include "kit/ui/AlertController.h"
#include "VideoEditor/Models/VideoAssetReceiver.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Slider.h"
#include "kit/ui/Storyboard.h"
#include "kit/ui/Window.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// Drives the more menu in a real window and reads the results from what it leaves behind: stored
// defaults, records, files in Documents, labels on the window and a presented alert. The default
// "audio-" plus the video id ties the tests together: its presence changes the menu's rows, a
// download sets it, and removal uses its value as the file name. Rows are chosen by index, so a
// test must put the defaults in place before it selects one. Work that finishes later is waited
// for by running the loop.
const std::string videoId = "abcdefghijk";

VideoItem tapped()
{
    VideoItem item;
    item.videoId = videoId;
    item.videoTitle = "Derby Night";
    item.videoThumbnail = "https://img.example/derby.jpg";
    item.videoDuration = "2:00";
    return item;
}

// Binary mode keeps the bytes as they are on disk, because the result is served as a media body. A
// file that can't be opened gives an empty string.
std::string readAll(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

class PlayerMoreMenuTest : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        window = std::make_shared<kit::Window>(kit::Screen::main().bounds());
        window->makeKey();
        controller->view();
        // The player is the window's root here, so its toasts can be found among the window's
        // subviews and its alerts through presentedViewController().
        window->setRootViewController(controller);
        container = controller->playerContainerView();
        // The highlight colour is pure green, which the glyph check in the menu row test compares
        // against.
        auto& theme = CMSConfig::settings().themeStyle;
        theme.highlightColor = kit::Color::rgba(0, 1, 0);
        theme.bgColorNavigationBar = kit::Color::rgba(0.1, 0.1, 0.1);
        // Each test starts with the tapped video as the current item; without one the menu has no
        // rows.
        controller->setCurrentItem(tapped());
    }
    void TearDown() override
    {
        // The window was given the controller as its root, so it is let go before the base fixture
        // takes down its own setup.
        window.reset();
        PlayerTest::TearDown();
    }
    // Looks at the window's direct subviews only, in their order, so back() is the label added
    // last. Other views fail the cast and are skipped. With no label the list is empty, so a toast
    // must be up before back() is used.
    std::vector<std::string> toasts() const
    {
        std::vector<std::string> texts;
        for (const auto& view : window->subviews())
            if (auto label = std::dynamic_pointer_cast<kit::Label>(view))
                texts.push_back(label->text());
        return texts;
    }
    // Flattens the models to title and image name pairs, so a whole menu compares in one step. A
    // missing title or image becomes an empty string and shows up as a mismatch.
    std::vector<std::pair<std::string, std::string>> rows(const DPArrowMenuViewModels& models) const
    {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& model : models)
            out.emplace_back(model->title.value_or(""), model->imageName.value_or(""));
        return out;
    }
    // The length that decides the download question is set through the progress slider's maximum,
    // so no clip of that length has to be loaded.
    void setDuration(double seconds) { container->playerControl()->timeProgress()->setMaximumValue(seconds); }
    // Null when nothing is presented and also when the presented controller is not an alert.
    std::shared_ptr<kit::AlertController> question() const
    {
        return std::dynamic_pointer_cast<kit::AlertController>(controller->presentedViewController());
    }
    // The info row the table hands out, kept as the player's header.
    std::shared_ptr<VideoInfoViewCell> infoRow()
    {
        PlaylistItem info;
        info.type = "videoInfo";
        // With this one section in place, row 0 of section 0 is the info row. Another kind of cell
        // would fail the cast below and come back as null.
        CMSConfig::settings().videoRelatedSections = { info };
        auto table = controller->tblVideoDetail();
        return std::dynamic_pointer_cast<VideoInfoViewCell>(controller->detailTable().cellForRow(*table, { 0, 0 }));
    }
};

TEST_F(PlayerMoreMenuTest, MenuRowsFollowTheItemAndTheStoredAudio)
{
    using Rows = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(rows(controller->moreMenu().moreMenuItems()), (Rows { { "Download audio", "cloud-download" } }));
    // Only the default is written and no such file is created: the rows follow the stored name
    // alone. From here on index 0 is "Listen audio" and index 1 is "Remove audio".
    kit::UserDefaults::standard().setString("audio-" + videoId, "audio-x.m4a");
    EXPECT_EQ(rows(controller->moreMenu().moreMenuItems()), (Rows { { "Listen audio", "headphones" }, { "Remove audio", "trash" } }));
    EXPECT_EQ(rows(controller->moreMenu().exportMenuItems()), (Rows { { "Export Audio", "audiofile" } }));
    controller->setCurrentItem(std::nullopt);
    EXPECT_TRUE(controller->moreMenu().moreMenuItems().empty());

    // The more button shows only with the download setting on; its glyph marks the stored audio.
    controller->setCurrentItem(tapped());
    auto header = infoRow();
    ASSERT_TRUE(header);
    auto more = header->btnMore.lock();
    controller->moreMenu().updateMoreButton(true);
    // Hidden although it was asked to show, because the setting is still off. The next two checks
    // turn the setting on and ask first for hidden, then for shown, so both conditions have to
    // hold.
    EXPECT_TRUE(more->isHidden());
    CMSConfig::settings().isEnableDownloadVideo = true;
    controller->moreMenu().updateMoreButton(false);
    EXPECT_TRUE(more->isHidden());
    controller->moreMenu().updateMoreButton(true);
    EXPECT_FALSE(more->isHidden());
    // The audio name stored earlier in this test is still there, so the glyph takes the highlight
    // colour.
    EXPECT_EQ(more->titleColor(kit::ControlState::Normal), kit::Color::rgba(0, 1, 0));
}

TEST_F(PlayerMoreMenuTest, TheDownloadQuestionComesForLongVideosAndUntilTheFirstOK)
{
    struct Case {
        bool askedBefore;
        double seconds;
        bool asks;
    };
    // The question comes when it was not answered before or when the video is longer than 300
    // seconds. So 10 seconds asks the first time, while after an answer 300 and 299 do not ask and
    // 301 does.
    const Case cases[] = { { false, 10, true }, { true, 300, false }, { true, 301, true }, { true, 299, false } };
    for (const auto& c : cases) {
        auto& defaults = kit::UserDefaults::standard();
        if (c.askedBefore)
            defaults.setString(PlayerMoreMenu::askedConfirmDownloadKey, "1");
        else
            defaults.removeObject(PlayerMoreMenu::askedConfirmDownloadKey);
        setDuration(c.seconds);
        controller->moreMenu().didSelectMoreMenuItem(0);
        auto alert = question();
        EXPECT_EQ(static_cast<bool>(alert), c.asks) << c.seconds;
        // Checked before the loop runs: without a question the download has begun as soon as the
        // row is chosen, and with one it waits for the answer.
        EXPECT_EQ(controller->moreMenu().isDownloading(), !c.asks) << c.seconds;
        if (alert) {
            EXPECT_EQ(alert->alertTitle(), "Download Audio");
            alert->perform("Cancel");
            // Gives the dismissal time to finish, so that question() in the next round does not
            // find this alert again.
            runFor(1);
            EXPECT_FALSE(controller->moreMenu().isDownloading());
        }
        // No stream address setting: the resolver finds nothing and the download ends.
        runFor(1);
        EXPECT_FALSE(controller->moreMenu().isDownloading()) << c.seconds;
    }
    // "OK" starts the download and keeps the answer.
    kit::UserDefaults::standard().removeObject(PlayerMoreMenu::askedConfirmDownloadKey);
    // The slider still holds 299 seconds from the last case, which is under the bound, so this
    // question comes from the missing answer alone.
    controller->moreMenu().didSelectMoreMenuItem(0);
    ASSERT_TRUE(question());
    question()->perform("OK");
    runFor(1);
    // The answer is kept even though this download, like those above, finds no stream address.
    EXPECT_EQ(kit::UserDefaults::standard().stringForKey(PlayerMoreMenu::askedConfirmDownloadKey), "1");
    EXPECT_FALSE(question());
}

TEST_F(PlayerMoreMenuTest, ADownloadServedOnLoopbackIsRecordedForTheTappedVideo)
{
    // The watch page names the sound-only stream, a clip with sound on the same server.
    std::string clip = makeClip("source.mp4", 2);
    const fs::path clipPath = clip.substr(std::string("file://").size());
    kit::testing::ScriptedReply media;
    media.headers = { { "Content-Type", "video/mp4" } };
    media.body = readAll(clipPath);
    // The bytes are already in the reply, so from here the server is the source of the clip.
    fs::remove(clipPath);
    server.reply("/audio.mp4", media);
    kit::Json watch = kit::Json::array({ kit::Json { { "playerResponse",
        { { "videoDetails", { { "videoId", videoId } } },
            { "streamingData", { { "adaptiveFormats", kit::Json::array({ { { "itag", 140 }, { "url", server.url("/audio.mp4") } } }) } } } } } } });
    server.reply("/watch", kit::testing::ScriptedReply::text(watch.dump()));
    CMSConfig::settings().youtubeAPI.videoURL = server.url("/watch?v=%@");

    // A partial file under the download's name is not taken as the download.
    const std::string downloadName = Utils::sanitizeFileName("derby night") + "-" + videoId + ".m4a";
    // The temporary stream closes at the end of this statement, so the seven bytes are on disk
    // before the download starts.
    std::ofstream(kit::AppPaths::documents() / downloadName) << "partial";

    std::vector<std::string> badges;
    FakeShell::installed().setTabBadge = [&](const std::optional<std::string>& value, const std::string& type) {
        // Notes each badge call as value and type joined by a colon, such as "1:RecordListVC"; a
        // cleared badge would leave nothing before the colon.
        badges.push_back(value.value_or("") + ":" + type);
    };
    // With the answer stored, choosing the row starts the download without a question.
    kit::UserDefaults::standard().setString(PlayerMoreMenu::askedConfirmDownloadKey, "1");
    controller->moreMenu().didSelectMoreMenuItem(0);
    EXPECT_TRUE(controller->moreMenu().isDownloading());
    // Another video plays before the download ends.
    VideoItem other;
    other.videoId = "zzzzzzzzzzz";
    other.videoTitle = "Other";
    // The switch comes while the download is running. The record checked below must carry the id,
    // title, picture and length of the tapped video, not those of "Other".
    controller->setCurrentItem(other);

    const std::string key = "audio-" + videoId;
    // The stored name is the signal to wait for. The record is read right after it with no further
    // wait, so it must be in place by then.
    ASSERT_TRUE(runUntilDone([&] { return kit::UserDefaults::standard().stringForKey(key).has_value(); }));
    std::string stored = *kit::UserDefaults::standard().stringForKey(key);
    // Checks the prefix: "audio-" is six characters, so "audio-x.m4a" leaves "x.m4a" and is
    // rebuilt unchanged, while a name with another start would differ.
    EXPECT_EQ(stored, "audio-" + fs::path(stored).string().substr(6));
    // The partial file held seven bytes, so this size can't come from it.
    EXPECT_GT(fs::file_size(kit::AppPaths::documents() / stored), 1000u);
    // The record comes back as a RadioItem: its channel id is the audio key, its URL the thumbnail
    // and its frequency the length text.
    RadioItem record = CoreDataModel::shared().loadAudioRecordItem(key);
    EXPECT_EQ(record.channelID, key);
    EXPECT_EQ(record.channelName, "Derby Night");
    EXPECT_EQ(record.channelUrl, "https://img.example/derby.jpg");
    EXPECT_EQ(record.frequency, "2:00");
    EXPECT_FALSE(record.channelContent.empty());
    EXPECT_FALSE(controller->moreMenu().isDownloading());
    // The waveform picture may arrive after the record, so it has a wait of its own.
    ASSERT_TRUE(runUntilDone([&] { return fs::exists(kit::AppPaths::documents() / (key + ".png")); }));
    EXPECT_GT(fs::file_size(kit::AppPaths::documents() / (key + ".png")), 0u);
    EXPECT_EQ(toasts().back(), "Downloaded audio successful");
    EXPECT_EQ(badges, std::vector<std::string> { "1:RecordListVC" });
    EXPECT_EQ(server.requestCount("/audio.mp4"), 1u);
}

TEST_F(PlayerMoreMenuTest, RemoveDeletesTheStoredFileTheRecordAndTheMark)
{
    const std::string key = "audio-" + videoId;
    auto& defaults = kit::UserDefaults::standard();
    const fs::path file = kit::AppPaths::documents() / "audio-derby.m4a";
    std::ofstream(file) << "sound";
    AudioRecordItem record;
    // The record's id is the same key as the default, and its file name is the one on disk, so one
    // removal can find all three.
    record.recordId = key;
    record.recordName = "Derby Night";
    record.fileName = "audio-derby.m4a";
    record.imageUrl = "https://img.example/derby.jpg";
    CoreDataModel::shared().addAudioRecordItem(record);

    // A stored name that is no plain file name: nothing is touched, the failure shows.
    defaults.setString(key, "../audio-derby.m4a");
    // Index 1 is "Remove audio" because a name is stored, even a bad one. The name would lead out
    // of Documents, so the file and the record must both survive.
    controller->moreMenu().didSelectMoreMenuItem(1);
    EXPECT_EQ(toasts().back(), "Removing the audio failed");
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(CoreDataModel::shared().loadAudioRecordItem(key).channelID, key);

    defaults.setString(key, "audio-derby.m4a");
    controller->moreMenu().didSelectMoreMenuItem(1);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(defaults.stringForKey(key));
    // A missing record loads as an item with an empty id, which is how its absence is told.
    EXPECT_TRUE(CoreDataModel::shared().loadAudioRecordItem(key).channelID.empty());
    EXPECT_EQ(toasts().back(), "Removed successful");
    // With the stored name gone the menu is back to its single download row.
    EXPECT_EQ(controller->moreMenu().moreMenuItems().size(), 1u);
}

TEST_F(PlayerMoreMenuTest, SavingAFrameWritesAStillThroughThePhotoLibrary)
{
    const fs::path album = kit::PhotoLibrary::shared().folder();
    auto count = [&] {
        size_t files = 0;
        // A directory_iterator on a missing folder throws, and the album may not exist before the
        // first save, so a missing folder counts as zero.
        if (fs::exists(album))
            for ([[maybe_unused]] const auto& entry : fs::directory_iterator(album))
                ++files;
        return files;
    };
    size_t before = count();
    // Two calls that must add nothing to the album: one with false and a real clip, one with true
    // and a file that does not exist. There is no event to wait for, so the loop simply runs for a
    // while.
    controller->moreMenu().saveVideoFrame(false, makeClip());
    controller->moreMenu().saveVideoFrame(true, "file:///no/such/video.mp4");
    runFor(0.5);
    EXPECT_EQ(count(), before);

    // The album refuses: the player says so.
    auto& library = kit::PhotoLibrary::shared();
    library.setAuthorizationStatus(kit::PhotoAuthorizationStatus::Denied);
    std::string frameClip = makeClip("frame.mp4");
    controller->moreMenu().saveVideoFrame(true, frameClip);
    ASSERT_TRUE(runUntilDone([&] { return static_cast<bool>(question()); }));
    EXPECT_EQ(question()->alertTitle(), "Save error");
    question()->perform("OK");
    runFor(1);

    library.setAuthorizationStatus(kit::PhotoAuthorizationStatus::Authorized);
    controller->moreMenu().saveVideoFrame(true, frameClip);
    // The refusal above showed as an alert, not a toast, so the first label on the window belongs
    // to this save.
    ASSERT_TRUE(runUntilDone([&] { return !toasts().empty(); }));
    EXPECT_EQ(count(), before + 1);
    EXPECT_EQ(toasts().back(), "Your photo has been saved to your gallery.");
    size_t stills = 0;
    // Counts the PNG files whose name has six characters before the extension. The refused save
    // and the accepted one each left a still here, while the album gained just one.
    for (const auto& entry : fs::directory_iterator(kit::AppPaths::documents()))
        if (entry.path().extension() == ".png" && entry.path().stem().string().size() == 6)
            ++stills;
    EXPECT_EQ(stills, 2u) << "one still per frame taken, each kept in Documents";
}

} // namespace

namespace {

// Stands in for the extractor, which lives in a library above the player's.
class ExtractorStandIn : public kit::ViewController, public VideoAssetReceiver {
public:
    void receiveVideoAsset(const kit::PhotoAsset& asset) override { received = asset; }
    // Stays empty until an asset is handed over, so a test can tell an extractor that was opened
    // without a video from one that received it.
    std::optional<kit::PhotoAsset> received;
};

} // namespace

TEST_F(PlayerMoreMenuTest, TheExtractorOpensOnTheChosenVideo)
{
    kit::Storyboard::registerClass<ExtractorStandIn>("VideoEditor", "ExtractAudioVC");
    // This stack replaces the player as the window's root and starts with a plain controller. If
    // nothing were pushed, the cast below would give null.
    auto navigation = kit::NavigationController::withRoot(std::make_shared<kit::ViewController>());
    window->setRootViewController(navigation);
    kit::PhotoAsset asset;
    asset.localIdentifier = "clip-7";
    asset.file = "/photos/clip-7.mp4";
    controller->moreMenu().openExtractAudio(asset);
    runFor(1);
    auto extractor = std::dynamic_pointer_cast<ExtractorStandIn>(navigation->topViewController());
    ASSERT_TRUE(extractor);
    ASSERT_TRUE(extractor->received);
    EXPECT_EQ(extractor->received->localIdentifier, "clip-7");
    EXPECT_EQ(extractor->received->file, "/photos/clip-7.mp4");
}
