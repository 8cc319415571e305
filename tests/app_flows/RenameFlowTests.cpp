// Rename → type → saved name: a file imported into the audio files is
// renamed from its row's menu. The Rename box has the keyboard as it opens,
// so what the person types goes there; the new name is stored and listed,
// and the file keeps its place and its sound.
#include "AppWorldTest.h"

#include "Core/QelCoreDataModel.h"
#include "Recording/AudioRecordItemViewCell.h"
#include "Recording/RecordListVC.h"
#include "kit/base/AppPaths.h"

#include <filesystem>

namespace {

class RenameFlowTest : public AppWorldTest {};

TEST_P(RenameFlowTest, ATypedNameIsStoredAndListedAndTheFileKeepsItsSound)
{
    launch();
    // A person's own file, picked in the desktop's file dialog.
    const auto picked = home / "Music" / "Horn.mp3";
    std::filesystem::create_directories(picked.parent_path());
    std::filesystem::copy_file(mediaFolder() / "sounds" / "horn.mp3", picked);
    chooseFiles(std::vector<std::string> { picked.string() });

    auto list = std::dynamic_pointer_cast<RecordListVC>(openTab(RecordListVC::identifier));
    ASSERT_TRUE(list) << "the audio files open";
    ASSERT_TRUE(tapItemShowing("Import Audio"));
    ASSERT_TRUE(settleUntil([&] { return list->recordItems().size() == 1; })) << "the picked file is imported";
    const MediaItem imported = list->recordItems().front();
    ASSERT_EQ(imported.title, "Horn.mp3");
    const auto file = kit::AppPaths::documents() / imported.fileName;
    const auto before = readWrittenMedia(file.string());
    ASSERT_TRUE(before.audio()) << before.error;

    // Its row's menu, then Rename.
    auto row = frontMost<AudioRecordItemViewCell>();
    ASSERT_TRUE(row && row->btnMore.lock());
    ASSERT_TRUE(kit::testing::tap(*row->btnMore.lock()));
    ASSERT_TRUE(tapItemShowing("Rename"));
    ASSERT_TRUE(settleUntil([] {
        auto alert = kit::testing::presentedAlert();
        return alert && alert->alertTitle() == "Rename";
    })) << "the Rename box opens";
    settle(0.5);

    // The person types at once: the old name out, the new one in.
    ASSERT_TRUE(kit::testing::typeKeys(std::string(imported.title.size(), '\b') + "Derby horn"))
        << "the Rename box has the keyboard as it opens";
    ASSERT_TRUE(kit::testing::answerAlert("Save"));
    settle(1.5);

    auto stored = QelCoreDataModel::shared().loadMediaItemsOfType("imported");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.front()->title, "Derby horn") << "the typed name is stored";
    EXPECT_EQ(stored.front()->fileName, imported.fileName) << "under the same file";
    EXPECT_TRUE(settleUntil([&] { return frontMost<kit::Label>([](kit::Label& label) { return label.text() == "Derby horn"; }) != nullptr; }))
        << "the list shows the new name";
    const auto after = readWrittenMedia(file.string());
    ASSERT_TRUE(after.audio()) << "the file is still there: " << after.error;
    EXPECT_NEAR(after.audio()->seconds, before.audio()->seconds, 0.01) << "with all its sound";
}

INSTANTIATE_APP_WORLD_SCENES(RenameFlowTest);

} // namespace
