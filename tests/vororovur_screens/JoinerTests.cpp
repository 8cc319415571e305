// The joiner: a join previewed with its size, the save under the typed or
// dated name into "Mix Audio" with the duration measured from the file,
// errors after a save, the review counter, the tab switch, and cancel and
// back removing the joined file.
#include "AudioToolsTestSupport.h"

#include "Core/QelUtils.h"
#include "VorOrovur/AudioJoinerViewController.h"
#include "kit/base/UserDefaults.h"
#include "kit/services/StoreReview.h"
#include "kit/ui/TabBarController.h"

namespace {

// Each test joins real tones with openJoined(), which returns once the joined file is there, and
// then saves, cancels or goes back. save() plays the user's part in the name alert and keeps the
// suggested name in defaultName for later checks.
class JoinerTest : public AudioToolsTest {
protected:
    void SetUp() override
    {
        AudioToolsTest::SetUp();
    }
    std::shared_ptr<AudioJoinerViewController> openJoined(std::vector<MediaItem> items)
    {
        auto joiner = AudioJoinerViewController::instantiate();
        joiner->mediaItems = std::move(items);
        pushOnStack(joiner);
        // Not a fatal check, because GoogleTest allows those only in functions returning void and
        // this one hands back the joiner.
        EXPECT_TRUE(runUntilDone([&] { return joiner->joinedURL().has_value(); }));
        if (joiner->audioPlayerWaveForm())
            settleWaveform(joiner->audioPlayerWaveForm()->waveFromPlayerView);
        return joiner;
    }
    std::shared_ptr<AudioJoinerViewController> openJoined()
    {
        // One second and two seconds of tone, which is where the saved duration of 3 comes from.
        return openJoined({ toneItem("one", 1.0), toneItem("two", 2.0) });
    }
    void save(AudioJoinerViewController& joiner, const std::string& name)
    {
        joiner.btnSave_Clicked();
        runFor(0.3);
        auto alert = kit::testing::presentedAlert();
        ASSERT_TRUE(alert);
        ASSERT_EQ(alert->alertTitle(), "Save Audio File");
        // The suggested name is read before the next line overwrites it, so it belongs to the
        // latest alert.
        defaultName = alert->textFields().at(0)->text();
        alert->textFields()[0]->setText(name);
        EXPECT_TRUE(kit::testing::answerAlert("Save"));
        runFor(0.6); // the action runs once the alert has gone
        // Waits for the pictures of all mixes stored so far. When the save failed and nothing is
        // stored, the loop does nothing.
        for (const auto& item : mixes())
            settlePicture(item->mediaId);
    }
    std::vector<std::shared_ptr<MediaItem>> mixes() { return QelCoreDataModel::shared().loadMediaItemsOfType("mixaudio"); }
    double counter() const { return kit::UserDefaults::standard().doubleForKey("kHasRatedApp"); }

    std::string defaultName;
};

} // namespace

TEST_F(JoinerTest, ASavedJoinIsAMixUnderItsName)
{
    auto joiner = openJoined();
    EXPECT_EQ(joiner->headerView()->lblHeaderTitle()->text(), "Merge Audio");
    // The join is written under one fixed name in Documents. It is a working file until a save
    // moves it to its own name.
    EXPECT_EQ(joiner->joinedURL(), kit::AppPaths::documents() / "mergeaudio.m4a");
    // rfind with position 0 tests for a prefix, so the size itself may vary.
    EXPECT_EQ(joiner->lblStatus()->text().rfind("File size: ", 0), 0u);
    EXPECT_FALSE(joiner->btnSave()->isHidden());
    ASSERT_TRUE(joiner->audioPlayerWaveForm());
    EXPECT_EQ(joiner->audioPlayerWaveForm()->subviews().size(), 2u) << "the strip lays its nib under the waveform";

    save(*joiner, "My Mix!");
    EXPECT_EQ(defaultName.rfind("Mix - ", 0), 0u);
    auto saved = mixes();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0]->title, "My Mix!");
    // The title keeps what was typed, while the file name is made plain: "My Mix!" becomes
    // "my-mix", then a hyphen and the media id follow.
    EXPECT_EQ(saved[0]->fileName, "my-mix-" + saved[0]->mediaId + ".m4a");
    EXPECT_EQ(saved[0]->duration, 3) << "measured from the joined file";
    EXPECT_EQ(saved[0]->playlistId, kit::UserDefaults::standard().stringForKey("mixaudio"));
    EXPECT_TRUE(exists(saved[0]->fileName));
    EXPECT_FALSE(exists("mergeaudio.m4a")) << "moved, not copied";
    // A save clears the joined URL. The failing save, the share and the harmless cancel below all
    // rest on that.
    EXPECT_FALSE(joiner->joinedURL());
    EXPECT_TRUE(ReloadFlags::shared().isShouldReload);
    EXPECT_TRUE(kit::testing::findByText(*window, "Save audio file successful!"));
    EXPECT_EQ(logged("saved-audio-joiner-success"), 1u);

    // Nothing joined any more: both save and share say so.
    save(*joiner, "Again");
    EXPECT_TRUE(kit::testing::findByText(*window, "Audio file error!"));
    EXPECT_EQ(mixes().size(), 1u);
    joiner->btnShare_Clicked();
    // With nothing joined no share sheet comes up, though the tap is still logged.
    EXPECT_FALSE(joiner->presentedViewController());
    EXPECT_EQ(logged("audio-joiner-btnShare_Clicked"), 1u);
    joiner->btnCancel_Clicked();
    runFor(0.5);
    EXPECT_TRUE(exists(saved[0]->fileName)) << "cancel after a save removes nothing";
    EXPECT_EQ(logged("audio-joiner-btnCancel_Clicked"), 1u);

    // An emptied name field takes the dated default; the playlist is reused.
    auto second = openJoined({ toneItem("three", 1.0) });
    save(*second, "");
    saved = mixes();
    ASSERT_EQ(saved.size(), 2u);
    // The store's order is not assumed: whichever of the two is not "My Mix!" is the new one.
    auto dated = saved[0]->title == "My Mix!" ? saved[1] : saved[0];
    // defaultName was refilled by the save just above, so this compares with the name that very
    // alert offered.
    EXPECT_EQ(dated->title, defaultName);
    EXPECT_EQ(dated->duration, 1);
    EXPECT_EQ(dated->playlistId, saved[0]->playlistId);
}

TEST_F(JoinerTest, TheReviewCounter)
{
    // One row of the table: the counter before the save (nullopt means the key is absent), the
    // counter after it, and whether a review is asked for.
    struct Case {
        std::optional<long long> stored;
        long long after;
        bool asks;
    };
    // An absent key and a stored 0 both end at 1, but only the stored 0 asks. A stored 3 asks on
    // its way to 4, and a stored 4 just counts on to 5.
    const Case cases[] = { { std::nullopt, 1, false }, { 3, 4, true }, { 4, 5, false }, { 0, 1, true } };
    // The request list keeps growing over the cases, so the expected size is a running total: 0,
    // 1, 1, 2.
    size_t requests = 0;
    for (const auto& c : cases) {
        if (c.stored)
            kit::UserDefaults::standard().setInteger("kHasRatedApp", *c.stored);
        else
            kit::UserDefaults::standard().removeObject("kHasRatedApp");
        auto joiner = openJoined({ toneItem("one", 0.5) });
        save(*joiner, "Mix");
        // A further 1.1 seconds on top of the wait inside save(), before the counter and the
        // requests are read.
        runFor(1.1);
        EXPECT_EQ(counter(), static_cast<double>(c.after)) << c.stored.value_or(-1);
        if (c.asks)
            ++requests;
        EXPECT_EQ(kit::StoreReview::requests().size(), requests) << c.stored.value_or(-1);
    }
    // Two of the four cases ask for a review, but this event belongs to just one of them; the
    // event below is logged by all four saves.
    EXPECT_EQ(logged("audio-joiner-show-store-kit-rate-view-3"), 1u);
    EXPECT_EQ(logged("joiner-request-rating-app"), 4u);
}

TEST_F(JoinerTest, ASaveSwitchesToTheAudioFilesTab)
{
    PlaylistItem home, files;
    home.type = "HomeViewController";
    files.type = "RecordListVC";
    CMSConfig::settings().tabbarControllerSections = std::vector<PlaylistItem> { home, files };
    // The index is the place of the RecordListVC entry among the sections, here second, so 1.
    EXPECT_EQ(AudioJoinerViewController::recordListTabIndex(), 1);

    auto joiner = AudioJoinerViewController::instantiate();
    joiner->mediaItems = { toneItem("one", 0.5) };
    // openJoined() is not used here because the joiner's navigation has to sit inside a tab bar
    // for the switch to have somewhere to go.
    navigation = kit::NavigationController::withRoot(std::make_shared<kit::ViewController>());
    auto tabs = std::make_shared<kit::TabBarController>();
    tabs->setViewControllers({ navigation, std::make_shared<kit::ViewController>() });
    show(tabs);
    navigation->push(joiner, false);
    ASSERT_TRUE(runUntilDone([&] { return joiner->joinedURL().has_value(); }));
    settleWaveform(joiner->audioPlayerWaveForm()->waveFromPlayerView);
    save(*joiner, "Mix");
    // save() has let 0.6 seconds pass since the answer and the first tab is still selected. The
    // switch follows later, within the next 1.1 seconds.
    EXPECT_EQ(tabs->selectedIndex(), 0);
    runFor(1.1);
    EXPECT_EQ(tabs->selectedIndex(), 1);

    CMSConfig::settings().tabbarControllerSections.reset();
    // Without configured sections there is no such tab, which is told by -1.
    EXPECT_EQ(AudioJoinerViewController::recordListTabIndex(), -1);
}

TEST_F(JoinerTest, CancelAndBackRemoveTheJoinedFile)
{
    auto joiner = openJoined();
    joiner->btnCancel_Clicked();
    runFor(0.5);
    EXPECT_FALSE(exists("mergeaudio.m4a"));
    // The front controller is the root, so cancel has taken the joiner off the stack.
    EXPECT_EQ(navigation->topViewController(), navigation->viewControllers().front());

    joiner = openJoined();
    // The second join must have written the file again, or its absence after going back would
    // prove nothing.
    ASSERT_TRUE(exists("mergeaudio.m4a"));
    joiner->didClickBack();
    runFor(0.5);
    EXPECT_FALSE(exists("mergeaudio.m4a"));
    // Still the one count from the cancel above: going back removes the file too but does not log
    // a cancel.
    EXPECT_EQ(logged("audio-joiner-btnCancel_Clicked"), 1u);
}
