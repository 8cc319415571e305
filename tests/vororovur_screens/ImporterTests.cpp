// The audio importer: a file from outside copied in (under "<id>-<name>"
// when its name is taken), a Documents file taken over where it is, the
// opener's title and type, the "not saved" note alert, no colour still
// importing, no file only a toast, and removal.
#include "AudioToolsTestSupport.h"
#include "Core/testing/FakeShell.h"

#include "Recording/RecordDetailVC.h"
#include "Recording/SoundMenuEditorView.h"
#include "VorOrovur/ImportAudioViewController.h"
#include "kit/base/UserDefaults.h"

namespace fs = std::filesystem;

namespace {

// Every test here opens the import screen with open() and then lets its timers run. The set-up
// leaves a two-second tone outside Documents as the file to import, and a shell that notes tab
// badges. A test that expects a saved item goes through imported() before it reads mediaItem(),
// because the save comes about a second after opening.
class ImporterTest : public AudioToolsTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, since the lines below build on its home folder and its
        // installed fake shell.
        AudioToolsTest::SetUp();
        PlaylistItem note;
        note.title = "Note";
        note.type = "note";
        note.key = "note";
        note.priority = 1;
        // The menu is cut down to one entry, so TheNoteWaitsForTheSave can take item 0 and know it
        // is the note.
        CMSConfig::settings().recordMenuItems = PlaylistItems { note };
        // A badge that is removed (nullopt) is kept as an empty string, so setting and clearing
        // can both be told apart in the recorded list.
        FakeShell::installed().setTabBadge = [this](const std::optional<std::string>& value, const std::string& type) {
            badges.emplace_back(value.value_or(""), type);
        };
        picked = home / "picked" / "song.m4a";
        fs::create_directories(picked.parent_path());
        // makeTone writes into Documents, so the tone is copied out under a new name and its first
        // copy deleted. Otherwise the picked file would not count as coming from outside, and
        // documentsAudio() would list a leftover.
        fs::copy_file(kit::testing::makeTone("source.m4a", 2.0), picked);
        fs::remove(kit::AppPaths::documents() / "source.m4a");
    }
    void TearDown() override
    {
        AudioToolsTest::TearDown();
    }
    std::shared_ptr<ImportAudioViewController> open(std::optional<fs::path> url, std::optional<PlaylistItem> section = std::nullopt)
    {
        // The file and the opener's section are set before the push, so the screen already has
        // both when it comes up.
        auto importer = ImportAudioViewController::instantiate();
        importer->audioURL = std::move(url);
        importer->sectionItem = std::move(section);
        pushOnStack(importer);
        return importer;
    }
    // The import waits a second, then saves; its picture is drawn on a worker.
    void imported(ImportAudioViewController& importer)
    {
        // 1.2 seconds carries the clock just past the one-second wait before the save.
        runFor(1.2);
        // Guards the dereference on the next line: without a saved item there is no media id whose
        // picture could be waited for.
        ASSERT_TRUE(importer.mediaItem());
        settlePicture(importer.mediaItem()->mediaId);
        settleWaveform(importer.audioPlayerView());
    }
    std::vector<std::string> documentsAudio() const
    {
        // Pictures are skipped because an import also leaves "<mediaId>.png" in Documents, next to
        // the audio.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(kit::AppPaths::documents()))
            if (entry.path().extension() != ".png")
                names.push_back(entry.path().filename().string());
        // Directory iteration has no promised order, so the names are sorted to compare as a plain
        // list.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path picked;
    std::vector<std::pair<std::string, std::string>> badges;
};

} // namespace

TEST_F(ImporterTest, AFileFromOutsideIsCopiedUnderAFreeName)
{
    auto first = open(picked);
    EXPECT_EQ(first->headerView()->lblHeaderTitle()->text(), "Import Audio");
    // The sound menu stays hidden until there is a saved item to act on; the check after
    // imported() sees it appear.
    EXPECT_TRUE(first->voiceRecordMenuEditorView()->isHidden());
    imported(*first);
    const auto item = *first->mediaItem();
    EXPECT_EQ(item.fileName, "song.m4a");
    EXPECT_EQ(item.title, "song.m4a");
    EXPECT_EQ(item.type, "imported");
    // Two seconds is the length of the tone made in the set-up.
    EXPECT_EQ(item.duration, 2);
    // The first successful import leaves its playlist's id in the user defaults under "imported".
    // The second import below must land in the same playlist instead of making another.
    EXPECT_EQ(item.playlistId, kit::UserDefaults::standard().stringForKey("imported"));
    EXPECT_FALSE(first->voiceRecordMenuEditorView()->isHidden());
    EXPECT_TRUE(kit::testing::findByText(*window, "Save audio file successful!"));
    EXPECT_TRUE(ReloadFlags::shared().isShouldReload);
    // One import gives one badge call, with the value "1" for the RecordListVC tab.
    EXPECT_EQ(badges, (std::vector<std::pair<std::string, std::string>> { { "1", "RecordListVC" } }));
    EXPECT_EQ(logged("imported-audio-file-success"), 1u);

    // The same source again: "song.m4a" is now taken in Documents, so the file name gets the media
    // id in front while the title stays as picked.
    auto second = open(picked);
    imported(*second);
    EXPECT_EQ(second->mediaItem()->fileName, second->mediaItem()->mediaId + "-song.m4a");
    EXPECT_EQ(second->mediaItem()->title, "song.m4a");
    EXPECT_EQ(second->mediaItem()->playlistId, item.playlistId);
    EXPECT_EQ(QelCoreDataModel::shared().loadImportedItems().size(), 2u);
    EXPECT_TRUE(fs::exists(picked)) << "the source stays";
}

TEST_F(ImporterTest, AnExtractedFileKeepsItsPlaceTitleAndType)
{
    // This tone stays where makeTone put it, in Documents, so the import has nothing to copy and
    // takes the file over in place.
    const auto extracted = fs::path(kit::testing::makeTone("2026-12-14-10-00-00.wav", 1.0));
    PlaylistItem section;
    // The section's title differs from the file name, so the title checks below prove that it wins
    // over the name of the file.
    section.title = "Holiday sound";
    section.key = "2026-12-14-10-00-00.wav";
    section.type = "audiofromvideo";
    auto importer = open(extracted, section);
    EXPECT_EQ(importer->headerView()->lblHeaderTitle()->text(), "Holiday sound");
    imported(*importer);
    EXPECT_EQ(importer->mediaItem()->title, "Holiday sound");
    EXPECT_EQ(importer->mediaItem()->type, "audiofromvideo");
    EXPECT_EQ(importer->mediaItem()->fileName, "2026-12-14-10-00-00.wav");
    EXPECT_EQ(documentsAudio(), (std::vector<std::string> { "2026-12-14-10-00-00.wav" })) << "no second copy";
    EXPECT_EQ(QelCoreDataModel::shared().loadMediaItemsOfType("audiofromvideo").size(), 1u);
}

TEST_F(ImporterTest, TheNoteWaitsForTheSave)
{
    auto importer = open(picked);
    auto note = SoundMenuEditorView::recordMenuItems().at(0);
    // Chosen right after opening, while the import is still in its one-second wait, so there is no
    // saved item to attach a note to.
    importer->didSelectedMenuItem(note);
    // 0.3 seconds lets the alert come up but stays well short of the save.
    runFor(0.3);
    auto alert = kit::testing::presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle(), "Recording Note");
    EXPECT_EQ(alert->message(), "This recording has not saved yet. Please save then take a note later.");
    EXPECT_TRUE(kit::testing::answerAlert("OK"));
    imported(*importer);
    EXPECT_EQ(logged("confirm-note-not-save-clicked"), 1u);
    // The same menu item once more: with the item saved it now opens the detail screen, with the
    // keyboard wanted, instead of the alert.
    importer->didSelectedMenuItem(note);
    runFor(0.5);
    auto detail = std::dynamic_pointer_cast<RecordDetailVC>(navigation->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->mediaItem, importer->mediaItem());
    EXPECT_TRUE(detail->isShouldShowKeyboard);
    // The detail screen may have no player view, so its waveform is waited for only when there is
    // one.
    if (detail->recordPlayerView())
        settleWaveform(detail->recordPlayerView());
}

TEST_F(ImporterTest, FailuresAreSaid)
{
    // Counts how often the shell is told to forget the opened file. Of the three opens below just
    // the middle one saves, so the total must end at 1.
    int cleared = 0;
    FakeShell::installed().clearImportingURL = [&cleared] { ++cleared; };
    // Without a file: only the toast.
    open(std::nullopt);
    runFor(1.2);
    EXPECT_TRUE(kit::testing::findByText(*window, "Can not save this file"));
    EXPECT_TRUE(QelCoreDataModel::shared().loadImportedItems().empty());
    // A failed import must not leave a playlist id behind either.
    EXPECT_FALSE(kit::UserDefaults::standard().stringForKey("imported"));

    // Without a theme colour there is no waveform, but the file is imported.
    CMSConfig::settings().themeStyle.highlightColor.reset();
    auto plain = open(picked);
    // Plain runFor instead of imported(), because that helper waits for the waveform of a player
    // view, and here there is none.
    runFor(1.2);
    EXPECT_FALSE(plain->audioPlayerView());
    ASSERT_TRUE(plain->mediaItem());
    // The length is still right without a player view, so it does not depend on the waveform being
    // shown.
    EXPECT_EQ(plain->mediaItem()->duration, 2);

    // A file that is gone by then.
    auto gone = open(home / "picked" / "gone.m4a");
    runFor(1.2);
    EXPECT_FALSE(gone->mediaItem());
    // Two opens have failed by now but the event is logged once, so not every failure writes it.
    EXPECT_EQ(logged("imported-save-audio-error"), 1u);
    EXPECT_EQ(cleared, 1) << "only the saved import forgets the file opened into the app";
}

TEST_F(ImporterTest, RemovalDropsTheCopyAndLeaves)
{
    auto importer = open(picked);
    imported(*importer);
    // A copy taken before the removal, because its file name and id are needed afterwards to look
    // for what should be gone.
    const auto item = *importer->mediaItem();
    // The menu from the set-up holds just the note, so the remove entry is built by hand; its type
    // alone picks the action.
    PlaylistItem remove;
    remove.type = "remove";
    importer->didSelectedMenuItem(std::make_shared<PlaylistItem>(remove));
    runFor(0.3);
    auto alert = kit::testing::presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "Are you sure want to remove this audio 'song.m4a'");
    EXPECT_TRUE(kit::testing::answerAlert("Remove"));
    // Half a second after the answer the store entry, the audio and the picture are gone, yet the
    // screen is still on top. The further second below passes the delay before it leaves.
    runFor(0.5);
    EXPECT_TRUE(QelCoreDataModel::shared().loadImportedItems().empty());
    EXPECT_FALSE(exists(item.fileName));
    EXPECT_FALSE(exists(item.mediaId + ".png"));
    // Removal deletes the copy in Documents, not the file the user picked.
    EXPECT_TRUE(fs::exists(picked));
    EXPECT_EQ(navigation->topViewController(), importer) << "it leaves a second later";
    runFor(1.0);
    EXPECT_NE(navigation->topViewController(), importer);
}
