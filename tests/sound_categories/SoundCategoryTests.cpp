// The sound categories screen and its tiles: where each section's categories
// come from, opening boards, the tiles' text and sizes.
#include "Audio/AudioPlayerViewController.h"
#include "Audio/AudioShell.h"
#include "Audio/testing/FakeAudioShell.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/ShellOperations.h"
#include "Core/testing/FakeShell.h"
#include "Sounds/CarouselCatCollectionViewCell.h"
#include "Sounds/ChannelItemCollectionViewCell.h"
#include "Sounds/SoundCategoryVC.h"
#include "Sounds/SoundCetegoryCollectionViewCell.h"
#include "Sounds/SoundNibs.h"
#include "Sounds/SoundViewController.h"
#include "Views/SharedViewNibs.h"
#include "kit/base/AppPaths.h"
#include "kit/base/Bundle.h"
#include "kit/cloud/Database.h"
#include "kit/testing/cloud/FakeDatabaseServer.h"
#include "kit/testing/ui/UITest.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"

#include <gtest/gtest.h>

namespace {

using kit::Json;
using kit::testing::FakeDatabaseServer;

// The title is built from the key, so section b is titled "Section b". The tile test further down
// counts on that when it expects "Section b (i)".
PlaylistItem section(const std::string& key, const std::string& type, std::optional<std::string> icon)
{
    PlaylistItem item;
    item.key = key;
    item.title = "Section " + key;
    item.type = type;
    item.icon = std::move(icon);
    return item;
}

// Cutting the items down to their keys lets one comparison check both which items are there and
// their order.
std::vector<std::string> keys(const std::vector<PlaylistItem>& items)
{
    std::vector<std::string> result;
    for (const auto& item : items)
        result.push_back(item.key);
    return result;
}

// Takes the place of the screen as a carousel's delegate. It appends a key for each call, so
// comparing the whole list shows that a tap arrived exactly once and for the right item.
class RecordingOpener : public CarouselCatCollectionViewCellDelegate {
public:
    void openCategory(const PlaylistItem& item) override { opened.push_back(item.key); }
    std::vector<std::string> opened;
};

// Gives the screen two sources that can be told apart: dogs, cats and drums exist only in the
// bundle file, birds only in the loopback database. The keys a section ends up with therefore show
// where it was read from. Tests set the section list, call open() and look at the screen or at the
// top of the navigation stack.
class SoundCategoryTest : public kit::testing::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        // The main bundle root is shared by the whole process, so the old one is kept before the
        // switch and put back in TearDown.
        savedRoot = kit::Bundle::main().root();
        bundleRoot = home / "Bundle";
        std::filesystem::create_directories(bundleRoot / "AppData");
        kit::Bundle::setMainRoot(bundleRoot);
        // All categories get priority 1. With no priority to reorder them they stay in file order,
        // and dogs can be expected before cats.
        auto category = [](const std::string& key, const std::string& type) {
            return Json { { "title", "Cat " + key }, { "key", key }, { "priority", 1 }, { "type", type } };
        };
        // A failure here leaves SetUp at once and skips the test body, but TearDown still runs. By
        // now savedRoot is set, and resetting the still empty server pointer does nothing.
        ASSERT_TRUE(kit::writeFileAtomically(bundleRoot / "AppData" / "soundcategory.json",
            Json { { "plain", Json::array({ category("dogs", "plain"), category("cats", "plain") }) },
                { "local", Json::array({ category("drums", "local") }) } }
                .dump()));
        // The server has to be up before the database is configured, as its URL goes into the
        // options. It has a node for the section "cloud" alone, so any other section that asks the
        // database finds nothing.
        server = std::make_unique<FakeDatabaseServer>(Json { { "sound-data",
            { { "sounds-category",
                { { "cloud", { { "c1", { { "title", "Birds" }, { "key", "birds" }, { "priority", 1 }, { "type", "cloud" } } } } } } } } } });
        kit::DatabaseOptions options;
        options.databaseUrl = server->url() + "/";
        kit::Database::configure(options);
        // The reference is made on each call instead of being captured once, so it comes from
        // whatever database is configured at that time.
        FakeShell::installed().databaseRoot = [] {
            return std::optional<kit::DatabaseReference>(kit::Database::database().reference());
        };
        registerSharedViewNibs();
        registerSoundScreens();
    }
    // The database is reset while the server it talks to still exists, and the base class is torn
    // down last.
    void TearDown() override
    {
        AudioShell::reset();
        kit::Database::reset();
        server.reset();
        kit::Bundle::setMainRoot(savedRoot);
        UITest::TearDown();
    }
    // The navigation controller is kept in a member so that it outlives this call and tests can
    // see what was pushed on it. The short run is enough for sections from the bundle, but a test
    // that needs a database section must wait for it.
    std::shared_ptr<SoundCategoryVC> open()
    {
        auto screen = std::make_shared<SoundCategoryVC>();
        navigation = kit::NavigationController::withRoot(screen);
        show(navigation);
        runFor(0.1);
        return screen;
    }

    std::filesystem::path bundleRoot;
    std::filesystem::path savedRoot;
    std::unique_ptr<FakeDatabaseServer> server;
    std::shared_ptr<kit::NavigationController> navigation;
};

// The icon picks the source by exact text: none or "local" reads the bundle, "firebase" reads the
// database. The type matters when nothing was loaded, because a carousel then keeps an empty entry
// and another type has none.
TEST_F(SoundCategoryTest, EachSectionReadsTheSourceItsIconNames)
{
    CMSConfig::settings().soundCategoryItems = std::vector<PlaylistItem> {
        section("plain", "other", std::nullopt),
        section("local", "other", "local"),
        section("cloud", "other", "firebase"),
        section("Local", "carousel", "Local"),
        section("missing", "carousel", "firebase"),
        section("gone", "other", "firebase"),
    };
    auto screen = open();
    // This is a reference to the screen's own map, so entries that arrive later show up in it.
    // Indexing with [] would add a missing key, which is why entries whose presence is in question
    // are checked with count() or at().
    auto& rows = screen->carouselSectionItems();
    EXPECT_EQ(keys(rows["plain"]), (std::vector<std::string> { "dogs", "cats" }));
    EXPECT_EQ(keys(rows["local"]), std::vector<std::string> { "drums" });
    ASSERT_TRUE(runUntilDone([&] { return rows.count("cloud") > 0; }));
    EXPECT_EQ(keys(rows["cloud"]), std::vector<std::string> { "birds" });
    // Gives the database time to answer for the two missing nodes. Without the wait, "gone" could
    // lack an entry merely because no answer had come yet.
    runFor(1);
    EXPECT_TRUE(rows.at("Local").empty()) << "an exact tag test skips \"Local\"; the carousel keeps its empty entry";
    EXPECT_TRUE(rows.at("missing").empty()) << "a carousel whose node is missing keeps its empty entry";
    EXPECT_EQ(rows.count("gone"), 0u) << "another type with a missing node has no entry";
    // The section without an entry is still counted, so the number of sections follows the
    // configured list and not the map.
    EXPECT_EQ(screen->collectionDataView->numberOfSections(), 6);
    EXPECT_EQ(screen->headerView->lblHeaderTitle()->text(), "Sound Categories");
}

// The parent section is found by comparing the category's type with the sections' keys. Here type
// "plain" finds the section keyed "plain", whose own type is "other". Asking for more of a section
// opens the section itself, with no parent.
TEST_F(SoundCategoryTest, CategoryOpensItsBoardUnderTheSectionOfItsType)
{
    CMSConfig::settings().soundCategoryItems = std::vector<PlaylistItem> { section("plain", "other", std::nullopt) };
    auto screen = open();
    // A copy, so that changing its type below leaves the screen's own list as it was.
    PlaylistItem category = screen->carouselSectionItems()["plain"][0];
    screen->openCategory(category);
    runFor(1);
    auto board = std::dynamic_pointer_cast<SoundViewController>(navigation->topViewController());
    ASSERT_TRUE(board);
    EXPECT_EQ(board->sectionItem, category);
    ASSERT_TRUE(board->parentSection);
    EXPECT_EQ(board->parentSection->key, "plain");

    // The key stays "dogs" and only the type changes, so the parent can be lost for no other
    // reason.
    category.type = "nowhere";
    screen->openCategory(category);
    runFor(1);
    board = std::dynamic_pointer_cast<SoundViewController>(navigation->topViewController());
    ASSERT_TRUE(board);
    EXPECT_FALSE(board->parentSection);

    screen->didSelectedMoreWithSectionItem(section("plain", "other", std::nullopt));
    runFor(1);
    board = std::dynamic_pointer_cast<SoundViewController>(navigation->topViewController());
    ASSERT_TRUE(board);
    EXPECT_EQ(board->sectionItem->key, "plain");
    EXPECT_FALSE(board->parentSection);
}

// What counts is whether an icon is present, not whether it has text: an empty icon still adds its
// parentheses.
TEST(SoundCategoryTile, TextWithAndWithoutIcon)
{
    PlaylistItem item;
    item.title = "Drums";
    EXPECT_EQ(SoundCetegoryCollectionViewCell::categoryText(item), "Drums");
    item.icon = "";
    EXPECT_EQ(SoundCetegoryCollectionViewCell::categoryText(item), "Drums ()");
    item.icon = "local";
    EXPECT_EQ(SoundCetegoryCollectionViewCell::categoryText(item), "Drums (local)");
}

// configure() puts its work off to the next turn of the run loop, so the items are checked once
// before the loop runs and once after.
TEST_F(SoundCategoryTest, CarouselShowsItsCategoriesOnTheNextTurnAndReportsTaps)
{
    auto carousel = std::dynamic_pointer_cast<CarouselCatCollectionViewCell>(CarouselCatCollectionViewCell::loadNib(nullptr));
    window->addSubview(carousel);
    auto opener = std::make_shared<RecordingOpener>();
    carousel->delegate = opener;
    PlaylistItem first = section("a", "x", std::nullopt);
    PlaylistItem second = section("b", "x", "i");
    carousel->configure({ first, second }, section("s", "carousel", std::nullopt));
    EXPECT_TRUE(carousel->catItems.empty()) << "nothing changes before the next turn";
    runFor(0.1);
    EXPECT_EQ(keys(carousel->catItems), (std::vector<std::string> { "a", "b" }));
    ASSERT_TRUE(carousel->sectionItem);
    // Layout has to run before a tile is asked for. Index { 0, 1 } is the second item of the first
    // section, which is b.
    carousel->layoutIfNeeded();
    auto tile = std::dynamic_pointer_cast<SoundCetegoryCollectionViewCell>(
        carousel->carouselCollectionView()->cellForItem({ 0, 1 }));
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->lblCategoryName.lock()->text(), "Section b (i)");
    // The selection method is called directly, without a simulated touch, and the delegate must
    // receive the item at that index.
    carousel->didSelectItem(*carousel->carouselCollectionView(), { 0, 1 });
    EXPECT_EQ(opener->opened, std::vector<std::string> { "b" });
}

// Each row starts from a fresh UI, picks the device, recomputes the constants and only then loads
// the cells. The order matters, since sizes are taken from the device chosen before.
TEST_F(SoundCategoryTest, SizesOnPhoneAndPad)
{
    struct Row {
        bool pad;
        kit::Size carouselTile;
        double channelSide;
    };
    const Row rows[] = { { false, { 125, 125 }, 90 }, { true, { 185, 155 }, 120 } };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.pad);
        kit::testing::resetUI();
        if (row.pad)
            kit::Screen::setProfile(kit::DeviceProfile::pad());
        resetScreenConstants();
        CMSConfig::settings().themeStyle.highlightColor = kit::Color::cyan();
        auto carousel = std::dynamic_pointer_cast<CarouselCatCollectionViewCell>(
            CarouselCatCollectionViewCell::loadNib(nullptr));
        EXPECT_EQ(carousel->sizeForItem(*carousel->carouselCollectionView(), { 0, 0 }), row.carouselTile);
        EXPECT_EQ(carousel->carouselCollectionView()->frame().height(), row.carouselTile.height);
        auto channel = std::dynamic_pointer_cast<ChannelItemCollectionViewCell>(
            ChannelItemCollectionViewCell::loadNib(nullptr));
        // Half the side makes the square tile a circle: 90 gives a radius of 45 on the phone, 120
        // gives 60 on the pad.
        EXPECT_EQ(channel->layer().cornerRadius, row.channelSide / 2);
        EXPECT_EQ(channel->layer().borderWidth, 2);
        EXPECT_EQ(channel->layer().borderColor, kit::Color::cyan());
    }
    // The last row leaves the pad profile set, so it is cleared here before later tests run.
    kit::testing::resetUI();
    resetScreenConstants();
}

} // namespace

namespace {

// The screen passes remote events on to the player the audio shell hands out. From index 0, next
// goes to 1, then previous twice goes to 0 and round to 2, the last of three.
TEST_F(SoundCategoryTest, RemoteNextAndPreviousStepTheFullAudioPlayer)
{
    auto player = AudioPlayerViewController::instantiateFromNib();
    ASSERT_TRUE(player);
    std::vector<RadioItem> sounds;
    for (const char* id : { "a", "b", "c" }) {
        RadioItem sound;
        sound.channelID = id;
        sounds.push_back(sound);
    }
    player->setChannelItems(sounds[0], sounds, 0);
    // The hook holds its own shared pointer, so the player lives as long as the hook does.
    FakeAudioShell::installed().audioPlayerVC = [player] { return player; };
    auto screen = open();

    kit::RemoteControlEvent event;
    event.type = kit::RemoteControlEvent::RemoteControl;
    event.subtype = kit::RemoteControlEvent::NextTrack;
    screen->remoteControlReceived(event);
    EXPECT_EQ(player->currentIndex(), 1);
    ASSERT_TRUE(player->channelItem());
    EXPECT_EQ(player->channelItem()->channelID, "b");

    event.subtype = kit::RemoteControlEvent::PreviousTrack;
    screen->remoteControlReceived(event);
    screen->remoteControlReceived(event);
    EXPECT_EQ(player->currentIndex(), 2) << "back past the first item wraps to the last";
    EXPECT_EQ(player->channelItem()->channelID, "c");
}

} // namespace
