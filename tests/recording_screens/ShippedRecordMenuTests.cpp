// The record screen's action menu as the bundle ships it: after a save,
// every tile shows its picture and its whole title, and a tap on it opens
// what its title says; Remove deletes the saved file.
#include "ScreenTestSupport.h"

#include "Recording/AudioFileReceiver.h"
#include "Recording/MenuItemCollectionViewCell.h"
#include "Recording/RecordDetailVC.h"
#include "Recording/RecordViewController.h"
#include "kit/base/Bundle.h"
#include "kit/draw/Renderer.h"
#include "kit/ui/ActivityViewController.h"
#include "kit/ui/Storyboard.h"

#include "../kit_media/MediaFixtures.h"

namespace {

class ShippedMenuToolStandIn : public kit::ViewController, public AudioFileReceiver {
public:
    void receiveAudioFile(std::shared_ptr<MediaItem> item, std::optional<std::filesystem::path>) override
    {
        mediaItem = std::move(item);
    }
    std::shared_ptr<MediaItem> mediaItem;
};
// Two separate types, so that a dynamic cast tells which tool a tile opened. With one shared
// class, a Trim tile that opened the voice changer would pass.
class ShippedMenuEditorStandIn : public ShippedMenuToolStandIn { };
class ShippedMenuChangerStandIn : public ShippedMenuToolStandIn { };

// The list under "recordMenuItems" in one of the bundle's files.
PlaylistItems shippedRecordMenu(const std::string& file)
{
    auto text = kit::Bundle::main().contents(file, "json", "Branding");
    auto json = text ? kit::parseJson(*text) : std::nullopt;
    // A missing file, text that does not parse and a missing key all give an empty list, which
    // SetUp then reports as a failure.
    if (!json || !json->contains("recordMenuItems"))
        return {};
    return parseSectionItems((*json)["recordMenuItems"]);
}

class ShippedRecordMenuTest : public RecordingScreenTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        // The base SetUp puts CMSConfig back to its defaults, so the shipped list has to be set
        // after it. It is also in place before the screen is created.
        RecordingScreenTest::SetUp();
        kit::Storyboard::registerClass<ShippedMenuEditorStandIn>("Vororovur", "SoundEditorVC");
        kit::Storyboard::registerClass<ShippedMenuChangerStandIn>("Vororovur", "PlaySoundsViewController");
        CMSConfig::settings().recordMenuItems = shippedRecordMenu(GetParam());
        ASSERT_FALSE(CMSConfig::settings().recordMenuItems->empty());
        screen = RecordViewController::instantiate();
        pushOnStack(screen);
        auto url = kit::testing::makeTone("recording.m4a", 3.0);
        // Nothing is recorded here: the screen is told directly that a take of 3 seconds has
        // ended, with a generated tone as its file.
        screen->didFinishVoiceRecord(url, 3);
        runFor(0.5);
        ASSERT_TRUE(kit::testing::answerAlert("Save"));
        runFor(0.5);
        ASSERT_TRUE(screen->currentMediaItem());
        auto item = screen->currentMediaItem();
        // The picture can appear some time after the save. The Remove test expects it to be gone
        // at the end, which proves something only if it was there first.
        EXPECT_TRUE(runUntilDone([&] { return exists(item->mediaId + ".png"); }));
    }
    std::shared_ptr<kit::CollectionView> tiles() { return screen->voiceRecordMenuEditorView()->dataCollectionView.lock(); }
    std::shared_ptr<MenuItemCollectionViewCell> tile(size_t index)
    {
        // Layout is brought up to date before the collection view is asked for its cell. A cell of
        // another type comes back as null, which the caller checks.
        screen->view()->window()->layoutIfNeeded();
        return std::dynamic_pointer_cast<MenuItemCollectionViewCell>(tiles()->cellForItem({ 0, static_cast<int>(index) }));
    }
    // Looks the tile up by title, so the order of the shipped list does not matter. The first
    // match is tapped, and the result is false when no tile has the title or the tap did not land.
    bool tapTile(const std::string& title)
    {
        const auto& items = screen->voiceRecordMenuEditorView()->dataItems();
        for (size_t index = 0; index < items.size(); ++index)
            if (items[index]->title == title) {
                bool landed = kit::testing::pickItem(*tiles(), { 0, static_cast<int>(index) });
                runFor(0.5);
                return landed;
            }
        return false;
    }
    // Undoes whatever a tile opened. A presented sheet is dismissed first; then popToRoot clears
    // the pushed tool and the screen with it, and the same screen object is pushed again, still
    // holding its recording. With root, screen, editor on the stack, it ends as root, screen.
    void backToTheScreen()
    {
        if (screen->presentedViewController())
            screen->dismiss(false);
        navigation->popToRoot(false);
        navigation->push(screen, false);
        runFor(0.5);
    }

    std::shared_ptr<RecordViewController> screen;
};

TEST_P(ShippedRecordMenuTest, EveryTileShowsItsPictureAndItsWholeTitle)
{
    const auto& items = screen->voiceRecordMenuEditorView()->dataItems();
    ASSERT_FALSE(items.empty());
    // At scale 1.0 one point is one pixel, so the icon's frame can index the picture directly.
    auto picture = kit::Renderer::renderView(*screen->view(), 1.0);
    ASSERT_TRUE(picture);
    for (size_t index = 0; index < items.size(); ++index) {
        auto cell = tile(index);
        ASSERT_TRUE(cell) << items[index]->title;
        auto title = cell->lblTitle.lock();
        EXPECT_LE(title->sizeThatFits({ 0, 0 }).width, title->bounds().width()) << title->text() << " is cut off";
        // The glyph is drawn light on the tile's dark colour: count the light pixels.
        auto icon = cell->imvIcon.lock();
        // The icon's bounds are converted to the coordinates of the screen's view because that is
        // the view the picture was made from.
        auto frame = icon->convert(icon->bounds(), screen->view().get());
        int light = 0;
        for (int y = static_cast<int>(frame.minY()); y < static_cast<int>(frame.maxY()); ++y)
            for (int x = static_cast<int>(frame.minX()); x < static_cast<int>(frame.maxX()); ++x) {
                const uint32_t pixel = picture->pixel(x, y);
                // A pixel counts when red, green and blue are each above 0x80: FFFFFF adds 1,
                // while FF80FF adds 0 because 0x80 itself is not enough.
                light += ((pixel >> 16) & 0xFF) > 0x80 && ((pixel >> 8) & 0xFF) > 0x80 && (pixel & 0xFF) > 0x80;
            }
        EXPECT_GT(light, 20) << items[index]->title << " has no picture";
    }
}

TEST_P(ShippedRecordMenuTest, EveryTileOpensWhatItsTitleSaysAndRemoveDeletesTheFile)
{
    // Held for the whole test, so the file name and id can still be read after Remove has deleted
    // the recording.
    const auto item = screen->currentMediaItem();
    std::vector<std::string> silent;
    for (const auto& entry : screen->voiceRecordMenuEditorView()->dataItems()) {
        const std::string title = entry->title;
        // Remove would delete the recording that the other tiles work on, so it is left out here
        // and tapped after the loop.
        if (title == "Remove")
            continue;
        ASSERT_TRUE(tapTile(title)) << title;
        auto top = navigation->topViewController();
        auto presented = screen->presentedViewController();
        if (title == "Trim") {
            auto editor = std::dynamic_pointer_cast<ShippedMenuEditorStandIn>(top);
            ASSERT_TRUE(editor) << "Trim opened no editor";
            EXPECT_EQ(editor->mediaItem, item);
        } else if (title == "Effects") {
            auto changer = std::dynamic_pointer_cast<ShippedMenuChangerStandIn>(top);
            ASSERT_TRUE(changer) << "Effects opened no voice changer";
            EXPECT_EQ(changer->mediaItem, item);
        } else if (title == "Note") {
            auto detail = std::dynamic_pointer_cast<RecordDetailVC>(top);
            ASSERT_TRUE(detail) << "Note opened no note";
            EXPECT_EQ(detail->mediaItem, item);
        } else if (title == "Share") {
            // Share is presented over the screen and not pushed, so it is looked for in presented
            // and not in top.
            auto sheet = std::dynamic_pointer_cast<kit::ActivityViewController>(presented);
            ASSERT_TRUE(sheet) << "Share opened no share sheet";
            ASSERT_EQ(sheet->items().size(), 1u);
            EXPECT_EQ(sheet->items()[0].text, (kit::AppPaths::documents() / item->fileName).string());
            // Ends the sheet with no activity chosen and not completed, before the next tile is
            // tried.
            sheet->finish(std::nullopt, false);
            runFor(0.5);
        } else {
            ADD_FAILURE() << "a tile the test does not know: " << title;
        }
        // Uses the values read right after the tap, as the sheet may have ended since. A tile is
        // silent when the screen is still on top and nothing was presented.
        if (top == screen && !presented)
            silent.push_back(title);
        backToTheScreen();
    }
    EXPECT_TRUE(silent.empty()) << ::testing::PrintToString(silent);

    // The file must be there before the tap, or its absence afterwards would prove nothing.
    ASSERT_TRUE(exists(item->fileName));
    ASSERT_TRUE(tapTile("Remove")) << "no Remove tile";
    ASSERT_TRUE(kit::testing::presentedAlert());
    EXPECT_EQ(kit::testing::presentedAlert()->alertTitle(), "Confirm");
    ASSERT_TRUE(kit::testing::answerAlert("Remove"));
    runFor(0.5);
    EXPECT_FALSE(exists(item->fileName));
    EXPECT_FALSE(exists(item->mediaId + ".png"));
}

// Each value names a JSON file in the bundle's Branding folder, so both tests run once for each of
// the two lists.
INSTANTIATE_TEST_SUITE_P(ShippedLists, ShippedRecordMenuTest, ::testing::Values("manifest", "sections"));

} // namespace
