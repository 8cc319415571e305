// The record detail: the note's truth table, its save button and its
// automatic save (a cleared note too), the loading cover for long files,
// removal popping without writing the note, the share events and the
// lock-screen information.
#include "ScreenTestSupport.h"

#include "Recording/RecordDetailVC.h"
#include "Views/LoadingOverlay.h"
#include "kit/base/Bundle.h"
#include "kit/image/ImageIO.h"
#include "kit/playback/NowPlayingInfoCenter.h"
#include "kit/ui/ActivityViewController.h"

#include "../kit_media/MediaFixtures.h"

namespace {

// Runs the record detail screen against the real media store and a one-second tone on disk. A test
// stores an item, hands the same object to a new screen, lets the waveform finish, then acts on
// the screen and asks the store, the action log or the reload flag what came of it. Leaving the
// screen is a step of its own, because leaving is what sets off the automatic save. The item goes
// in before the push, and the reload flag, settings and loading cover are shared by the whole
// process.
class RecordDetailTest : public RecordingScreenTest {
protected:
    void SetUp() override
    {
        RecordingScreenTest::SetUp();
        // Each item from storedItem() names this one file, so it has to exist before a screen is
        // opened on it.
        kit::testing::makeTone("note-take.m4a", 1.0);
    }
    // The returned object is the one the screen will hold, so a test can watch its fields as well
    // as the store. The duration is only a stored number, unrelated to the one-second tone, which
    // lets a test claim 301 seconds without making such a file.
    std::shared_ptr<MediaItem> storedItem(std::optional<std::string> note, std::optional<long long> duration = 5)
    {
        auto item = std::make_shared<MediaItem>();
        item->mediaId = "n0te" + std::to_string(++made);
        item->title = "Take " + std::to_string(made);
        item->fileName = "note-take.m4a";
        item->type = "record";
        item->note = std::move(note);
        item->duration = duration;
        item->fileSizeText = "12.00 KB";
        QelCoreDataModel::shared().addMediaItem(*item);
        // The note goes in through its own field update; an item without a note skips that write
        // altogether.
        if (item->note)
            QelCoreDataModel::shared().updateMediaItem(*item, "note");
        return item;
    }
    std::shared_ptr<RecordDetailVC> open(std::shared_ptr<MediaItem> item)
    {
        auto detail = RecordDetailVC::instantiate();
        // Set before the push. A screen pushed without an item has nothing to save, as the end of
        // the first test shows.
        detail->mediaItem = std::move(item);
        pushOnStack(detail);
        settle(*detail);
        return detail;
    }
    // Asks the store again rather than reading the test's own object. An unknown id and an item
    // without a note both give nullopt; stored() tells the two apart.
    std::optional<std::string> storedNote(const std::string& mediaId)
    {
        for (const auto& item : QelCoreDataModel::shared().loadAllMediaItems())
            if (item->mediaId == mediaId)
                return item->note;
        return std::nullopt;
    }
    bool stored(const std::string& mediaId)
    {
        for (const auto& item : QelCoreDataModel::shared().loadAllMediaItems())
            if (item->mediaId == mediaId)
                return true;
        return false;
    }
    // The waveform is drawn on a worker: let it land before going on.
    void settle(RecordDetailVC& detail)
    {
        // With no player yet there is no waveform to wait for, so this returns at once.
        if (auto player = detail.recordPlayerView()) {
            EXPECT_TRUE(runUntilDone([&] { return player->hasWaveform(); }));
        }
    }
    void leave()
    {
        navigation->pop(false);
        // Gives the work set off by the pop time to run, since tests read the store right after
        // this call.
        runFor(0.5);
    }
    // Keeps ids and titles apart within one test: "n0te1" and "Take 1", then "n0te2" and "Take 2".
    int made = 0;
};

} // namespace

TEST_F(RecordDetailTest, TheNoteIsStoredWhenItChanged)
{
    struct Case {
        std::optional<std::string> note;
        std::string text;
        bool stores;
    };
    // The one refusal is the same non-empty text. An empty text counts as a note to store, whether
    // the item had none or already held an empty one.
    const Case cases[] = {
        { std::nullopt, "first", true },
        { std::nullopt, "", true },
        { std::string("same"), "same", false },
        { std::string("old"), "new", true },
        { std::string("old"), "", true },
        { std::string(""), "", true },
    };
    for (const auto& c : cases) {
        auto item = storedItem(c.note);
        auto detail = open(item);
        EXPECT_EQ(detail->txtView()->text(), c.note.value_or(""));
        detail->txtView()->setText(c.text);
        // Lowered in each round, so that a raised flag below can only come from this save.
        ReloadFlags::shared().isShouldReload = false;
        EXPECT_EQ(detail->saveNote(), c.stores) << c.note.value_or("(none)") << " -> " << c.text;
        EXPECT_EQ(ReloadFlags::shared().isShouldReload, c.stores);
        EXPECT_EQ(storedNote(item->mediaId).value_or("(none)"), (c.stores ? std::optional(c.text) : c.note).value_or("(none)"));
        leave();
    }
    auto empty = RecordDetailVC::instantiate();
    pushOnStack(empty);
    EXPECT_FALSE(empty->saveNote());
    EXPECT_EQ(empty->lblFileSize()->text(), "0 KB") << "the scene's own text";
}

TEST_F(RecordDetailTest, TheSaveButtonAndTheAutomaticSave)
{
    auto item = storedItem(std::string("abc"));
    auto detail = open(item);
    EXPECT_EQ(detail->headerView()->lblHeaderTitle()->text(), item->title);
    EXPECT_EQ(detail->lblFileSize()->text(), "12.00 KB");
    EXPECT_TRUE(detail->btnSave()->isHidden());

    // Typing shows the button and arms the save; the button saves and disarms.
    detail->txtView()->becomeFirstResponder();
    EXPECT_FALSE(detail->btnDismissKeyboard()->isHidden());
    // The text goes in after the existing "abc", hence the "abcd" expected in the store.
    detail->txtView()->insertText("d");
    EXPECT_FALSE(detail->btnSave()->isHidden());
    EXPECT_TRUE(detail->isShouldAutoSave());
    detail->btnSave_Clicked();
    EXPECT_EQ(storedNote(item->mediaId), "abcd");
    EXPECT_TRUE(detail->btnSave()->isHidden());
    EXPECT_FALSE(detail->isShouldAutoSave());
    EXPECT_TRUE(kit::testing::findByText(*window, "Saved note!"));
    // The same text again stores nothing: the button would stay.
    detail->btnSave()->setHidden(false);
    // The button was shown again by hand, so its state after the click tells whether anything was
    // stored.
    detail->btnSave_Clicked();
    EXPECT_FALSE(detail->btnSave()->isHidden());
    // Both clicks are logged, even the one that stored nothing.
    EXPECT_EQ(logged("record-detail-save-note-clicked"), 2u);
    leave();

    // A note cleared with backspace is saved on leaving, like any edit.
    auto cleared = open(item);
    cleared->txtView()->becomeFirstResponder();
    // Four steps, because the note is "abcd" by now.
    for (int i = 0; i < 4; ++i)
        cleared->txtView()->deleteBackward();
    EXPECT_TRUE(cleared->isShouldAutoSave());
    leave();
    EXPECT_EQ(storedNote(item->mediaId), "");

    // Typing then leaving saves without a toast.
    auto typed = open(item);
    typed->txtView()->becomeFirstResponder();
    typed->txtView()->insertText("later");
    leave();
    EXPECT_EQ(storedNote(item->mediaId), "later");
    // Still the two clicks from above: the automatic saves do not log one.
    EXPECT_EQ(logged("record-detail-save-note-clicked"), 2u);
}

TEST_F(RecordDetailTest, LongFilesShowTheLoadingCoverForASecond)
{
    // The limit is 300 seconds inclusive. An unknown duration is treated as short, and 301 is the
    // first to wait.
    const std::pair<std::optional<long long>, bool> cases[] = { { 300, true }, { std::nullopt, true }, { 301, false } };
    for (const auto& [duration, atOnce] : cases) {
        auto detail = RecordDetailVC::instantiate();
        detail->mediaItem = storedItem(std::nullopt, duration);
        navigation = kit::NavigationController::withRoot(std::make_shared<kit::ViewController>());
        show(navigation);
        // Pushed here and not through open(), because the next checks must see the screen before
        // any waiting is done.
        navigation->push(detail, false);
        EXPECT_EQ(detail->recordPlayerView() != nullptr, atOnce) << duration.value_or(-1);
        // The overlay is shared between rounds, so it counts as showing only while its background
        // sits in a view.
        const bool covered = LoadingOverlay::shared().viewBg && LoadingOverlay::shared().viewBg->superview();
        EXPECT_EQ(covered, !atOnce);
        runFor(0.9);
        EXPECT_EQ(detail->recordPlayerView() != nullptr, atOnce);
        // Brings the wait to 1.1 seconds, just past the one-second delay; at 0.9 the player must
        // still be missing.
        runFor(0.2);
        ASSERT_TRUE(detail->recordPlayerView());
        settle(*detail);
        EXPECT_EQ(detail->recordPlayerView()->superview(), detail->recordWaveForm());
        EXPECT_FALSE(LoadingOverlay::shared().viewBg && LoadingOverlay::shared().viewBg->superview());
    }
}

TEST_F(RecordDetailTest, RemovingPopsAndNeverWritesTheNote)
{
    kit::testing::makeTone("gone.m4a", 1.0);
    auto item = storedItem(std::nullopt);
    // Renamed only after the item was added. The screen works on this object, so the file expected
    // to vanish is the one it names now.
    item->fileName = "gone.m4a";
    auto detail = open(item);
    detail->txtView()->becomeFirstResponder();
    // Arms the automatic save. Removal then leaves the screen the same way a plain exit does, and
    // must not let that save run.
    detail->txtView()->insertText("typed");
    detail->btnRemove_Clicked();
    runFor(0.5);
    auto alert = kit::testing::presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "Are you sure want to remove this record '" + item->title + "'");
    EXPECT_TRUE(kit::testing::answerAlert("Remove"));
    runFor(1.0);
    EXPECT_EQ(navigation->topViewController(), navigation->viewControllers().front());
    EXPECT_FALSE(stored(item->mediaId));
    EXPECT_FALSE(exists("gone.m4a"));
    EXPECT_FALSE(item->note) << "the note is not written back";
    EXPECT_TRUE(ReloadFlags::shared().isShouldReload);
    const auto names = actions();
    EXPECT_EQ(logged("record-detail-remove-clicked"), 1u);
    EXPECT_EQ(logged("confirm-remove-ok-clicked"), 1u);
}

TEST_F(RecordDetailTest, ShareEvents)
{
    auto detail = open(storedItem(std::nullopt));
    detail->btnShare_Clicked();
    runFor(0.5);
    auto sheet = std::dynamic_pointer_cast<kit::ActivityViewController>(detail->presentedViewController());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->subject, detail->mediaItem->title);
    ASSERT_EQ(sheet->items().size(), 1u);
    EXPECT_EQ(sheet->items()[0].text, (kit::AppPaths::documents() / "note-take.m4a").string());
    auto names = actions();
    auto share = std::find(names.begin(), names.end(), "record-detail-audio-share");
    // Checked first because stepping past the end iterator is undefined. The two events must be
    // neighbours, the audio share logged just before the click.
    ASSERT_NE(share, names.end());
    ASSERT_NE(share + 1, names.end());
    EXPECT_EQ(*(share + 1), "record-detail-share-clicked");
    // The chosen activity ends up in the event name, here as "save-to-folder".
    sheet->finish(std::string(kit::ActivityType::saveToFolder), true);
    runFor(0.5);
    EXPECT_EQ(logged("record-detail-shared-audio-save-to-folder"), 1u);
    EXPECT_EQ(banner, (std::vector<bool> { true, false }));

    detail->btnShare_Clicked();
    runFor(0.5);
    sheet = std::dynamic_pointer_cast<kit::ActivityViewController>(detail->presentedViewController());
    ASSERT_TRUE(sheet);
    sheet->cancel();
    runFor(0.5);
    // A cancelled sheet is neither an error nor a completed share.
    EXPECT_EQ(logged("record-detail-share-audio-error"), 0u);
    EXPECT_EQ(logged("record-detail-shared-audio"), 0u);
}

TEST_F(RecordDetailTest, TheLockScreenShowsTheItemWhilePlayingInBackgroundIsOn)
{
    // The bundle root belongs to the whole process, so it is kept here and put back at the end for
    // the tests that follow.
    const auto savedBundle = kit::Bundle::main().root();
    const auto bundle = home / "bundle";
    std::filesystem::create_directories(bundle);
    kit::writePNG(kit::Image(8, 8), bundle / "soundwave.png");
    kit::Bundle::setMainRoot(bundle);

    auto detail = open(storedItem(std::nullopt));
    EXPECT_FALSE(kit::NowPlayingInfoCenter::defaultCenter().nowPlayingInfo()) << "off by default";
    leave();

    // Switched on between two openings, so the second screen starts with the setting already in
    // force.
    CMSConfig::settings().isEnablePlayInBackground = true;
    detail = open(storedItem(std::nullopt));
    const auto& info = kit::NowPlayingInfoCenter::defaultCenter().nowPlayingInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->title, detail->mediaItem->title);
    // The item says 5 and the tone lasts one second, yet opening the screen publishes neither.
    EXPECT_EQ(info->duration, 0);
    EXPECT_TRUE(info->artwork);
    leave();
    EXPECT_FALSE(kit::NowPlayingInfoCenter::defaultCenter().nowPlayingInfo());
    kit::Bundle::setMainRoot(savedBundle);
}
