// Joining two files as a user does it: Add Tracks, a tick, Done, Add Tracks
// again for the second file, Join. Judged by what shows in the window (the
// buttons' pixels) and by the joined file's length.
#include "AudioToolsTestSupport.h"

#include "Core/QelCoreDataModel.h"
#include "VorOrovur/AudioJoinerViewController.h"
#include "VorOrovur/AudioListViewController.h"
#include "VorOrovur/MixAudioViewController.h"
#include "kit/draw/Renderer.h"
#include "kit/media/Asset.h"

namespace {

class JoinTwoFilesTest : public AudioToolsTest {
protected:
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

    std::shared_ptr<MixAudioViewController> mix;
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
    ASSERT_TRUE(runUntil([&] { return joiner->joinedURL().has_value(); }, 20));
    auto joined = kit::Asset::make(joiner->joinedURL()->string());
    EXPECT_NEAR(joined->duration().seconds(), 3.0, 0.1);
}
