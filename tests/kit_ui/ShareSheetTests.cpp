// The share sheet: what it offers for each kind of item, what each activity
// does and reports, and its three ways out.
#include "kit/image/ImageIO.h"
#include "kit/testing/ui/UITest.h"
#include "kit/ui/ActivityViewController.h"
#include "kit/ui/Application.h"

#include <fstream>

namespace {

using namespace kit;
namespace fs = std::filesystem;

// Holds what the completion handler last delivered. The other fields are overwritten by each call,
// so calls is what tells a handler that ran once from one that ran twice or not at all.
struct Result {
    std::optional<std::string> type;
    bool completed = false;
    std::optional<std::string> error;
    int calls = 0;
};

class ShareSheetTest : public kit::testing::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        root = std::make_shared<ViewController>();
        show(root);
        // Stands in for the system clipboard and records each text. The flag is read at the time
        // of the copy, so a test can make the writer fail after SetUp has run.
        Application::shared().setClipboardWriter([this](const std::string& text) {
            clipboard.push_back(text);
            return clipboardWorks;
        });
        Application::shared().setURLOpener([this](const std::string& target) {
            opened.push_back(target);
            return true;
        });
    }

    // Returns the sheet once its presentation has had a second to finish. The completion writes
    // into the fixture's one result, so a test that presents more than once must reset result in
    // between.
    std::shared_ptr<ActivityViewController> present(std::vector<ActivityItem> items, std::string subject = "")
    {
        auto sheet = std::make_shared<ActivityViewController>(std::move(items));
        sheet->subject = std::move(subject);
        sheet->setCompletion([this](std::optional<std::string> type, bool completed, std::optional<std::string> error) {
            result.type = std::move(type);
            result.completed = completed;
            result.error = std::move(error);
            ++result.calls;
        });
        root->present(sheet, true);
        runFor(1);
        return sheet;
    }

    // Four by four at scale 1 is 16 pixels, all of one colour, so a single pixel is enough to
    // recognise the picture after it has been saved and decoded.
    static std::shared_ptr<Image> picture()
    {
        auto image = std::make_shared<Image>(4, 4, 1.0);
        for (int i = 0; i < 16; ++i)
            reinterpret_cast<uint32_t*>(image->data())[i] = 0xff00c000;
        return image;
    }

    std::shared_ptr<ViewController> root;
    std::vector<std::string> clipboard;
    std::vector<std::string> opened;
    bool clipboardWorks = true;
    Result result;
};

TEST_F(ShareSheetTest, OffersWhatEachItemAllows)
{
    struct Case {
        const char* name;
        std::vector<ActivityItem> items;
        std::vector<std::string> offered;
    };
    // Lists are compared element by element, so the order of the offers counts too. Opening
    // depends on the address and not on the kind of item: plain text holding an http link gets it,
    // a javascript URL does not.
    const std::vector<Case> cases = {
        { "text", { ActivityItem::makeText("Arsenal vs Chelsea") }, { ActivityType::copyToClipboard } },
        { "link", { ActivityItem::makeURL("https://example.org/app") },
            { ActivityType::copyToClipboard, ActivityType::openInDefaultApp } },
        { "text that is a link", { ActivityItem::makeText("http://example.org/app") },
            { ActivityType::copyToClipboard, ActivityType::openInDefaultApp } },
        { "text and picture", { ActivityItem::makeText("2 - 1"), ActivityItem::makeImage(picture()) },
            { ActivityType::copyToClipboard, ActivityType::saveToFolder } },
        { "a javascript link opens nothing", { ActivityItem::makeURL("javascript:alert(1)") }, { ActivityType::copyToClipboard } },
    };
    for (auto& c : cases) {
        ActivityViewController sheet(c.items);
        EXPECT_EQ(sheet.availableActivities(), c.offered) << c.name;
    }
    ActivityViewController excluded({ ActivityItem::makeURL("https://example.org") });
    // Set after construction and still honoured, so the exclusions are applied when the activities
    // are asked for.
    excluded.excludedActivityTypes = { ActivityType::openInDefaultApp };
    EXPECT_EQ(excluded.availableActivities(), std::vector<std::string> { ActivityType::copyToClipboard });
}

TEST_F(ShareSheetTest, CopyPutsTheTextOnTheClipboardAndReportsIt)
{
    // In the second round the writer returns false. The text is still handed to it and the
    // activity type still reported, but completed turns false and an error appears; the sheet
    // closes either way.
    for (bool works : { true, false }) {
        clipboardWorks = works;
        clipboard.clear();
        result = {};
        auto sheet = present({ ActivityItem::makeText("Arsenal vs Chelsea"), ActivityItem::makeURL("https://example.org/m/1") });
        ASSERT_TRUE(kit::testing::tapText(*sheet->card(), "Copy"));
        runFor(1);
        // The two items are joined by a newline and written once, not as two entries.
        EXPECT_EQ(clipboard, std::vector<std::string> { "Arsenal vs Chelsea\nhttps://example.org/m/1" });
        EXPECT_EQ(result.calls, 1);
        EXPECT_EQ(result.type, ActivityType::copyToClipboard);
        EXPECT_EQ(result.completed, works);
        EXPECT_EQ(result.error.has_value(), !works);
        EXPECT_EQ(root->presentedViewController(), nullptr) << "the sheet is gone";
    }
}

TEST_F(ShareSheetTest, OpenHandsTheLinkToTheDesktop)
{
    auto sheet = present({ ActivityItem::makeURL("https://example.org/app") }, "Kickmora");
    ASSERT_TRUE(kit::testing::tapText(*sheet->card(), "Open in Browser"));
    runFor(1);
    EXPECT_EQ(opened, std::vector<std::string> { "https://example.org/app" });
    EXPECT_EQ(result.type, ActivityType::openInDefaultApp);
    EXPECT_TRUE(result.completed);
    EXPECT_EQ(result.calls, 1);
}

TEST_F(ShareSheetTest, SaveWritesThePictureToTheChosenFolderWithoutReplacingAFile)
{
    fs::path folder = home / "Pictures";
    fs::create_directories(folder);
    // Takes the name that the subject would give the picture, which forces the save to move on to
    // "Arsenal vs Chelsea 2.png".
    std::ofstream(folder / "Arsenal vs Chelsea.png") << "the user's own file";

    auto sheet = present({ ActivityItem::makeText("Arsenal vs Chelsea"), ActivityItem::makeImage(picture()) },
        "Arsenal vs Chelsea");
    ASSERT_TRUE(kit::testing::tapText(*sheet->card(), "Save to Folder…"));
    runFor(1);
    auto prompt = kit::testing::presentedAlert();
    ASSERT_TRUE(prompt);
    ASSERT_EQ(prompt->textFields().size(), 1u);
    prompt->textFields()[0]->setText(folder.string());
    ASSERT_TRUE(kit::testing::answerAlert("Save"));
    runFor(1);
    // It says what it wrote where, and ends once that is read.
    auto notice = kit::testing::presentedAlert();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->alertTitle(), "Saved");
    EXPECT_EQ(notice->message(), "Arsenal vs Chelsea 2.png saved in " + folder.string() + ".");
    // The completion waits for the notice: with "Saved" still on screen it has not run, and only
    // after OK does the count reach 1.
    EXPECT_EQ(result.calls, 0);
    ASSERT_TRUE(kit::testing::answerAlert("OK"));
    runFor(1);

    EXPECT_EQ(result.type, ActivityType::saveToFolder);
    EXPECT_TRUE(result.completed);
    EXPECT_EQ(result.calls, 1);
    std::ifstream kept(folder / "Arsenal vs Chelsea.png");
    // Reads the whole file; the empty braces make the end-of-stream iterator.
    std::string text((std::istreambuf_iterator<char>(kept)), {});
    EXPECT_EQ(text, "the user's own file");
    std::ifstream saved(folder / "Arsenal vs Chelsea 2.png", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(saved)), {});
    auto decoded = decodeImage(bytes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixel(1, 1), 0xff00c000u);
    EXPECT_EQ(root->presentedViewController(), nullptr);

    // A folder that is not there fails with an error, once.
    result = {};
    auto second = present({ ActivityItem::makeImage(picture()) });
    // Goes straight to the save, without the prompt for a folder. It returns true even though the
    // folder is missing, and the failure comes later through the notice and the completion.
    EXPECT_TRUE(second->saveTo(home / "missing"));
    runFor(1);
    notice = kit::testing::presentedAlert();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->alertTitle(), "Not Saved");
    EXPECT_EQ(notice->message(), "not a folder: " + (home / "missing").string());
    ASSERT_TRUE(kit::testing::answerAlert("OK"));
    runFor(1);
    // A failed save still names its activity and carries an error, which sets it apart from a
    // cancelled sheet, where both are empty.
    EXPECT_EQ(result.type, ActivityType::saveToFolder);
    EXPECT_FALSE(result.completed);
    EXPECT_TRUE(result.error.has_value());
    EXPECT_EQ(result.calls, 1);
}

TEST_F(ShareSheetTest, CancelEscapeAndATapOutsideEndTheSheetUncompleted)
{
    const std::vector<std::pair<const char*, std::function<void(ActivityViewController&)>>> ways = {
        { "Cancel", [](ActivityViewController& sheet) { EXPECT_TRUE(kit::testing::tapText(*sheet.card(), "Cancel")); } },
        { "Escape", [](ActivityViewController& sheet) { EXPECT_TRUE(sheet.pressKey({ KeyPress::Key::Escape, {} })); } },
        { "tap outside", [this](ActivityViewController&) { window->touches().tap({ 20, 40 }); } },
    };
    // All three ways out must look the same to the caller: one call, no type, not completed and no
    // error.
    for (auto& [name, leave] : ways) {
        // Without the reset the call count would add up over the rounds and reach 2 in the second.
        result = {};
        auto sheet = present({ ActivityItem::makeText("Share me") });
        // Makes sure the sheet is up first; otherwise the later check that nothing is presented
        // would pass without the sheet having been left.
        ASSERT_EQ(root->presentedViewController(), sheet) << name;
        leave(*sheet);
        runFor(1);
        EXPECT_EQ(result.calls, 1) << name;
        EXPECT_FALSE(result.type.has_value()) << name;
        EXPECT_FALSE(result.completed) << name;
        EXPECT_FALSE(result.error.has_value()) << name;
        EXPECT_EQ(root->presentedViewController(), nullptr) << name;
        EXPECT_TRUE(clipboard.empty()) << name;
    }
}

} // namespace
