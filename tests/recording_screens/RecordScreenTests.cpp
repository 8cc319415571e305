// The record screen: a take saved under its typed (or dated) name with the
// stored duration, the playlist, the badge and the picture; the menu's
// Save/Remove flip; a removal forgetting the take; the tools opened with
// the take; the share sheet's events.
#include "ScreenTestSupport.h"

#include "Core/QelUtils.h"
#include "Recording/RecordDetailVC.h"
#include "Recording/RecordViewController.h"
#include "Recording/AudioFileReceiver.h"
#include "kit/base/UserDefaults.h"
#include "kit/data/FetchRequest.h"
#include "kit/ui/ActivityViewController.h"
#include "kit/ui/Storyboard.h"

#include "../kit_media/MediaFixtures.h"

namespace {

// Stands in for a tool screen: it only keeps what it was handed.
class ToolStandIn : public kit::ViewController, public AudioFileReceiver {
public:
    // Both arguments are kept apart, so a test can tell a saved take (an item) from an unsaved one
    // (no item, only the file's URL).
    void receiveAudioFile(std::shared_ptr<MediaItem> item, std::optional<std::filesystem::path> url) override
    {
        mediaItem = std::move(item);
        audioURL = std::move(url);
    }
    std::shared_ptr<MediaItem> mediaItem;
    std::optional<std::filesystem::path> audioURL;
};

// Two types of their own, so that a dynamic cast of the top view controller tells which tool the
// menu opened.
class EditorStandIn : public ToolStandIn { };
class ChangerStandIn : public ToolStandIn { };

// Without a key the entry uses its type as key. menuEntry("save", "update") sets them apart: the
// type flips between save and remove, and the key stays to find the entry by.
PlaylistItem menuEntry(const std::string& type, const std::string& key = "")
{
    PlaylistItem item;
    item.title = type;
    item.type = type;
    item.key = key.empty() ? type : key;
    item.priority = 1;
    return item;
}

// Takes are handed straight to the screen through didFinishVoiceRecord, so no microphone, tap on
// the record button or real recording time is involved.
class RecordScreenTest : public RecordingScreenTest {
protected:
    void SetUp() override
    {
        RecordingScreenTest::SetUp();
        // Set before the screen is made and pushed, so the entries are there however early it
        // reads them.
        CMSConfig::settings().recordMenuItems = PlaylistItems { menuEntry("edit"), menuEntry("share"),
            menuEntry("note"), menuEntry("save", "update"), menuEntry("effect"), menuEntry("totext") };
        screen = RecordViewController::instantiate();
        pushOnStack(screen);
    }
    // A take of `seconds` ends; the save dialog is answered with `name` (nullopt: Cancel).
    void take(int64_t seconds, const std::optional<std::string>& name)
    {
        // Read before the take is handed over, to check the name the dialog proposes. It stays in
        // defaultName for a test that saves with an empty name.
        const std::string dated = QelUtils::currentDateString();
        // A real tone file of that length, under the scratch name the save is expected to clear
        // away. The counted seconds are passed beside it, as the stored duration is worked out
        // from the count.
        auto url = kit::testing::makeTone("recording.m4a", static_cast<double>(seconds));
        screen->didFinishVoiceRecord(url, seconds);
        runFor(0.5);
        auto alert = kit::testing::presentedAlert();
        // A failed ASSERT leaves only this helper; the test that called it runs on.
        ASSERT_TRUE(alert);
        ASSERT_EQ(alert->alertTitle(), "Save Record File");
        ASSERT_EQ(alert->textFields().size(), 1u);
        EXPECT_EQ(alert->textFields()[0]->text(), dated);
        defaultName = dated;
        if (name) {
            alert->textFields()[0]->setText(*name);
            ASSERT_TRUE(kit::testing::answerAlert("Save"));
        } else {
            ASSERT_TRUE(kit::testing::answerAlert("Cancel"));
        }
        runFor(0.5);
        settlePicture();
    }
    // A saved take's picture is drawn on a worker: let it land before going on.
    void settlePicture()
    {
        // With no current item, as after a cancelled first take, there is no picture to wait for.
        // Otherwise the wait also keeps later checks of the documents folder from racing the
        // worker.
        if (auto item = screen->currentMediaItem()) {
            EXPECT_TRUE(runUntilDone([&] { return exists(item->mediaId + ".png"); }));
        }
    }
    void menu(const std::string& type)
    {
        // Looks entries up by type, so "save" is found only while the update entry reads save. The
        // selection goes to the screen directly, without a tap, which is why it also works while
        // the menu is hidden.
        for (const auto& item : screen->voiceRecordMenuEditorView()->dataItems())
            if (item->type == type) {
                screen->didSelectedMenuItem(item);
                runFor(0.5);
                return;
            }
        FAIL() << "no menu item " << type;
    }
    std::string updateItemType() const
    {
        // Goes by the key, which stays when the type flips. With no such entry the result is empty
        // and matches neither "save" nor "remove".
        for (const auto& item : screen->voiceRecordMenuEditorView()->dataItems())
            if (item->key == "update")
                return item->type;
        return {};
    }
    std::vector<std::shared_ptr<MediaItem>> records() { return QelCoreDataModel::shared().loadMediaItemsOfType("record"); }
    size_t playlists()
    {
        auto count = StoreContainer::shared().viewContext()->count(kit::FetchRequest("MediaPlaylistEntity"));
        // A count that fails reads as 0, so a test expecting one playlist fails rather than
        // reading an empty result.
        return count ? *count : 0;
    }

    std::shared_ptr<RecordViewController> screen;
    std::string defaultName;
};

} // namespace

TEST_F(RecordScreenTest, TheStoredDurationDropsTheLastCountedSecondAboveTwo)
{
    // Pairs of counted and stored seconds around the limit: 2 stays 2, while 3 loses its last
    // second and is stored as 2 as well.
    const std::pair<int64_t, long long> cases[] = { { 1, 1 }, { 2, 2 }, { 3, 2 }, { 61, 60 } };
    for (const auto& [counted, stored] : cases)
        EXPECT_EQ(RecordViewController::storedDuration(counted), stored) << counted;
}

TEST_F(RecordScreenTest, ASavedTakeIsAVoiceRecordUnderItsName)
{
    EXPECT_EQ(screen->headerView()->lblHeaderTitle()->text(), "Audio Record");
    EXPECT_TRUE(screen->voiceRecordMenuEditorView()->isHidden());
    EXPECT_TRUE(screen->lblFileSize()->isHidden());

    take(3, "My Take!");
    auto saved = records();
    ASSERT_EQ(saved.size(), 1u);
    // Copied by value, so the first take's fields stay at hand when the list is loaded again after
    // the second take.
    const MediaItem item = *saved[0];
    EXPECT_EQ(item.title, "My Take!");
    // The title stays as typed, but the file name is in lower case, with a hyphen for the space
    // and no exclamation mark. With an id of "ab12c" it would be "my-take-ab12c.m4a"; the id keeps
    // takes of the same name apart.
    EXPECT_EQ(item.fileName, "my-take-" + item.mediaId + ".m4a");
    EXPECT_EQ(item.mediaId.size(), 5u);
    // Three seconds were counted, and above two the last one is dropped.
    EXPECT_EQ(item.duration, 2);
    EXPECT_EQ(item.type, "record");
    EXPECT_EQ(item.playlistId, kit::UserDefaults::standard().stringForKey(RecordViewController::playlistDefaultsKey));
    EXPECT_TRUE(exists(item.fileName));
    EXPECT_FALSE(exists("recording.m4a")) << "the take's scratch file stays after the save";
    ASSERT_TRUE(item.fileSizeText);
    EXPECT_EQ(screen->lblFileSize()->text(), *item.fileSizeText);
    EXPECT_FALSE(screen->voiceRecordMenuEditorView()->isHidden());
    EXPECT_EQ(updateItemType(), "remove");
    // The screen's URL moves from the scratch file to the saved copy, so tools and sharing work on
    // a file that still exists.
    EXPECT_EQ(screen->recordingAudioURL(), kit::AppPaths::documents() / item.fileName);
    EXPECT_TRUE(kit::testing::findByText(*window, "Save record file successful!"));
    EXPECT_TRUE(ReloadFlags::shared().isShouldReload);
    ASSERT_EQ(badges.size(), 1u);
    EXPECT_EQ(badges[0], (std::pair<std::optional<std::string>, std::string>(std::string("1"), "RecordListVC")));
    EXPECT_EQ(logged("saved-record-success"), 1u);
    EXPECT_TRUE(runUntilDone([&] { return exists(item.mediaId + ".png"); })) << "the waveform picture";

    // An empty name takes the dated default; a take of two seconds keeps both;
    // the playlist is reused; without the tab bar there is no badge.
    CMSConfig::settings().isEnableShowTabbar = false;
    take(2, "");
    saved = records();
    ASSERT_EQ(saved.size(), 2u);
    // The order of the loaded records is not relied on: the second take is the one whose id is not
    // the first's.
    auto second = saved[0]->mediaId == item.mediaId ? saved[1] : saved[0];
    EXPECT_EQ(second->title, defaultName);
    EXPECT_EQ(second->duration, 2);
    EXPECT_EQ(second->playlistId, item.playlistId);
    EXPECT_EQ(playlists(), 1u);
    // Still the one badge of the first save, so the second added none.
    EXPECT_EQ(badges.size(), 1u);
}

// The store refusing the new record is a failed save: said in red, the take
// kept (and offered for saving again), no copy left without its record.
TEST_F(RecordScreenTest, AFailedStoreSaysSoAndKeepsTheTake)
{
    take(3, "First");
    ASSERT_EQ(records().size(), 1u);
    const MediaItem first = *records()[0];
    // The same text is searched for after the second take, so a toast left from the first would
    // look like a second success.
    runFor(10); // the first toast fades
    ASSERT_FALSE(kit::testing::findByText(*window, "Save record file successful!"));

    // Armed only after the first take is stored, and it fails a single save, so the retry further
    // down goes through.
    StoreContainer::shared().viewContext()->failNextSave();
    take(2, "Second");
    EXPECT_EQ(records().size(), 1u);
    EXPECT_FALSE(kit::testing::findByText(*window, "Save record file successful!"));
    auto failure = kit::testing::findByText(*window, "Can not save this file");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->backgroundColor(), kit::Color::fromRGB(0xFF0000)) << "an error toast";
    EXPECT_EQ(logged("save-record-error"), 1u);
    EXPECT_EQ(logged("saved-record-success"), 1u);
    EXPECT_TRUE(exists("recording.m4a")) << "the take is kept";
    // A set, because a directory is listed in no fixed order. Comparing the whole folder catches
    // any stray copy, whatever its name; the first take's picture belongs to it, as take() has
    // waited for it.
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(kit::AppPaths::documents()))
        files.insert(entry.path().filename().string());
    EXPECT_EQ(files, (std::set<std::string> { first.fileName, first.mediaId + ".png", "recording.m4a" }))
        << "no copy without its record";
    EXPECT_FALSE(screen->voiceRecordMenuEditorView()->isHidden());
    EXPECT_EQ(updateItemType(), "save") << "the take can be saved again";

    runFor(10);
    // The retry goes through the menu and not take(), which would hand over a new file and hide
    // whether the kept one can still be saved.
    menu("save");
    ASSERT_TRUE(kit::testing::presentedAlert());
    kit::testing::presentedAlert()->textFields()[0]->setText("Second");
    ASSERT_TRUE(kit::testing::answerAlert("Save"));
    runFor(0.5);
    settlePicture();
    ASSERT_EQ(records().size(), 2u);
    EXPECT_TRUE(kit::testing::findByText(*window, "Save record file successful!"));
    EXPECT_FALSE(exists("recording.m4a"));
    EXPECT_EQ(updateItemType(), "remove");
}

TEST_F(RecordScreenTest, CancelOffersSaveWhichAsksAgain)
{
    take(4, std::nullopt);
    EXPECT_TRUE(records().empty());
    EXPECT_FALSE(screen->voiceRecordMenuEditorView()->isHidden());
    EXPECT_EQ(updateItemType(), "save");
    EXPECT_EQ(logged("cancel-file-record-clicked"), 1u);

    // "note" before a save explains itself.
    menu("note");
    auto note = kit::testing::presentedAlert();
    ASSERT_TRUE(note);
    EXPECT_EQ(note->alertTitle(), "Recording Note");
    EXPECT_EQ(note->message(), "This recording has not saved yet. Please save then take a note later.");
    EXPECT_TRUE(kit::testing::answerAlert("OK"));
    runFor(0.5);
    EXPECT_EQ(logged("confirm-note-not-save-clicked"), 1u);

    menu("save");
    auto alert = kit::testing::presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle(), "Save Record File");
    alert->textFields()[0]->setText("Later");
    EXPECT_TRUE(kit::testing::answerAlert("Save"));
    runFor(0.5);
    settlePicture();
    ASSERT_EQ(records().size(), 1u);
    // The count of four seconds outlives the cancel: the later save still stores 4 - 1 = 3.
    EXPECT_EQ(records()[0]->duration, 3);
    EXPECT_EQ(updateItemType(), "remove");

    // A new take starting hides the menu again.
    screen->didSelectedRecordAction(true);
    EXPECT_TRUE(screen->voiceRecordMenuEditorView()->isHidden());
    EXPECT_TRUE(screen->lblFileSize()->isHidden());
}

TEST_F(RecordScreenTest, ARemovedTakeIsForgotten)
{
    take(3, "Gone");
    // The pointer is held past the removal, as the file name is needed to check that the file is
    // gone too. at(0) throws if nothing was saved.
    const auto item = records().at(0);
    menu("remove");
    auto alert = kit::testing::presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle(), "Confirm");
    EXPECT_EQ(alert->message(), "Are you sure want to remove this record 'Gone'");
    EXPECT_TRUE(kit::testing::answerAlert("Remove"));
    runFor(0.5);

    EXPECT_TRUE(records().empty());
    EXPECT_FALSE(exists(item->fileName));
    EXPECT_TRUE(screen->voiceRecordMenuEditorView()->isHidden());
    EXPECT_TRUE(screen->recordView()->lblDuration()->isHidden());
    EXPECT_EQ(logged("confirm-remove-ok-clicked"), 1u);
    EXPECT_FALSE(screen->currentMediaItem());
    EXPECT_FALSE(screen->recordFileName());
    EXPECT_FALSE(screen->recordingAudioURL());

    // Nothing is left to share, trim or remove; the note asks for a save.
    const size_t depth = navigation->viewControllers().size();
    // Some of these would present something and others push a screen, so both are checked for
    // each. That "remove" is found at all shows the update entry does not flip back to save here.
    for (const char* type : { "share", "edit", "effect", "remove" }) {
        menu(type);
        EXPECT_FALSE(screen->presentedViewController()) << type;
        EXPECT_EQ(navigation->viewControllers().size(), depth) << type;
    }
    menu("note");
    ASSERT_TRUE(kit::testing::presentedAlert());
    EXPECT_EQ(kit::testing::presentedAlert()->alertTitle(), "Recording Note");
}

TEST_F(RecordScreenTest, TheToolsGetTheTake)
{
    kit::Storyboard::registerClass<EditorStandIn>("Vororovur", "SoundEditorVC");
    kit::Storyboard::registerClass<ChangerStandIn>("Vororovur", "PlaySoundsViewController");
    // Before a save the editor gets the take's file.
    take(3, std::nullopt);
    menu("edit");
    auto editor = std::dynamic_pointer_cast<EditorStandIn>(navigation->topViewController());
    ASSERT_TRUE(editor);
    EXPECT_FALSE(editor->mediaItem);
    EXPECT_EQ(editor->audioURL, kit::AppPaths::documents() / "recording.m4a");
    // Back to the record screen, so that the next tool is again the one on top of it.
    navigation->pop(false);
    runFor(0.5);

    // After it, every tool gets the saved item.
    menu("save");
    // The name field is left as it is, so the take is saved under the proposed name.
    EXPECT_TRUE(kit::testing::answerAlert("Save"));
    runFor(0.5);
    settlePicture();
    const auto item = screen->currentMediaItem();
    ASSERT_TRUE(item);
    menu("effect");
    auto changer = std::dynamic_pointer_cast<ChangerStandIn>(navigation->topViewController());
    ASSERT_TRUE(changer);
    // Compares pointers: the tool holds the very item the screen holds, not an equal copy.
    EXPECT_EQ(changer->mediaItem, item);
    navigation->pop(false);
    runFor(0.5);
    menu("note");
    auto detail = std::dynamic_pointer_cast<RecordDetailVC>(navigation->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->mediaItem, item);
    EXPECT_TRUE(detail->isShouldShowKeyboard);
    navigation->pop(false);
    runFor(0.5);
    menu("totext");
    // This entry neither pushes a screen nor presents one, even with a saved take.
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_FALSE(screen->presentedViewController());
}

TEST_F(RecordScreenTest, SharingTheSavedTake)
{
    menu("share"); // nothing saved yet
    EXPECT_FALSE(screen->presentedViewController());
    take(3, "Shared");
    menu("share");
    auto sheet = std::dynamic_pointer_cast<kit::ActivityViewController>(screen->presentedViewController());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->subject, "Shared");
    ASSERT_EQ(sheet->items().size(), 1u);
    // The path is that of the saved copy, as the scratch file is gone after the save.
    EXPECT_EQ(sheet->items()[0].text, screen->recordingAudioURL()->string());
    EXPECT_EQ(logged("recorder-audio-share"), 1u);
    // Ends the sheet as a finished activity would; the activity's type shows up in the name of the
    // logged event.
    sheet->finish(std::string(kit::ActivityType::copyToClipboard), true);
    runFor(0.5);
    EXPECT_EQ(logged("recorder-shared-audio-copy-to-clipboard"), 1u);
    EXPECT_EQ(banner, (std::vector<bool> { true, false }));

    menu("share");
    // Fetched again, since the first sheet has finished and the menu presents a new one.
    sheet = std::dynamic_pointer_cast<kit::ActivityViewController>(screen->presentedViewController());
    ASSERT_TRUE(sheet);
    // No activity and an error text: this is logged as a share error, not as a shared take.
    sheet->finish(std::nullopt, false, std::string("failed"));
    runFor(0.5);
    EXPECT_EQ(logged("share-audio-error"), 1u);
}
