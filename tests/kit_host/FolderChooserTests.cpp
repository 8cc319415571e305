// kit's own file chooser, used where the desktop has no portal: the roots,
// a folder's subfolders and accepted files, up, choose and cancel — and the
// desktop chooser presenting it over a picker.
#include "kit/draw/Drawing.h"
#include "kit/draw/Renderer.h"
#include "kit/host/DesktopFileChooser.h"
#include "kit/host/FolderChooserViewController.h"
#include "kit/testing/ui/UITest.h"
#include "kit/ui/DocumentPickerViewController.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

using namespace kit;
namespace fs = std::filesystem;

namespace {

// Checks kit's folder chooser against a small real folder tree made anew for each test. A test
// presents the chooser over a plain root controller, picks rows by title, and reads what came back
// from `answers`, which the chooser's callback fills; the desktop test goes through a document
// picker and its delegate instead. Each pick can replace the whole list, so titles are looked up
// afresh every time. The checks on answers and dismissal come after a further `runFor`, which
// gives the run loop time to deliver them.
class FolderChooserTest : public kit::testing::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        installDrawing();
        music = home / "user" / "Music";
        fs::create_directories(music / "Live");
        fs::create_directories(music / ".hidden");
        // Written after the folders exist, since an ofstream creates none and "Live/encore.wav"
        // would fail silently. Names are out of order so the listing has to sort them, and each
        // file holds just its name, so acceptance cannot rest on audio content.
        for (const char* name : {"b.mp3", "a.m4a", "notes.txt", ".secret.mp3", "Live/encore.wav"})
            std::ofstream(music / name) << name;
        root = std::make_shared<ViewController>();
        show(root);
    }

    std::shared_ptr<FolderChooserViewController> presentChooser()
    {
        auto chooser = std::make_shared<FolderChooserViewController>(
            std::vector<FolderChooserViewController::Root>{{"Music", music}}, std::vector<std::string>{"public.audio"},
            [this](std::optional<std::vector<std::string>> files) {
                answers.push_back(files);
            });
        root->present(chooser, false);
        runFor(1);
        return chooser;
    }

    // Uses a title's index in `rowTitles()` as the row in section 0, so titles and table rows must
    // run in the same order: "Live" in {"Up", "Live", ...} picks {0, 1}. Returns false when the
    // title or the table is missing.
    bool pick(FolderChooserViewController& chooser, const std::string& title)
    {
        auto titles = chooser.rowTitles();
        auto found = std::ranges::find(titles, title);
        if (found == titles.end())
            return false;
        auto table = kit::testing::findFirst<TableView>(*chooser.view());
        return table && kit::testing::pickRow(*table, {0, static_cast<int>(found - titles.begin())});
    }

    // Whether a row of the list shows marked: its right end, where no text
    // lies, against that of a row nobody touched.
    bool looksMarked(FolderChooserViewController& chooser, int row, int untouched)
    {
        auto table = kit::testing::findFirst<TableView>(*chooser.view());
        window->layoutIfNeeded();
        // Drawn at scale 1, so that window points serve directly as pixel positions below.
        auto picture = Renderer::renderView(*window, 1.0);
        auto rightEnd = [&](int index) {
            const Rect rect = table->convert(table->rectForRow({0, index}), nullptr);
            return picture->pixel(static_cast<int>(rect.maxX() - 8), static_cast<int>(rect.midY()));
        };
        return rightEnd(row) != rightEnd(untouched);
    }

    fs::path music;
    std::shared_ptr<ViewController> root;
    // One entry for each call of the callback, so its size shows a repeated answer; an entry
    // without a value is a cancel.
    std::vector<std::optional<std::vector<std::string>>> answers;
};

} // namespace

TEST_F(FolderChooserTest, ListsFoldersThenAcceptedFilesAndChoosesOne)
{
    auto chooser = presentChooser();
    EXPECT_EQ(chooser->rowTitles(), std::vector<std::string>{"Music"});
    ASSERT_TRUE(pick(*chooser, "Music"));
    EXPECT_EQ(chooser->rowTitles(), (std::vector<std::string>{"Up", "Live", "a.m4a", "b.mp3"}))
        << "hidden entries and other types are left out";
    ASSERT_TRUE(pick(*chooser, "Live"));
    EXPECT_EQ(chooser->rowTitles(), (std::vector<std::string>{"Up", "encore.wav"}));
    // "Live" was row 1 of the Music list and encore.wav is row 1 here, so a mark kept by index
    // would show on it; row 0, "Up", was not tapped.
    EXPECT_FALSE(looksMarked(*chooser, 1, 0)) << "the file now where the folder was tapped is not shown chosen";
    ASSERT_TRUE(pick(*chooser, "Up"));
    // The first "Up" leads from Live to Music, this one from Music to the roots.
    ASSERT_TRUE(pick(*chooser, "Up"));
    EXPECT_FALSE(chooser->currentFolder()) << "up from a root goes back to the roots";
    ASSERT_TRUE(pick(*chooser, "Music"));
    ASSERT_TRUE(pick(*chooser, "b.mp3"));
    runFor(1);
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_TRUE(answers[0]);
    EXPECT_EQ(*answers[0], std::vector<std::string>{(music / "b.mp3").string()});
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(FolderChooserTest, CancelAnswersNothingOnce)
{
    auto chooser = presentChooser();
    ASSERT_TRUE(kit::testing::tapText(*chooser->view(), FolderChooserViewController::cancelTitle));
    runFor(1);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0]);
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(FolderChooserTest, DesktopChooserWithoutAPortalPresentsItsOwnOverThePicker)
{
    const char* oldHome = std::getenv("HOME");
    std::string savedHome = oldHome ? oldHome : "";
    setenv("KICKMORA_FILE_CHOOSER", "kit", 1);
    // The roots now come from the test's own tree, whose Music folder is picked below.
    setenv("HOME", (home / "user").c_str(), 1);
    auto installation = FileChooser::install(std::make_shared<DesktopFileChooser>());
    auto picker = std::make_shared<DocumentPickerViewController>(std::vector<std::string>{"public.audio"},
        DocumentPickerViewController::Mode::Import);
    struct Delegate : DocumentPickerDelegate {
        void documentPickerDidPick(DocumentPickerViewController&, const std::vector<std::string>& paths) override
        {
            picked = paths;
        }
        std::vector<std::string> picked;
    };
    auto delegate = std::make_shared<Delegate>();
    picker->setDelegate(delegate);
    root->present(picker, false);
    runFor(1);
    auto chooser = std::dynamic_pointer_cast<FolderChooserViewController>(picker->presentedViewController());
    // Both variables are set back before the first ASSERT, which leaves the test at once on
    // failure and would carry them into later tests.
    unsetenv("KICKMORA_FILE_CHOOSER");
    setenv("HOME", savedHome.c_str(), 1);
    ASSERT_TRUE(chooser);
    ASSERT_TRUE(pick(*chooser, "Music"));
    ASSERT_TRUE(pick(*chooser, "a.m4a"));
    runFor(2);
    ASSERT_EQ(delegate->picked.size(), 1u);
    // Compares the file name alone, leaving open which folder the delivered path lies in.
    EXPECT_EQ(fs::path(delegate->picked[0]).filename(), "a.m4a");
    EXPECT_EQ(root->presentedViewController(), nullptr);
}
