// The audio files list: its sources and empty states, in-place play, the
// row actions (rename by the stored file name, removal by record kind,
// device sounds left alone), import into "Imported Audio", and the reload
// flag and badge cleared on appearing.
#include "ScreenTestSupport.h"
#include "Core/testing/FakeShell.h"

#include "Audio/AudioPlayer.h"
#include "Core/CoreDataModel.h"
#include "Recording/RecordDetailVC.h"
#include "Recording/RecordListVC.h"
#include "Views/MenuSegmentView.h"
#include "VorOrovur/MediaHelper/DeviceSounds.h"
#include "kit/base/UserDefaults.h"
#include "kit/ui/DocumentPickerViewController.h"

#include "../kit_media/MediaFixtures.h"

#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Title, key and type share one string, and each call builds a new item, so a source is known by
// its contents and not by identity.
PlaylistItem source(const std::string& type)
{
    PlaylistItem item;
    item.title = type;
    item.key = type;
    item.type = type;
    item.priority = 1;
    return item;
}

// Runs the audio files list over two stores, media items and download records, plus the device's
// own sounds. Tests fill the stores through addItem() and addDownload(), open the list, switch
// sources or call row actions directly, and compare the row titles, empty states and logged
// actions. Most helpers read the list member, so a screen must be opened or assigned before they
// are used. Rows are sorted by date, which is why adding an item takes a second of run time.
class RecordListTest : public RecordingScreenTest {
protected:
    void SetUp() override
    {
        RecordingScreenTest::SetUp();
        freezeDeviceSounds();
        // The player is shared by the process; a fresh one keeps sound started in one test out of
        // the next.
        AudioPlayer::resetShared();
        auto& settings = CMSConfig::settings();
        settings.isEnableWidgets = true;
        settings.isEnableLogo = false;
        // The order is that of the bar: "record" comes first, so it is the source selected on
        // opening and sits at index 0.
        settings.chooseAudioTrackItems = PlaylistItems { source("record"), source("imported"), source("download"),
            source("system"), source("ringtone") };
    }
    void TearDown() override
    {
        RecordingScreenTest::TearDown();
    }
    // The device lists are built once per process: no system sounds, one ringtone.
    static void freezeDeviceSounds()
    {
        // SetUp runs for each test, but the folders are deleted after the first pass, so a second
        // pass would have nothing to offer.
        static bool frozen = false;
        if (frozen)
            return;
        frozen = true;
        // The process id keeps test programs running side by side out of each other's folders.
        const fs::path root = fs::temp_directory_path() / ("kickmora-device-sounds-" + std::to_string(::getpid()));
        fs::create_directories(root / "system");
        fs::create_directories(root / "ringtones");
        fs::copy_file(kit::testing::makeTone("bell.wav", 0.5), root / "ringtones" / "bell.wav");
        ::setenv("KICKMORA_SYSTEM_SOUNDS_DIR", (root / "system").c_str(), 1);
        ::setenv("KICKMORA_RINGTONES_DIR", (root / "ringtones").c_str(), 1);
        // These two calls do the freezing: they build the lists while the folders exist and the
        // variables point at them.
        ASSERT_TRUE(systemSoundItems().empty());
        ASSERT_EQ(ringtoneItems().size(), 1u);
        // The built lists outlive the files, so "bell" is still listed in later tests with its
        // folder gone.
        fs::remove_all(root);
    }
    // Each call makes a new screen and points the other helpers at it, so one test can open the
    // list again after changing the settings.
    std::shared_ptr<RecordListVC> open()
    {
        list = RecordListVC::instantiate();
        pushOnStack(list);
        return list;
    }
    // Makes the sound file as well as the store entry: title "Take" gives "Take.m4a". The returned
    // item is a copy and does not follow later renames.
    MediaItem addItem(const std::string& title, const std::string& type, double seconds = 0.5)
    {
        runFor(1.0); // each a second newer than the last
        MediaItem item;
        item.mediaId = "m" + std::to_string(++made);
        item.title = title;
        item.fileName = title + ".m4a";
        item.type = type;
        kit::testing::makeTone(item.fileName, seconds);
        QelCoreDataModel::shared().addMediaItem(item);
        return item;
    }
    // Writes a download record to the other store and makes no file. The returned MediaItem is
    // built by hand with the same id, name and file name, so that it can be passed to the row
    // actions like a listed row. Ids share one counter with addItem(): "m1" may be followed by
    // "d2".
    MediaItem addDownload(const std::string& name)
    {
        runFor(1.0);
        AudioRecordItem record;
        record.recordId = "d" + std::to_string(++made);
        record.recordName = name;
        record.fileName = name + ".mp3";
        CoreDataModel::shared().addAudioRecordItem(record);
        MediaItem item;
        item.mediaId = *record.recordId;
        item.title = name;
        item.fileName = *record.fileName;
        item.type = "download";
        return item;
    }
    // Calls the selection handler directly, without a tap on the bar.
    void showSource(const std::string& type) { list->didSelectedSegmentItemWithItem(source(type)); }
    // Keeps the order of the list, so comparing the result checks the sorting too.
    std::vector<std::string> titles() const
    {
        std::vector<std::string> out;
        for (const auto& item : list->recordItems())
            out.push_back(item.title);
        return out;
    }
    std::shared_ptr<AudioRecordItemViewCell> cell(size_t row)
    {
        // Lays the window out first, so that the table has its cells in place after a reload.
        window->layoutIfNeeded();
        return std::dynamic_pointer_cast<AudioRecordItemViewCell>(
            list->tblData()->cellForRow(kit::IndexPath::forRow(static_cast<int>(row), 0)));
    }
    std::string emptyTitle() const { return list->noDataView()->lblTitle.lock()->text(); }
    // Imported pictures are drawn on a worker: let them land before going on.
    void settlePictures()
    {
        // One picture per imported item, named after its media id and not after the sound file.
        for (const auto& item : stored("imported"))
            EXPECT_TRUE(runUntilDone([&] { return exists(item->mediaId + ".png"); }));
    }
    // Comes newest first; the import test counts on index 0 being the latest import.
    std::vector<std::shared_ptr<MediaItem>> stored(const std::string& type)
    {
        return QelCoreDataModel::shared().loadMediaItemsOfType(type);
    }

    std::shared_ptr<RecordListVC> list;
    int made = 0;
};

} // namespace

TEST_F(RecordListTest, TheSourcesAndTheirEmptyStates)
{
    open();
    EXPECT_EQ(list->headerView()->lblHeaderTitle()->text(), "Audio Files");
    EXPECT_TRUE(list->headerView()->btnBack()->isHidden());
    EXPECT_FALSE(list->btnMenu()->isHidden());
    // The bar takes 40 points with several sources and 0 when there is just one, as the next test
    // checks.
    EXPECT_DOUBLE_EQ(list->segmentHeigth(), 40);
    ASSERT_TRUE(list->currentSegmentItem());
    EXPECT_EQ(list->currentSegmentItem()->type, "record");

    struct Empty {
        const char* type;
        const char* title;
        const char* message;
    };
    // These rows need empty stores, so they run before any item is added. Their order matters as
    // well: "system" comes last because it inherits the button from "download".
    const Empty cases[] = {
        { "record", "Welcome", "You have not any audio files yet. Let click on the Record Button then back here later!" },
        { "imported", "Ohh", "You have not any imported audio files yet." },
        { "download", "Hello", "You have not downloaded any audio files yet." },
        { "system", "Oops", "This device has not any audio files yet." },
    };
    for (const auto& c : cases) {
        showSource(c.type);
        EXPECT_FALSE(list->noDataView()->isHidden()) << c.type;
        EXPECT_EQ(emptyTitle(), c.title);
        EXPECT_EQ(list->noDataView()->lblMessage.lock()->text(), c.message);
        // The device's empty state keeps the import button of the one before.
        EXPECT_FALSE(list->noDataView()->btnOK.lock()->isHidden()) << c.type;
        EXPECT_EQ(list->noDataView()->btnOK.lock()->title(kit::ControlState::Normal), "Import Audio");
    }

    // Ringtones: listed, with no action button and no removal.
    showSource("ringtone");
    EXPECT_TRUE(list->noDataView()->isHidden());
    ASSERT_EQ(titles(), (std::vector<std::string> { "bell" }));
    EXPECT_FALSE(list->isShouldShowMore());
    ASSERT_TRUE(cell(0));
    EXPECT_TRUE(cell(0)->btnMore.lock()->isHidden());
    EXPECT_FALSE(list->canEditRow(*list->tblData(), kit::IndexPath::forRow(0, 0)));
    // Goes round the hidden button to show that the action itself refuses, not just the row's
    // looks.
    list->didSelectedMoreAction(list->recordItems()[0], "remove");
    runFor(0.5);
    EXPECT_FALSE(list->presentedViewController()) << "a device sound is not removed";

    // "record" lists every media item newest first; "imported" only its own.
    addItem("Take", "record");
    addItem("Video", "makevideo");
    addItem("Song", "imported");
    addDownload("Downloaded");
    showSource("record");
    // The reverse of the order they were added in. "Downloaded" is missing because it lives in the
    // other store, while "Video" is listed although its type is not "record".
    EXPECT_EQ(titles(), (std::vector<std::string> { "Song", "Video", "Take" }));
    EXPECT_TRUE(list->isShouldShowMore());
    EXPECT_FALSE(cell(0)->btnMore.lock()->isHidden());
    showSource("imported");
    EXPECT_EQ(titles(), (std::vector<std::string> { "Song" }));
    showSource("download");
    EXPECT_EQ(titles(), (std::vector<std::string> { "Downloaded" }));
    // The record was stored without a type; the list marks its rows as downloads itself.
    EXPECT_EQ(list->recordItems()[0].type, "download");
}

TEST_F(RecordListTest, TheSourceListFromTheSettings)
{
    // No list (and no bundled one asked for): one "Records" source, no bar.
    CMSConfig::settings().chooseAudioTrackItems.reset();
    addItem("Take", "record");
    open();
    ASSERT_EQ(list->segmentItems().size(), 1u);
    EXPECT_EQ(list->segmentItems()[0].title, "Records");
    EXPECT_DOUBLE_EQ(list->segmentHeigth(), 0);
    EXPECT_EQ(titles(), (std::vector<std::string> { "Take" }));

    // A list that is present but empty selects nothing.
    CMSConfig::settings().chooseAudioTrackItems = PlaylistItems {};
    open();
    EXPECT_FALSE(list->currentSegmentItem());
    // "Take" is still in the store, but with no source selected nothing is loaded.
    EXPECT_TRUE(list->recordItems().empty());

    // From the side menu: its title and a back button.
    CMSConfig::settings().chooseAudioTrackItems.reset();
    list = RecordListVC::instantiate();
    PlaylistItem menu = source("RecordListVC");
    menu.title = "My Files";
    // Handed over before the push, so the header is set up for the side menu when the screen
    // loads.
    list->receiveMenuItem(menu, true);
    pushOnStack(list);
    EXPECT_EQ(list->headerView()->lblHeaderTitle()->text(), "My Files");
    EXPECT_FALSE(list->headerView()->btnBack()->isHidden());
    EXPECT_TRUE(list->btnMenu()->isHidden());
}

TEST_F(RecordListTest, OneRowPlaysInPlace)
{
    auto a = addItem("A", "record", 0.5);
    // Five seconds long, so B is still sounding when the checks below look. Being the newer one,
    // it is row 0 and A is row 1.
    auto b = addItem("B", "record", 5);
    open();
    ASSERT_EQ(titles(), (std::vector<std::string> { "B", "A" }));
    list->didClickedPlay(a, true);
    EXPECT_EQ(cell(1)->btnPlay.lock()->tag(), 1);
    EXPECT_EQ(cell(0)->btnPlay.lock()->tag(), 0);
    // Starting B without pausing A first must switch A's button back, as only one row plays at a
    // time.
    list->didClickedPlay(b, true);
    EXPECT_EQ(cell(0)->btnPlay.lock()->tag(), 1);
    EXPECT_EQ(cell(1)->btnPlay.lock()->tag(), 0);
    EXPECT_EQ(logged("record-list-play-item"), 2u);
    // The player item arrives later than the click; the short run after it lets the ready notice
    // reach the main queue.
    ASSERT_TRUE(runUntilDone([] { return AudioPlayer::shared().playerItem != nullptr; }));
    runFor(0.2);
    EXPECT_TRUE(AudioPlayer::shared().isPlaying()) << "ready on the main queue, then played";

    list->didClickedPlay(b, false);
    EXPECT_FALSE(list->playingMediaItem());
    EXPECT_EQ(cell(0)->btnPlay.lock()->tag(), 0);
    EXPECT_EQ(logged("record-list-pause-item"), 1u);

    // Leaving while a row plays pauses it and forgets the row.
    list->didClickedPlay(b, true);
    // Covered by another screen and not popped, so the list stays on the stack and can still be
    // asked for its state.
    navigation->push(std::make_shared<kit::ViewController>(), false);
    runFor(0.5);
    EXPECT_FALSE(list->playingMediaItem());
    EXPECT_FALSE(AudioPlayer::shared().isPlaying());
}

TEST_F(RecordListTest, RenameComparesWithTheFileNameAndRedates)
{
    auto old = addItem("Old", "record");
    addItem("New", "record");
    open();
    ASSERT_EQ(titles(), (std::vector<std::string> { "New", "Old" }));
    // The typed text is compared with the stored file name: "Old.m4a" and an empty text both leave
    // the title alone, and only the third row changes it. All three give the item a new date.
    const std::pair<std::string, std::string> cases[] = {
        { "Old.m4a", "Old" }, // the file's own name keeps the title
        { "", "Old" },
        { "Renamed", "Renamed" },
    };
    for (const auto& [typed, title] : cases) {
        // Puts the new date at least a second after the last one, so the order is not left to a
        // tie.
        runFor(1.0);
        list->showRenameAlert(old);
        runFor(0.5);
        auto alert = kit::testing::presentedAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->alertTitle(), "Rename");
        EXPECT_EQ(alert->textFields().at(0)->text(), old.title);
        alert->textFields()[0]->setText(typed);
        EXPECT_TRUE(kit::testing::answerAlert("Save"));
        runFor(1.5);
        ASSERT_FALSE(titles().empty());
        EXPECT_EQ(titles().front(), title) << "moved to the top: " << typed;
        // Taken from the list again, because the next round expects the alert to open with the
        // current title.
        old = list->recordItems().front();
        runFor(1.0);
        // Another item moves above it before the next round.
        list->showRenameAlert(list->recordItems().back());
        runFor(0.5);
        // Saved with its text untouched, which is enough to redate it. The list goes from "New,
        // Old" to "Old, New" and back, so the next round again has to lift its item from the
        // bottom.
        EXPECT_TRUE(kit::testing::answerAlert("Save"));
        runFor(0.5);
    }
    // Three rounds with two saves each; a save that keeps the title is logged too.
    EXPECT_EQ(logged("rename-save-clicked"), 6u);

    // A downloaded file renames its download record.
    addDownload("Tune");
    showSource("download");
    list->didSelectedMoreAction(list->recordItems()[0], "rename");
    runFor(0.5);
    kit::testing::presentedAlert()->textFields()[0]->setText("Tune 2");
    EXPECT_TRUE(kit::testing::answerAlert("Save"));
    runFor(0.5);
    EXPECT_EQ(titles(), (std::vector<std::string> { "Tune 2" }));
    // The two items from the start are still the only ones, so the rename stayed within the
    // download records.
    EXPECT_TRUE(stored("record").size() == 2u) << "no media item was touched";
}

TEST_F(RecordListTest, RemovalGoesByTheRecordKind)
{
    auto take = addItem("Take", "record");
    addDownload("Tune");
    open();
    list->didSelectedMoreAction(take, "remove");
    runFor(0.5);
    auto alert = kit::testing::presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "Are you sure want to remove this record 'Take'");
    EXPECT_TRUE(kit::testing::answerAlert("Remove"));
    runFor(0.5);
    EXPECT_TRUE(stored("record").empty());
    EXPECT_FALSE(exists("Take.m4a"));
    EXPECT_EQ(emptyTitle(), "Welcome") << "the last row gone shows the empty state";
    EXPECT_FALSE(list->noDataView()->isHidden());

    showSource("download");
    ASSERT_TRUE(list->canEditRow(*list->tblData(), kit::IndexPath::forRow(0, 0)));
    // Deleting by swipe leads to the same confirmation as the row's menu, hence two logged
    // confirmations at the end. This download has no file on disk, and its record must go all the
    // same.
    list->commitEditingStyle(*list->tblData(), kit::TableViewCellEditingStyle::Delete, kit::IndexPath::forRow(0, 0));
    runFor(0.5);
    EXPECT_TRUE(kit::testing::answerAlert("Remove"));
    runFor(0.5);
    EXPECT_TRUE(QelCoreDataModel::shared().loadRecordItems().empty());
    EXPECT_EQ(emptyTitle(), "Hello");
    EXPECT_EQ(logged("confirm-remove-ok-clicked"), 2u);
}

TEST_F(RecordListTest, NoteAndToolsOpenWithTheRow)
{
    auto take = addItem("Take", "record");
    auto download = addDownload("Tune");
    open();
    // The list is showing "record" at this point, so the refusal goes by the type of the item
    // passed in and not by the selected source.
    list->didSelectedMoreAction(download, "note");
    runFor(0.5);
    EXPECT_TRUE(kit::testing::findByText(*window, "Can't take note for this audio."));
    EXPECT_EQ(navigation->topViewController(), list);
    list->didSelectedMoreAction(take, "note");
    runFor(0.5);
    auto detail = std::dynamic_pointer_cast<RecordDetailVC>(navigation->topViewController());
    ASSERT_TRUE(detail);
    // Compared by id, since the detail screen holds an object of its own.
    EXPECT_EQ(detail->mediaItem->mediaId, take.mediaId);
    EXPECT_TRUE(detail->isShouldShowKeyboard);
    EXPECT_FALSE(detail->isAutoPlay);
}

TEST_F(RecordListTest, ImportsOfWhatIsNotSoundStoreNothing)
{
    // A text file named as an MP3 and an empty M4A: refused before anything is stored or reported done.
    fs::create_directories(home / "picked");
    // Both streams are temporaries that close at the end of their statement, so the files are
    // complete before they are imported.
    std::ofstream(home / "picked" / "words.mp3") << "not a sound at all\n";
    std::ofstream(home / "picked" / "empty.m4a");
    CMSConfig::settings().chooseAudioTrackItems = PlaylistItems { source("record"), source("imported") };
    list = RecordListVC::instantiate();
    list->receiveMenuItem(source("imported"), true);
    pushOnStack(list);
    runFor(0.5);
    for (const char* name : { "words.mp3", "empty.m4a" }) {
        // Passes the path straight in, as the picker would after a choice.
        list->importPickedFile({ (home / "picked" / name).string() });
        runFor(0.5);
        EXPECT_TRUE(kit::testing::findByText(*window, "Can not save this file")) << name;
        EXPECT_FALSE(kit::testing::findByText(*window, "Import audio file successful!")) << name;
        EXPECT_FALSE(exists(name)) << name;
        // Both rounds look for the same message, so the first toast must be gone or it would
        // answer for the second file.
        runFor(4); // the toast goes
    }
    EXPECT_EQ(logged("record-list-imported-save-audio-error"), 2u);
    EXPECT_TRUE(stored("imported").empty());
}

TEST_F(RecordListTest, ImportsAreImportedFilesUnderTheirOwnName)
{
    // Lies outside the documents folder, so the import has to copy it in.
    const fs::path picked = home / "picked" / "song.m4a";
    fs::create_directories(picked.parent_path());
    fs::copy_file(kit::testing::makeTone("source.m4a", 1.0), picked);
    CMSConfig::settings().chooseAudioTrackItems = PlaylistItems { source("record"), source("imported") };
    // Each import forgets the file opened into the app.
    int cleared = 0;
    // Counts the calls, so the end of the test can tell which imports made one.
    FakeShell::installed().clearImportingURL = [&cleared] { ++cleared; };
    // Opened from the side menu, the import still lists under "imported".
    list = RecordListVC::instantiate();
    PlaylistItem menu = source("RecordListVC");
    menu.title = "My Files";
    list->receiveMenuItem(menu, true);
    pushOnStack(list);

    list->btnImport_Clicked();
    runFor(0.5);
    auto picker = std::dynamic_pointer_cast<kit::DocumentPickerViewController>(list->presentedViewController());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->documentTypes(), AudioFileImport::documentTypes());
    picker->pick({ picked.string() });
    runFor(0.5);
    settlePictures();
    auto imported = stored("imported");
    ASSERT_EQ(imported.size(), 1u);
    EXPECT_EQ(imported[0]->title, "song.m4a");
    EXPECT_EQ(imported[0]->fileName, "song.m4a");
    EXPECT_EQ(imported[0]->duration, 1);
    // The playlist id is kept in the user defaults, which is how a later import finds the same
    // playlist.
    EXPECT_EQ(imported[0]->playlistId, kit::UserDefaults::standard().stringForKey(RecordListVC::importedDefaultsKey));
    // The list opened on "record"; a successful import moves both the selection and the bar to
    // "imported", index 1 of the two sources.
    EXPECT_EQ(list->currentSegmentItem()->type, "imported");
    EXPECT_EQ(list->segment()->menuItems->selectedSegmentIndex(), 1);
    EXPECT_EQ(titles(), (std::vector<std::string> { "song.m4a" }));
    EXPECT_TRUE(kit::testing::findByText(*window, "Import audio file successful!"));
    EXPECT_EQ(logged("RecordListImport_Clicked"), 1u);

    // The same name again: stored under its media id, same title and playlist.
    list->importPickedFile({ picked.string() });
    runFor(0.5);
    settlePictures();
    imported = stored("imported");
    ASSERT_EQ(imported.size(), 2u);
    // "song.m4a" is already taken, so the media id goes in front of the file name while the title
    // stays as it was.
    EXPECT_EQ(imported[0]->fileName, imported[0]->mediaId + "-song.m4a");
    EXPECT_EQ(imported[0]->title, "song.m4a");
    EXPECT_EQ(imported[0]->playlistId, imported[1]->playlistId);
    EXPECT_TRUE(exists(imported[0]->fileName));

    // A file that cannot be copied.
    list->importPickedFile({ (home / "picked" / "missing.m4a").string() });
    runFor(0.5);
    EXPECT_TRUE(kit::testing::findByText(*window, "Can not save this file"));
    EXPECT_EQ(logged("record-list-imported-save-audio-error"), 1u);
    EXPECT_EQ(stored("imported").size(), 2u);
    // Two imports went through and the missing file made no call.
    EXPECT_EQ(cleared, 2);

    // With the one default source there is nothing to switch to.
    CMSConfig::settings().chooseAudioTrackItems.reset();
    open();
    // Frees the plain name again before the same file is imported once more.
    fs::remove(kit::AppPaths::documents() / "song.m4a");
    list->importPickedFile({ picked.string() });
    runFor(0.5);
    EXPECT_EQ(list->currentSegmentItem()->type, "record");
    // Two from before and this one; the failed copy is not among them.
    EXPECT_EQ(logged("record-list-imported-audio-file-success"), 3u);
    // Waits for the last picture too, so no worker is still writing when the test ends.
    settlePictures();
}

TEST_F(RecordListTest, AppearingClearsTheReloadFlagAndTheBadge)
{
    open();
    // Moves away from the first source, so that finding "record" selected on return shows the list
    // went back to it.
    showSource("download");
    addItem("Take", "record");
    // Raised by hand, since the helper writes to the store without going through a screen.
    ReloadFlags::shared().isShouldReload = true;
    navigation->push(std::make_shared<kit::ViewController>(), false);
    runFor(0.5);
    navigation->pop(false);
    runFor(0.5);
    EXPECT_FALSE(ReloadFlags::shared().isShouldReload);
    EXPECT_EQ(list->currentSegmentItem()->type, "record");
    EXPECT_EQ(list->segment()->menuItems->selectedSegmentIndex(), 0);
    EXPECT_EQ(titles(), (std::vector<std::string> { "Take" }));
    ASSERT_FALSE(badges.empty());
    // A badge with no value is a cleared one, and the second part names the screen it belongs to.
    EXPECT_EQ(badges.back(), (std::pair<std::optional<std::string>, std::string>(std::nullopt, "RecordListVC")));
}
