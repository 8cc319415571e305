// The sound board: which source fills the grid for each way of opening it,
// the segments, the folding strip, playing and the bookmark.
#include "Audio/AudioPlaybackModel.h"
#include "Core/CMSConfig.h"
#include "Core/CoreDataModel.h"
#include "Core/ShellOperations.h"
#include "Core/testing/FakeShell.h"
#include "Radio/RadioModel.h"
#include "Sounds/SoundCollectionViewCell.h"
#include "Sounds/SoundNibs.h"
#include "Sounds/SoundViewController.h"
#include "Audio/AudioShell.h"
#include "Audio/testing/FakeAudioShell.h"
#include "Views/LoadingOverlay.h"
#include "kit/base/Bundle.h"
#include "kit/base/AppPaths.h"
#include "kit/base/UserDefaults.h"
#include "kit/cloud/Database.h"
#include "kit/draw/Renderer.h"
#include "kit/testing/cloud/FakeDatabaseServer.h"
#include "kit/testing/ui/UITest.h"
#include "kit/ui/NavigationController.h"

#include <gtest/gtest.h>

namespace {

using kit::Json;
using kit::testing::FakeDatabaseServer;

// Builds one sound record. The tests compare ids and order, so id and priority are what callers
// vary, and the address is derived from the id.
Json sound(const std::string& id, long long priority = 1, const std::string& type = "")
{
    return { { "channelID", id }, { "channelName", "Sound " + id }, { "priority", priority }, { "type", type },
        { "channelUrl", "http://s/" + id + ".mp3" }, { "frequency", "f" }, { "channelImageUrl", "" } };
}

// Icon and note stay unset unless given, and the opening tests depend on that: an icon of "local"
// or "firebase" picks the source, and a note can carry a database path.
PlaylistItem item(const std::string& key, const std::string& type, std::optional<std::string> icon = std::nullopt,
    std::optional<std::string> note = std::nullopt)
{
    PlaylistItem result;
    result.key = key;
    result.title = "Title " + key;
    result.type = type;
    result.icon = std::move(icon);
    result.note = std::move(note);
    return result;
}

// Keeps the order of the list, so comparing the result checks sorting as well as content.
std::vector<std::string> ids(const std::vector<RadioItem>& items)
{
    std::vector<std::string> result;
    for (const auto& entry : items)
        result.push_back(entry.channelID);
    return result;
}

std::vector<std::string> keys(const std::vector<PlaylistItem>& items)
{
    std::vector<std::string> result;
    for (const auto& entry : items)
        result.push_back(entry.key);
    return result;
}

// Gives each test its own bundle folder with small JSON files, a fake database server and a fake
// audio player that only records what it is asked to play. A test sets the fields of a
// SoundViewController through open, which shows it in a navigation controller, and then checks its
// lists and views.
class SoundBoardTest : public kit::testing::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        // Read before the root is replaced below, so that TearDown can put it back.
        savedRoot = kit::Bundle::main().root();
        bundleRoot = home / "Bundle";
        std::filesystem::create_directories(bundleRoot / "AppData");
        kit::Bundle::setMainRoot(bundleRoot);
        // Dogs has the higher priority and is expected before cats in the segments, although the
        // keys would sort the other way.
        writeAppData("soundcategory",
            Json { { "animals", Json::array({ Json { { "title", "Dogs" }, { "key", "dogs" }, { "priority", 2 }, { "icon", "tag" } },
                                    Json { { "title", "Cats" }, { "key", "cats" }, { "priority", 1 } } }) } });
        // Two entries of type pets and one of birds, so that reading the pets section shows both
        // the filter and the order: m3 with priority 2, then m1.
        writeAppData("soundsmusic",
            Json::array({ Json { { "id", "m1" }, { "title", "One" }, { "priority", 1 }, { "type", "pets" } },
                Json { { "id", "m2" }, { "title", "Two" }, { "priority", 1 }, { "type", "birds" } },
                Json { { "id", "m3" }, { "title", "Three" }, { "priority", 2 }, { "type", "pets" } } }));
        // Read as a whole, the two groups give d2 with priority 3 first, then c1 and d1, which
        // share priority 1. Read by the key dogs, they give d2 and d1.
        writeAppData("animals", Json { { "dogs", Json::array({ sound("d1"), sound("d2", 3) }) },
                                    { "cats", Json::array({ sound("c1") }) } });
        writeAppData("sounditems", Json { { "cat", { { "grp", Json::array({ sound("g1") }) } } } });
        writeAppData("drums", Json { { "kit", Json::array({ sound("dr1"), sound("dr2", 2) }) } });

        // The ids here differ from those in the bundle files, so a test can tell from an id which
        // source answered. The f3 entry under animals is the one the late reply test must never
        // see in the grid.
        server = std::make_unique<FakeDatabaseServer>(Json {
            { "sound-data", { { "sound-items", { { "fbparent", { { "dogs", { { "a", sound("f1") } } }, { "animals", { { "a", sound("f3") } } } } } } } } },
            { "lists", { { "live", { { "a", sound("l1", 2) }, { "b", sound("l2", 5) } } } } },
        });
        kit::DatabaseOptions options;
        options.databaseUrl = server->url() + "/";
        kit::Database::configure(options);
        // The reference is requested anew on each call, from the database configured just above.
        FakeShell::installed().databaseRoot = [] {
            return std::optional<kit::DatabaseReference>(kit::Database::database().reference());
        };
        AudioShell::reset();
        // No mini player in the window yet: a sound opens the audio player screen.
        FakeAudioShell::installed().presentRadioPlayer = [this](const RadioItem& played, const std::vector<RadioItem>& list, int index) {
            // Writes id, index and list size in one string: the second of three sounds, c1,
            // becomes "c1@1/3".
            plays.push_back(played.channelID + "@" + std::to_string(index) + "/" + std::to_string(list.size()));
        };
        registerSoundScreens();
    }
    void TearDown() override
    {
        // The overlay is a shared object, so one left showing by a test would otherwise still be
        // up in the next.
        LoadingOverlay::shared().hideOverlayView();
        // The player handler captures this fixture and must not be called once the fixture is
        // gone.
        AudioShell::reset();
        // The database client is reset before the server it talks to is destroyed.
        kit::Database::reset();
        server.reset();
        kit::Bundle::setMainRoot(savedRoot);
        UITest::TearDown();
    }
    void writeAppData(const std::string& name, const Json& value)
    {
        ASSERT_TRUE(kit::writeFileAtomically(bundleRoot / "AppData" / (name + ".json"), value.dump()));
    }
    std::shared_ptr<SoundViewController> open(const std::function<void(SoundViewController&)>& setUp)
    {
        auto screen = std::make_shared<SoundViewController>();
        // The fields must be set before the screen is shown, because they decide which source it
        // reads. Bundle sources have filled the list when open returns; for a database source the
        // caller still has to wait.
        setUp(*screen);
        auto navigation = kit::NavigationController::withRoot(screen);
        show(navigation);
        runFor(0.1);
        return screen;
    }

    std::filesystem::path bundleRoot;
    std::filesystem::path savedRoot;
    std::unique_ptr<FakeDatabaseServer> server;
    std::vector<std::string> plays;
};

TEST_F(SoundBoardTest, EachWayOfOpeningReadsItsSource)
{
    // The favourite and the download record are stored once, before the first screen opens, and
    // serve the rows that expect fav1 and rec1.
    RadioItem favourite;
    favourite.channelID = "fav1";
    ASSERT_TRUE(RadioModel::addFavourite(favourite));
    AudioRecordItem record;
    record.recordId = "rec1";
    record.fileName = "rec1.mp3";
    CoreDataModel::shared().addAudioRecordItem(record);

    // One way of opening the board. Leaving section unset means the downloads, and
    // waitsForDatabase marks the rows whose list arrives after open has returned.
    struct Row {
        std::string name;
        std::optional<PlaylistItem> section;
        std::optional<PlaylistItem> parent;
        bool fromSearch = false;
        bool fromBookmark = false;
        std::vector<std::string> expected;
        bool waitsForDatabase = false;
    };
    // Expected ids are in display order, higher priority first: lists/live holds l1 with priority
    // 2 and l2 with 5, so l2 leads. In the last two rows the parent's icon picks bundle or
    // database, and the section's key picks the group within it.
    const Row rows[] = {
        { "downloads", std::nullopt, std::nullopt, false, false, { "rec1" } },
        { "download key", item("download", "sound"), std::nullopt, false, false, { "rec1" } },
        { "sound section", item("pets", "sound"), std::nullopt, false, false, { "m3", "m1" } },
        { "two-part sound key", item("pets/dogs", "sound"), std::nullopt, false, false, {} },
        { "favourites", item("favorite", "sound"), std::nullopt, false, false, { "fav1" } },
        { "local carousel", item("animals", "carousel", "local"), std::nullopt, false, false, { "d2", "c1", "d1" } },
        { "database carousel", item("lists/live", "carousel", "firebase"), std::nullopt, false, false, { "l2", "l1" }, true },
        { "carousel path in note", item("x/y", "carousel", std::nullopt, "lists/live"), std::nullopt, false, false, { "l2", "l1" }, true },
        { "two-part group", item("cat/grp", "group"), std::nullopt, false, false, { "g1" } },
        { "search result", item("kit", "drums"), std::nullopt, true, false, { "dr2", "dr1" } },
        { "bookmark", item("kit", "drums"), std::nullopt, false, true, { "dr2", "dr1" } },
        { "local parent", item("dogs", "animals"), item("animals", "sound", "local"), false, false, { "d2", "d1" } },
        { "database parent", item("dogs", "fbparent"), item("fbparent", "sound", "firebase"), false, false, { "f1" }, true },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto screen = open([&](SoundViewController& board) {
            board.sectionItem = row.section;
            board.parentSection = row.parent;
            board.isFromSearch = row.fromSearch;
            board.isFromLcPlaylist = row.fromBookmark;
        });
        // Waiting for a filled list would never end for the row that expects nothing, so only
        // database rows wait.
        if (row.waitsForDatabase) {
            ASSERT_TRUE(runUntilDone([&] { return !screen->soundItems.empty(); }));
        }
        EXPECT_EQ(ids(screen->soundItems), row.expected);
        EXPECT_EQ(screen->collectionDataView->numberOfItems(0), static_cast<int>(row.expected.size()));
        // The overlay view may not exist yet, hence the null test before superview. Either way
        // nothing may cover the grid once loading is over.
        EXPECT_FALSE(LoadingOverlay::shared().overlayView && LoadingOverlay::shared().overlayView->superview());
    }
}

TEST_F(SoundBoardTest, SegmentsPutTheSectionFirstAndLoadOnTap)
{
    auto screen = open([](SoundViewController& board) { board.sectionItem = item("animals", "carousel", "local"); });
    // The section itself comes first, followed by its categories by priority, dogs with 2 and cats
    // with 1.
    EXPECT_EQ(keys(screen->segmentItems), (std::vector<std::string> { "animals", "dogs", "cats" }));
    EXPECT_EQ(screen->segmentHeigth(), 40);
    ASSERT_TRUE(screen->currentSegmentItem);
    EXPECT_EQ(screen->currentSegmentItem->key, "animals");

    // Index 1 is dogs. Its sounds are checked straight after the tap, with no wait, so this load
    // has to finish within the call.
    screen->didSelectedSegmentItemWithItem(screen->segmentItems[1]);
    EXPECT_EQ(ids(screen->soundItems), (std::vector<std::string> { "d2", "d1" })) << "a segment without icon reads its group";

    CMSConfig::settings().isEnableCategory = false;
    // A new screen is opened after the setting changes. Without categories there are no segments,
    // and the strip takes no height instead of 40.
    auto plain = open([](SoundViewController& board) { board.sectionItem = item("animals", "carousel", "local"); });
    EXPECT_TRUE(plain->segmentItems.empty());
    EXPECT_EQ(plain->segmentHeigth(), 0);
}

TEST_F(SoundBoardTest, EmptyDownloadsMessageIsCentredAndReadable)
{
    // A dark theme, as the sample world has.
    CMSConfig::settings().themeStyle.bgColorNavigationBar = kit::Color::fromRGB(0x202020);
    CMSConfig::settings().themeStyle.textColor = kit::Color::fromRGB(0xf0f0f0);
    // With no section set the board reads the downloads, and as none are stored the message takes
    // the place of the grid.
    auto screen = open([](SoundViewController&) {});
    ASSERT_TRUE(screen->soundItems.empty());
    ASSERT_FALSE(screen->messageView->isHidden());
    window->layoutIfNeeded();
    // At scale 1.0 one image pixel equals one unit of layout, so the converted row can index the
    // image directly. Layout has to run first, or the row could have an outdated position.
    auto image = kit::Renderer::renderView(*window, 1.0);
    const auto row = screen->messageView->convert(screen->messageView->bounds(), window.get());
    const int width = image->pixelWidth();
    const int top = static_cast<int>(row.minY()), bottom = static_cast<int>(row.maxY());
    // Taken one pixel in from the left and one below the top of the row, where no text is
    // expected.
    const uint32_t background = image->pixel(1, top + 1);
    auto channel = [](uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xff); };
    // Mean of the three colour channels. The theme's 0x202020 gives 32 and its text colour
    // 0xf0f0f0 gives 240, a difference of 208.
    auto lightness = [&](uint32_t p) { return (channel(p, 16) + channel(p, 8) + channel(p, 0)) / 3; };
    // The columns where the message's ink differs plainly from the background.
    int left = width, right = -1, contrast = 0;
    // Scans only the message row. left starts at the image width and right at -1, so if no pixel
    // counts as ink left stays above right and the check after the loop fails.
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < width; ++x) {
            int difference = std::abs(lightness(image->pixel(x, y)) - lightness(background));
            contrast = std::max(contrast, difference);
            // Faint differences, such as the soft edges of letters, don't widen the measured span,
            // though they still count towards contrast.
            if (difference > 60) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    ASSERT_LE(left, right) << "no readable text in the message row";
    EXPECT_GT(contrast, 150) << "the text stands out from the dark background";
    EXPECT_GT(left, 20);
    EXPECT_LT(right, width - 20) << "the text ends well inside the screen";
    // Compares the middle of the ink with the middle of the screen. Ink from 100 to 300 in an
    // image 400 wide has its middle at 200, an exact match; up to 6 pixels off is accepted.
    EXPECT_NEAR((left + right) / 2.0, width / 2.0, 6) << left << ".." << right;
}

TEST_F(SoundBoardTest, LateDatabaseReplyAfterASegmentChangeIsDropped)
{
    auto screen = open([](SoundViewController& board) {
        // Parent and section together lead to fbparent/animals in the database, which holds f3.
        board.sectionItem = item("animals", "fbparent");
        board.parentSection = item("fbparent", "sound", "firebase");
    });
    // The visible overlay shows that the read is still under way, which the rest of the test
    // relies on. It also proves overlayView is set before it is used below without a null test.
    ASSERT_TRUE(LoadingOverlay::shared().overlayView && LoadingOverlay::shared().overlayView->superview());
    // The user taps a segment before the database answers.
    screen->didSelectedSegmentItemWithItem(item("dogs", "x", "tag"));
    EXPECT_EQ(ids(screen->soundItems), (std::vector<std::string> { "d2", "d1" }));
    ASSERT_TRUE(runUntilDone([&] { return !LoadingOverlay::shared().overlayView->superview(); }));
    // Leaves time for a late reply to arrive. The list must still hold d2 and d1 afterwards, and
    // not f3.
    runFor(1);
    EXPECT_EQ(ids(screen->soundItems), (std::vector<std::string> { "d2", "d1" }));
}

TEST_F(SoundBoardTest, RefusedReadStillHidesTheOverlay)
{
    // Set before the screen opens, so that its very first read is refused.
    server->requireAuthToken("secret");
    auto screen = open([](SoundViewController& board) {
        board.sectionItem = item("dogs", "fbparent");
        board.parentSection = item("fbparent", "sound", "firebase");
    });
    // A failed read must end the loading state just as a successful one does, or the board would
    // stay covered.
    ASSERT_TRUE(runUntilDone([&] { return !LoadingOverlay::shared().overlayView->superview(); }));
    EXPECT_TRUE(screen->soundItems.empty());
}

// The folding functions work on plain numbers, so this test needs neither the fixture nor a
// window.
TEST(SoundBoardStrip, FoldingArithmetic)
{
    // The first five fields are in the order foldedStripHeight takes them. An unset expected value
    // means that no height is returned, which is not the same as a height of 0.
    struct Row {
        double offset, previous, content, frame, current;
        std::optional<double> expected;
    };
    // Strip heights run from 0 to 40. In the first row the offset grows by 20, so 40 becomes 20;
    // in the second it grows by 70, and 40 - 70 is held at 0. In the fourth it shrinks by 50, and
    // 10 + 50 is held at 40. The last row has only 520 - 500 = 20 to scroll, less than the strip's
    // full height.
    const Row rows[] = {
        { 30, 10, 1000, 500, 40, 20.0 },   // moving down folds by the distance
        { 80, 10, 1000, 500, 40, 0.0 },    // never below the minimum
        { 100, 110, 1000, 500, 10, 20.0 }, // moving up opens by the distance
        { 100, 150, 1000, 500, 10, 40.0 }, // never above the maximum
        { 50, 50, 1000, 500, 10, 10.0 },   // not moving: unchanged
        { 30, 10, 520, 500, 40, std::nullopt }, // content too short: nothing remembered
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.offset);
        EXPECT_EQ(SoundStripFolding::foldedStripHeight(row.offset, row.previous, row.content, row.frame,
                      row.current, 0, 40),
            row.expected);
    }
    // The halfway point is 20: anything above it opens fully, while exactly 20 still closes.
    EXPECT_EQ(SoundStripFolding::snappedStripHeight(21, 0, 40), 40);
    EXPECT_EQ(SoundStripFolding::snappedStripHeight(20, 0, 40), 0);
}

TEST_F(SoundBoardTest, SelectingATilePlaysItWithTheList)
{
    CMSConfig::settings().themeStyle.highlightColor = kit::Color::cyan();
    auto screen = open([](SoundViewController& board) { board.sectionItem = item("animals", "carousel", "local"); });
    // Section 0, item 1. The list is d2, c1, d1, so the player must receive c1 with index 1 and
    // all three sounds.
    screen->didSelectItem(*screen->collectionDataView, { 0, 1 });
    EXPECT_EQ(plays, std::vector<std::string> { "c1@1/3" });

    RadioItem playing;
    playing.channelID = "c1";
    AudioPlaybackModel::shared().setNowPlaying(playing, AudioPlaybackModel::Player::MiniBar);
    // The cells were filled before c1 became the playing sound, so they have to be reloaded to
    // pick up the highlight, and laid out before one can be fetched.
    screen->collectionDataView->reloadData();
    screen->view()->layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<SoundCollectionViewCell>(screen->collectionDataView->cellForItem({ 0, 1 }));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->lblTitle.lock()->textColor(), kit::Color::cyan());
}

TEST_F(SoundBoardTest, BookmarkIsStoredAndToggledUnderTheKeyOfWhatItMarks)
{
    auto screen = open([](SoundViewController& board) {
        board.sectionItem = item("dogs", "animals");
        board.parentSection = item("animals", "sound", "local");
    });
    // Moves from dogs to another segment, so the bookmark has to use the current segment's key and
    // not that of the section the board was opened with.
    screen->didSelectedSegmentItemWithItem(item("pups", "animals"));
    screen->btnBookmark_Clicked();
    auto stored = CoreDataModel::shared().loadAllPlaylists();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].key, "pups");
    // The item is stored with type "sound", and "animals" is kept in subnote.
    EXPECT_EQ(stored[0].type, "sound");
    EXPECT_EQ(stored[0].subnote, "animals");
    // Besides the stored playlist, a flag of "1" is kept in the user defaults under the same key.
    // The second tap has to clear both.
    EXPECT_EQ(kit::UserDefaults::standard().stringForKey("pups"), "1");

    screen->btnBookmark_Clicked();
    EXPECT_TRUE(CoreDataModel::shared().loadAllPlaylists().empty()) << "the second tap removes it";
    EXPECT_FALSE(kit::UserDefaults::standard().stringForKey("pups"));
}

} // namespace
