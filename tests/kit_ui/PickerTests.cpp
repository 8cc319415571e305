// The document and image pickers, answered by a file chooser test double:
// a chosen file and a cancel each reach the delegate once, and the picker
// goes away.
#include "kit/base/AppPaths.h"
#include "kit/base/Queue.h"
#include "kit/image/ImageIO.h"
#include "kit/testing/ui/UITest.h"
#include "kit/ui/DocumentPickerViewController.h"
#include "kit/ui/FileChooser.h"
#include "kit/ui/ImagePickerController.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace kit;
namespace fs = std::filesystem;

namespace {

// Answers every request on a later turn with what the test set.
class ScriptedChooser : public FileChooser {
public:
    void choose(const FileChooserRequest& request, ViewController&, FileChooserAnswer answer) override
    {
        requests.push_back(request);
        // The reply is copied when the request arrives, so a test that sets a new one does not
        // change an answer already on its way. The answer is moved into the closure, and mutable
        // lets it be called there as a non-const object.
        mainQueue().async([answer = std::move(answer), files = reply]() mutable { answer(files); });
    }
    // No value plays a chooser closed without a choice; a list plays the files chosen.
    std::optional<std::vector<std::string>> reply;
    std::vector<FileChooserRequest> requests;
};

// Serves as delegate for both kinds of picker, with one cancel count between them. The image
// callbacks dismiss their picker, while the document callbacks leave it alone, so a document
// picker that goes away has done so by itself.
class Recorder : public DocumentPickerDelegate, public ImagePickerDelegate {
public:
    void documentPickerDidPick(DocumentPickerViewController&, const std::vector<std::string>& paths) override
    {
        picked.push_back(paths);
    }
    void documentPickerWasCancelled(DocumentPickerViewController&) override { ++cancels; }
    void imagePickerDidFinishPicking(ImagePickerController& picker, const PickedMedia& media) override
    {
        media_.push_back(media);
        picker.dismiss(false);
    }
    void imagePickerDidCancel(ImagePickerController& picker) override
    {
        ++cancels;
        picker.dismiss(false);
    }
    std::vector<std::vector<std::string>> picked;
    std::vector<PickedMedia> media_;
    int cancels = 0;
};

class PickerTest : public kit::testing::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        root = std::make_shared<ViewController>();
        show(root);
        // The handle is kept for the whole test. TearDown destroys it ahead of the base teardown;
        // left to the member's own destructor it would outlive that teardown.
        installation = FileChooser::install(chooser);
        outside = home / "elsewhere";
        fs::create_directories(outside);
    }
    void TearDown() override
    {
        installation.reset();
        UITest::TearDown();
    }
    std::string writeFile(const std::string& name, const std::string& bytes)
    {
        // The temporary stream is closed at the end of this statement, so the bytes are on disk
        // before the path is handed out.
        std::ofstream(outside / name, std::ios::binary) << bytes;
        return (outside / name).string();
    }

    std::shared_ptr<ViewController> root;
    std::shared_ptr<ScriptedChooser> chooser = std::make_shared<ScriptedChooser>();
    std::unique_ptr<FileChooser::Installation> installation;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    fs::path outside;
};

} // namespace

TEST_F(PickerTest, DocumentPickerImportsAChosenFileAsTheAppsOwnCopy)
{
    std::string song = writeFile("song.mp3", "first");
    chooser->reply = std::vector<std::string>{song};
    // Two pickers import the same file in turn. The first copy takes the name song.mp3, and the
    // second finds it in use and becomes "song 2.mp3".
    for (int round = 0; round < 2; ++round) {
        auto picker = std::make_shared<DocumentPickerViewController>(std::vector<std::string>{"public.audio"},
            DocumentPickerViewController::Mode::Import);
        picker->setDelegate(recorder);
        root->present(picker, false);
        // The chooser answers through the main queue, so neither the delegate call nor the
        // dismissal can have happened until time is run.
        runFor(1);
        EXPECT_EQ(root->presentedViewController(), nullptr) << "the picker dismisses itself";
    }
    // Asserted rather than expected, as are the sizes below, because the indexing that follows
    // would run past the end of a shorter list.
    ASSERT_EQ(chooser->requests.size(), 2u);
    EXPECT_EQ(chooser->requests[0].types, std::vector<std::string>{"public.audio"});
    ASSERT_EQ(recorder->picked.size(), 2u);
    ASSERT_EQ(recorder->picked[0].size(), 1u);
    fs::path first = recorder->picked[0][0];
    fs::path second = recorder->picked[1][0];
    EXPECT_TRUE(AppPaths::isInside(first, AppPaths::home())) << first;
    EXPECT_EQ(first.filename(), "song.mp3");
    EXPECT_EQ(second.filename(), "song 2.mp3") << "an earlier import is never overwritten";
    EXPECT_EQ(readFile(first), "first");
    EXPECT_EQ(recorder->cancels, 0);
}

TEST_F(PickerTest, DocumentPickerCancelsOnceForNoAnswerOrAnUnreadableFile)
{
    // The first reply has no value and the second names a file that was never written. Each must
    // produce one cancel, which makes the total of 2 checked after the loop.
    for (auto reply : {std::optional<std::vector<std::string>>{},
             std::optional<std::vector<std::string>>{std::vector<std::string>{(outside / "gone.mp3").string()}}}) {
        chooser->reply = reply;
        auto picker = std::make_shared<DocumentPickerViewController>(std::vector<std::string>{"public.audio"},
            DocumentPickerViewController::Mode::Import);
        picker->setDelegate(recorder);
        root->present(picker, false);
        runFor(1);
        // late.mp3 does exist, so the refusal comes from the picker having had its answer and not
        // from the file. The empty picked list at the end confirms that nothing slipped through.
        EXPECT_FALSE(picker->pick({writeFile("late.mp3", "x")})) << "answered already";
    }
    EXPECT_EQ(recorder->cancels, 2);
    EXPECT_TRUE(recorder->picked.empty());
}

TEST_F(PickerTest, ImagePickerHandsOverAPictureOrAMovie)
{
    Image red(2, 2);
    // Two by two gives four 32-bit pixels, each set to opaque red. The same value is read back
    // later from the picture the delegate receives.
    for (int i = 0; i < 4; ++i)
        reinterpret_cast<uint32_t*>(red.data())[i] = 0xffff0000;
    ASSERT_TRUE(writePNG(red, outside / "red.png"));
    std::string movie = writeFile("clip.mov", "movie bytes");

    struct Row {
        std::string file;
        std::string mediaType;
    };
    for (const auto& row : {Row{(outside / "red.png").string(), "public.image"}, Row{movie, "public.movie"}}) {
        chooser->reply = std::vector<std::string>{row.file};
        auto picker = std::make_shared<ImagePickerController>();
        // Both types are allowed in both rounds, so the type reported follows from the file:
        // red.png gives public.image and clip.mov gives public.movie.
        picker->mediaTypes = {"public.image", "public.movie"};
        picker->setPickerDelegate(recorder);
        root->present(picker, false);
        runFor(1);
        // The test never sets a source type, so this checks that the default asks for the photo
        // library.
        EXPECT_EQ(chooser->requests.back().source, FileChooserRequest::Source::PhotoLibrary);
    }
    ASSERT_EQ(recorder->media_.size(), 2u);
    EXPECT_EQ(recorder->media_[0].mediaType, "public.image");
    ASSERT_TRUE(recorder->media_[0].originalImage);
    EXPECT_EQ(recorder->media_[0].originalImage->pixel(1, 1), 0xffff0000u);
    EXPECT_EQ(recorder->media_[1].mediaType, "public.movie");
    ASSERT_TRUE(recorder->media_[1].mediaURL);
    // A movie arrives as a path and not as decoded content. The path must lie inside the app's
    // home, and the file there must hold the chosen bytes.
    EXPECT_TRUE(AppPaths::isInside(*recorder->media_[1].mediaURL, AppPaths::home()));
    EXPECT_EQ(readFile(*recorder->media_[1].mediaURL), "movie bytes");
}

TEST_F(PickerTest, CameraPickerWithoutACameraSaysSoAndCancels)
{
    // The rest only makes sense on a machine that reports no camera, so the test stops here
    // otherwise.
    ASSERT_FALSE(ImagePickerController::isSourceTypeAvailable(ImagePickerController::SourceType::Camera));
    auto picker = std::make_shared<ImagePickerController>();
    picker->sourceType = ImagePickerController::SourceType::Camera;
    picker->setPickerDelegate(recorder);
    root->present(picker, false);
    runFor(1);
    auto alert = kit::testing::presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle(), ImagePickerController::noCameraTitle);
    EXPECT_TRUE(chooser->requests.empty()) << "nobody is asked for a picture";
    // The alert has to be answered and time run again before the single cancel is counted.
    ASSERT_TRUE(kit::testing::answerAlert("OK"));
    runFor(1);
    EXPECT_EQ(recorder->cancels, 1);
    EXPECT_TRUE(recorder->media_.empty());
}

TEST(FileChooserTypes, TypeListsAcceptFilesByExtension)
{
    struct Row {
        std::vector<std::string> types;
        const char* file;
        bool accepted;
    };
    // The rows fix these rules: the case of the extension is ignored, one matching type in the
    // list is enough, public.item and an empty list take any name, and an unknown type takes none.
    // A name without an extension passes public.item but not public.image.
    const Row rows[] = {
        {{"public.audio"}, "Song.MP3", true},
        {{"public.audio"}, "clip.mp4", false},
        {{"public.audio", "public.movie"}, "clip.mp4", true},
        {{"public.item"}, "anything", true},
        {{}, "anything.bin", true},
        {{"public.image"}, "noextension", false},
        {{"com.unknown.type"}, "song.mp3", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(FileChooser::typesAccept(row.types, row.file), row.accepted) << row.file;
    // Patterns follow the order of the types, so the first type's "*.mp3" leads. An empty pattern
    // list means no filtering, in line with public.item accepting "anything" above.
    EXPECT_EQ(FileChooser::patterns({"public.mp3", "public.audio"}).front(), "*.mp3");
    EXPECT_TRUE(FileChooser::patterns({"public.item"}).empty());
}
