// Joining two files as a user does it: Add Tracks, a tick, Done, Add Tracks
// again for the second file, Join. Judged by what shows in the window (the
// buttons' pixels) and by the joined file's length. With what the window
// draws over the screens (a banner, the mini player) Done and Join stay
// where a finger reaches them, on a phone, a notched phone and a pad.
#include "AudioToolsTestSupport.h"
#include "Core/testing/FakeShell.h"
#include "kit/ui/Screen.h"

#include "Core/CoreDataModel.h"
#include "Core/QelCoreDataModel.h"
#include "Recording/AudioRecordItemViewCell.h"
#include "VorOrovur/AudioJoinerViewController.h"
#include "VorOrovur/AudioListViewController.h"
#include "VorOrovur/MixAudioViewController.h"
#include "kit/draw/Renderer.h"
#include "kit/media/Asset.h"

namespace {

class JoinTwoFilesTest : public AudioToolsTest {
protected:
    void TearDown() override
    {
        kit::Screen::setProfile(kit::DeviceProfile::phone());
        AudioToolsTest::TearDown();
    }
    void SetUp() override
    {
        AudioToolsTest::SetUp();
        CMSConfig::settings().isEnableWidgets = true;
        QelCoreDataModel::shared().addMediaItem(toneItem("one", 1.0, 1));
        QelCoreDataModel::shared().addMediaItem(toneItem("two", 2.0, 2));
        mix = MixAudioViewController::instantiate();
        pushOnStack(mix);
    }
    // True when the window shows the button's highlight fill inside its frame
    // (left of its title): the user can see it, nothing covers it.
    bool showsFill(const std::shared_ptr<kit::View>& button)
    {
        if (!button || !button->window())
            return false;
        window->layoutIfNeeded();
        const kit::Rect frame = button->convert(button->bounds(), nullptr);
        const kit::Rect screen = window->bounds();
        if (!screen.contains({ frame.x() + 24, frame.y() + frame.height() / 2 }))
            return false;
        auto picture = kit::Renderer::renderView(*window, 1.0);
        const uint32_t pixel = picture->pixel(static_cast<int>(frame.x() + 24), static_cast<int>(frame.y() + frame.height() / 2));
        const unsigned red = (pixel >> 16) & 0xff, green = (pixel >> 8) & 0xff;
        return green > 200 && red < 60;
    }
    std::shared_ptr<AudioListViewController> chooser()
    {
        return std::dynamic_pointer_cast<AudioListViewController>(kit::testing::visibleController());
    }
    // Opens the chooser with the mix list's own button and ticks one track.
    void chooseTrack(const std::string& title)
    {
        ASSERT_TRUE(showsFill(mix->btnAddTracks())) << "Add Tracks shows before choosing " << title;
        ASSERT_TRUE(kit::testing::tap(*mix->btnAddTracks()));
        runFor(0.6);
        auto list = chooser();
        ASSERT_TRUE(list);
        const auto& items = list->audioItems();
        auto row = std::find_if(items.begin(), items.end(), [&](const MediaItem& item) { return item.title == title; });
        ASSERT_NE(row, items.end());
        EXPECT_FALSE(showsFill(list->btnDone())) << "no Done before a tick";
        ASSERT_TRUE(kit::testing::pickRow(*list->tblData(), kit::IndexPath::forRow(static_cast<int>(row - items.begin()), 0)));
        runFor(0.1);
        ASSERT_TRUE(showsFill(list->btnDone())) << "a tick shows Done";
        ASSERT_TRUE(kit::testing::tap(*list->btnDone()));
        runFor(0.6);
        EXPECT_FALSE(chooser());
    }

    // A bar the window draws over the bottom of every screen, front-most,
    // and the shell's word on how far it reaches over them.
    void drawOverBottom(double height)
    {
        const kit::Rect bounds = window->bounds();
        overlay = std::make_shared<kit::View>(kit::Rect { 0, bounds.height() - height, bounds.width(), height });
        overlay->setIdentifier("overlay");
        overlay->setBackgroundColor(kit::Color::black());
        window->addSubview(overlay);
        FakeShell::installed().overlayCover = [height](const kit::View&) { return height; };
        // The shell lays the front screen out again when an overlay comes up.
        if (auto front = kit::testing::visibleController())
            front->view()->setNeedsLayout();
        runFor(0.1);
    }

    std::shared_ptr<MixAudioViewController> mix;
    std::shared_ptr<kit::View> overlay;
};

} // namespace

TEST_F(JoinTwoFilesTest, TwoFilesChosenOneAfterTheOtherJoinEndToEnd)
{
    chooseTrack("two");
    chooseTrack("one");
    ASSERT_EQ(mix->recordItems().size(), 2u);
    EXPECT_FALSE(mix->btnImport()->isHidden()) << "Import stays reachable";
    EXPECT_TRUE(window->bounds().contains(mix->btnImport()->convert(mix->btnImport()->bounds(), nullptr).origin));
    EXPECT_TRUE(showsFill(mix->btnJoin()));

    ASSERT_TRUE(kit::testing::tap(*mix->btnJoin()));
    runFor(0.5);
    auto joiner = std::dynamic_pointer_cast<AudioJoinerViewController>(navigation->topViewController());
    ASSERT_TRUE(joiner);
    ASSERT_TRUE(runUntilDone([&] { return joiner->joinedURL().has_value(); }));
    auto joined = kit::Asset::make(joiner->joinedURL()->string());
    EXPECT_NEAR(joined->duration().seconds(), 3.0, 0.1);
}

// The mini player came up while the list was already filled: Join moves
// above it at once, and joins.
TEST_F(JoinTwoFilesTest, JoinStaysAboveAMiniPlayerThatCameUpLater)
{
    chooseTrack("two");
    chooseTrack("one");
    ASSERT_EQ(mix->recordItems().size(), 2u);
    drawOverBottom(47);
    ASSERT_TRUE(kit::testing::tap(*mix->btnJoin()));
    runFor(0.5);
    EXPECT_TRUE(std::dynamic_pointer_cast<AudioJoinerViewController>(navigation->topViewController()));
}

// Ticks survive a change of source, and Done, clear of the home indicator
// and of a banner drawn over the chooser, hands both tracks back, on each device.
TEST_F(JoinTwoFilesTest, DoneHandsBackTicksFromTwoSourcesOnEveryDevice)
{
    AudioRecordItem download;
    download.recordId = "dl-a";
    download.recordName = "fetched";
    download.fileName = toneItem("fetched", 0.5).fileName;
    CoreDataModel::shared().addAudioRecordItem(download);
    PlaylistItem records, downloads;
    records.title = "Records";
    records.key = records.type = "record";
    downloads.title = "Downloads";
    downloads.key = downloads.type = "download";
    CMSConfig::settings().chooseAudioTrackItems = PlaylistItems { records, downloads };
    const std::pair<const char*, kit::DeviceProfile> devices[] = {
        { "phone", kit::DeviceProfile::phone() },
        { "notch", kit::DeviceProfile::notchPhone() },
        { "pad", kit::DeviceProfile::pad() },
    };
    for (const auto& [name, profile] : devices) {
        SCOPED_TRACE(name);
        kit::Screen::setProfile(profile);
        window = std::make_shared<kit::Window>();
        mix = MixAudioViewController::instantiate();
        pushOnStack(mix);
        ASSERT_TRUE(kit::testing::tap(*mix->btnAddTracks()));
        runFor(0.6);
        auto list = chooser();
        ASSERT_TRUE(list);
        auto pick = [&](const std::string& title) {
            const auto& items = list->audioItems();
            auto row = std::find_if(items.begin(), items.end(), [&](const MediaItem& item) { return item.title == title; });
            ASSERT_NE(row, items.end()) << title;
            ASSERT_TRUE(kit::testing::pickRow(*list->tblData(), kit::IndexPath::forRow(static_cast<int>(row - items.begin()), 0)));
            runFor(0.1);
        };
        pick("two");
        ASSERT_TRUE(kit::testing::tapText(*list->segment(), "Downloads"));
        runFor(0.5);
        pick("fetched");
        ASSERT_TRUE(kit::testing::tapText(*list->segment(), "Records"));
        runFor(0.5);
        window->layoutIfNeeded();
        const auto& shown = list->audioItems();
        const auto two = std::find_if(shown.begin(), shown.end(), [](const MediaItem& item) { return item.title == "two"; });
        ASSERT_NE(two, shown.end());
        auto cell = std::dynamic_pointer_cast<AudioRecordItemViewCell>(
            list->tblData()->cellForRow(kit::IndexPath::forRow(static_cast<int>(two - shown.begin()), 0)));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->btnMore.lock()->tag(), 1) << "the tick on \"two\" is still there";
        EXPECT_LE(list->btnDone()->convert(list->btnDone()->bounds(), nullptr).maxY(),
            window->bounds().height() - profile.safeAreaInsets.bottom) << "Done clears the home indicator";
        drawOverBottom(isIPad() ? 90 : 50);
        ASSERT_TRUE(showsFill(list->btnDone()));
        ASSERT_TRUE(kit::testing::tap(*list->btnDone()));
        runFor(0.6);
        EXPECT_FALSE(chooser());
        ASSERT_EQ(mix->recordItems().size(), 2u);
        EXPECT_EQ(mix->recordItems()[0].title, "two");
        EXPECT_EQ(mix->recordItems()[1].title, "fetched");
        overlay->removeFromSuperview();
        FakeShell::installed().overlayCover = nullptr;
    }
}
