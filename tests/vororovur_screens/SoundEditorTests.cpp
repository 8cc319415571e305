// The trim editor on generated tones: the span → export times and labels,
// Replace, Save as new, the "-trimmed" copy of a downloaded audio, Cancel
// and leaving deleting the trim, failures that keep the screen, and the
// "Audio" playlist made once.
#include "Core/CMSConfig.h"
#include "Core/QelCoreDataModel.h"
#include "Core/ShellOperations.h"
#include "Core/StoreContainer.h"
#include "VorOrovur/SoundEditorVC.h"
#include "kit/base/AppPaths.h"
#include "kit/base/ScratchFolder.h"
#include "kit/base/UserDefaults.h"
#include "kit/cloud/Analytics.h"
#include "kit/cloud/MemoryAnalyticsSink.h"
#include "kit/data/FetchRequest.h"
#include "kit/draw/Drawing.h"
#include "kit/media/Asset.h"
#include "kit/testing/ui/UITest.h"
#include "kit/ui/NavigationController.h"

#include "../kit_media/MediaFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace fs = std::filesystem;

namespace {

class SoundEditorTest : public kit::testing::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        kit::installDrawing();
        CMSConfig::resetToDefaults();
        auto& theme = CMSConfig::settings().themeStyle;
        theme.highlightColor = kit::Color::rgba(0, 1, 0);
        theme.bgColorNavigationBar = kit::Color::rgba(0.1, 0.1, 0.1);
        StoreContainer::reset();
        ShellOperations::reset();
        ReloadFlags::shared().isShouldReload = false;
        kit::Analytics::addSink(sink);
    }
    void TearDown() override
    {
        kit::Analytics::removeAllSinks();
        UITest::TearDown();
    }

    std::shared_ptr<MediaItem> item(const std::string& type = "record", double seconds = 4)
    {
        kit::testing::makeTone("take.m4a", seconds);
        auto made = std::make_shared<MediaItem>();
        made->mediaId = "abcde";
        made->title = "My Take";
        made->fileName = "take.m4a";
        made->type = type;
        made->duration = static_cast<long long>(seconds);
        return made;
    }
    std::shared_ptr<SoundEditorVC> open(std::shared_ptr<MediaItem> mediaItem)
    {
        auto editor = SoundEditorVC::instantiate();
        editor->mediaItem = std::move(mediaItem);
        navigation = kit::NavigationController::withRoot(std::make_shared<kit::ViewController>());
        navigation->setNavigationBarHidden(true);
        show(navigation);
        navigation->push(editor, false);
        runFor(0.1);
        return editor;
    }
    // Trims the span and waits (bounded real time) for the export to land.
    bool trim(SoundEditorVC& editor, float low, float up)
    {
        editor.audioRangeControl()->setLowValue(low);
        editor.audioRangeControl()->setUpValue(up);
        const auto before = editor.trimmedFileName();
        editor.btnTrim_Clicked();
        return runUntilDone([&] { return editor.trimmedFileName() && editor.trimmedFileName() != before; });
    }
    std::vector<std::string> documents() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(kit::AppPaths::documents()))
            if (entry.path().filename().string().find(".m4a") != std::string::npos) // also one still being written
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    bool logged(const std::string& action) const
    {
        for (const auto& event : sink->events())
            if (event.parameters.value("content_type", "") == action)
                return true;
        return false;
    }
    bool toastShown(const std::string& text) { return kit::testing::findByText(*window, text) != nullptr; }
    size_t playlists()
    {
        auto count = StoreContainer::shared().viewContext()->count(kit::FetchRequest("MediaPlaylistEntity"));
        return count ? *count : 0;
    }

    std::shared_ptr<kit::NavigationController> navigation;
    std::shared_ptr<kit::MemoryAnalyticsSink> sink = std::make_shared<kit::MemoryAnalyticsSink>();
};

} // namespace

TEST_F(SoundEditorTest, TheSpanGivesTheLabelsAndTheExportTimes)
{
    auto long_ = std::make_shared<MediaItem>();
    long_->title = "Long";
    long_->fileName = "long.m4a";
    long_->durationText = "03:20";
    kit::testing::makeTone("long.m4a", 1.0);
    auto editor = open(long_);
    // The labels follow the thumbs once the waveform picture is shown.
    ASSERT_TRUE(runUntilDone([&] { return !editor->audioRangeControl()->backgroundView()->subviews().empty(); }));
    EXPECT_FLOAT_EQ(editor->audioDuration(), 200);
    EXPECT_EQ(editor->lblDuration()->text(), "03:20");
    EXPECT_EQ(editor->headerView()->lblHeaderTitle()->text(), "Long");
    auto range = editor->audioRangeControl();
    range->setLowValue(0.25f);
    range->setUpValue(0.5f);
    EXPECT_EQ(editor->lblProgress()->text(), "00:50.000");
    EXPECT_EQ(editor->lblDuration()->text(), "01:40.000");

    // On a 4-second tone, a quarter to a half keeps one second.
    auto short_ = open(item());
    ASSERT_TRUE(trim(*short_, 0.25f, 0.5f));
    EXPECT_EQ(short_->trimDuration(), 1);
    ASSERT_TRUE(short_->editingAudioURL());
    EXPECT_NEAR(kit::Asset::make(short_->editingAudioURL()->string())->duration().seconds(), 1.0, 0.05);
    const std::string name = *short_->trimmedFileName();
    EXPECT_EQ(name.rfind("my-take-abcde-", 0), 0u) << name;
    EXPECT_EQ(name.size(), std::string("my-take-abcde-xyz.m4a").size());
    ASSERT_TRUE(short_->audioPlayerView());
    EXPECT_FALSE(short_->playerWaveView()->isHidden());

    // A second trim replaces the first file, and the preview plays the new one.
    auto preview = short_->audioPlayerView();
    ASSERT_TRUE(trim(*short_, 0, 0.75f));
    EXPECT_FALSE(fs::exists(kit::AppPaths::documents() / name));
    EXPECT_EQ(short_->trimDuration(), 3);
    EXPECT_EQ(short_->audioPlayerView(), preview);
    EXPECT_EQ(preview->url(), short_->editingAudioURL()->string());
}

TEST_F(SoundEditorTest, ReplaceRepointsTheItemAndDeletesTheOldFile)
{
    auto take = item();
    auto editor = open(take);
    editor->btnReplace_Clicked();
    EXPECT_EQ(take->fileName, "take.m4a") << "nothing trimmed: nothing changes";
    EXPECT_TRUE(logged("replace-audio-file-clicked"));

    QelCoreDataModel::shared().addMediaItem(*take);
    ASSERT_TRUE(trim(*editor, 0.5f, 1));
    const std::string trimmed = *editor->trimmedFileName();
    editor->btnReplace_Clicked();
    EXPECT_EQ(take->fileName, trimmed);
    EXPECT_EQ(take->duration, 2);
    EXPECT_FALSE(fs::exists(kit::AppPaths::documents() / "take.m4a"));
    EXPECT_EQ(documents(), std::vector<std::string> { trimmed });
    auto stored = QelCoreDataModel::shared().loadAllMediaItems();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]->fileName, trimmed);
    EXPECT_EQ(stored[0]->duration, 2);
    EXPECT_TRUE(ReloadFlags::shared().isShouldReload);
    EXPECT_TRUE(toastShown("Trimmed audio file successful!"));
    EXPECT_TRUE(runUntilDone([] { return fs::exists(kit::AppPaths::documents() / "abcde.png"); }));

    runFor(0.9);
    EXPECT_EQ(navigation->topViewController(), editor);
    runFor(0.2);
    EXPECT_NE(navigation->topViewController(), editor) << "pops a second later";
    EXPECT_EQ(documents(), std::vector<std::string> { trimmed }) << "leaving keeps the item's new file";
}

TEST_F(SoundEditorTest, ADownloadedAudioGetsATrimmedCopyInTheAudioPlaylistMadeOnce)
{
    auto download = item("download");
    auto editor = open(download);
    ASSERT_TRUE(trim(*editor, 0.5f, 1));
    editor->btnReplace_Clicked();
    EXPECT_EQ(download->fileName, "take.m4a") << "a download is never replaced";
    EXPECT_TRUE(fs::exists(kit::AppPaths::documents() / "take.m4a"));
    auto stored = QelCoreDataModel::shared().loadAllMediaItems();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]->title, "My Take-trimmed");
    EXPECT_EQ(stored[0]->type, "record");
    EXPECT_EQ(stored[0]->fileName.rfind("my-take-trimmed-", 0), 0u) << stored[0]->fileName;
    const auto key = kit::UserDefaults::standard().stringForKey("audio");
    ASSERT_TRUE(key);
    EXPECT_EQ(stored[0]->playlistId, key);
    EXPECT_TRUE(logged("trim-download-audio-success"));
    EXPECT_TRUE(toastShown("Trim audio file successful!"));
    runFor(1.1);
    EXPECT_NE(navigation->topViewController(), editor);
    EXPECT_EQ(documents().size(), 2u) << "the source and the copy; leaving deleted the trim";

    // Saved as new from a second editor: same playlist, no second one.
    auto again = open(item());
    ASSERT_TRUE(trim(*again, 0, 0.5f));
    again->btnSaveNew_Clicked();
    ASSERT_TRUE(kit::testing::answerAlert("Save"));
    runFor(0.5);
    EXPECT_TRUE(toastShown("Save audio file successful!"));
    stored = QelCoreDataModel::shared().loadAllMediaItems();
    ASSERT_EQ(stored.size(), 2u);
    auto saved = std::find_if(stored.begin(), stored.end(), [](auto& i) { return i->title == "My Take 2"; });
    ASSERT_NE(saved, stored.end()) << "the prefilled name";
    EXPECT_EQ((*saved)->playlistId, key);
    EXPECT_EQ((*saved)->duration, 2);
    EXPECT_EQ(playlists(), 1u);
    EXPECT_FALSE(again->trimmedFileName());
}

TEST_F(SoundEditorTest, CancelAndLeavingDeleteTheTrim)
{
    auto editor = open(item());
    ASSERT_TRUE(trim(*editor, 0.5f, 1));
    const std::string first = *editor->trimmedFileName();
    editor->btnCancel_Clicked();
    EXPECT_FALSE(fs::exists(kit::AppPaths::documents() / first));
    EXPECT_FALSE(editor->editingAudioURL());
    EXPECT_FALSE(editor->audioPlayerView());
    EXPECT_TRUE(editor->playerWaveView()->isHidden());
    editor->btnReplace_Clicked();
    editor->btnSaveNew_Clicked();
    ASSERT_TRUE(kit::testing::answerAlert("Save"));
    runFor(0.5);
    EXPECT_EQ(QelCoreDataModel::shared().loadAllMediaItems().size(), 0u) << "nothing trimmed after Cancel";

    ASSERT_TRUE(trim(*editor, 0.5f, 1));
    navigation->pop(false);
    runFor(0.1);
    EXPECT_EQ(documents(), std::vector<std::string> { "take.m4a" });

    // A trim still exporting when the screen leaves deletes its own file. The
    // take is long, so its export lasts well past the checks' 10 ms turns
    // (a short one can be written and reported between two of them).
    auto late = open(item("record", 240));
    late->audioRangeControl()->setLowValue(0.5f);
    late->btnTrim_Clicked();
    navigation->pop(false);
    late.reset();
    // The export writes in the scratch folder, moves its file into Documents, and the file goes when it reports.
    auto scratchFiles = [] {
        size_t count = 0;
        for (const auto& entry : fs::directory_iterator(kit::ScratchFolder::current()))
            count += entry.is_regular_file();
        return count;
    };
    bool seen = false;
    EXPECT_TRUE(runUntilDone([&] {
        // The folders are read in the order the file travels (scratch, then
        // Documents): a move between the two reads cannot hide it.
        const size_t inScratch = scratchFiles();
        const auto inDocuments = documents();
        seen = seen || inScratch > 0 || inDocuments.size() > 1;
        return seen && inScratch == 0 && inDocuments == std::vector<std::string> { "take.m4a" };
    }));
}

TEST_F(SoundEditorTest, FailuresShowAndKeepTheScreen)
{
    // An export that ends without a file says so.
    auto missing = item();
    missing->fileName = "gone.m4a";
    auto editor = open(missing);
    editor->audioRangeControl()->setLowValue(0.5f);
    editor->btnTrim_Clicked();
    ASSERT_TRUE(runUntilDone([&] { return toastShown("Can not trim audio file. Pls Try again!"); }));
    EXPECT_FALSE(editor->trimmedFileName());

    // A failed copy of a downloaded audio shows a failure and stays.
    auto download = item("download");
    auto second = open(download);
    ASSERT_TRUE(trim(*second, 0.5f, 1));
    // The trimmed file went away underneath, so the copy fails.
    fs::remove(*second->editingAudioURL());
    second->btnReplace_Clicked();
    EXPECT_TRUE(toastShown("Can not save new audio. Pls Try again!"));
    EXPECT_TRUE(logged("trim-download-error"));
    EXPECT_TRUE(second->trimmedFileName()) << "the trim stays for another try";
    runFor(1.5);
    EXPECT_EQ(navigation->topViewController(), second);
}
