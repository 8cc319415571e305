// The record action menu: its width for the number of items, the shared
// "update" item that flips between Save and Remove, taps, and the buttons
// drawn headless.
#include "Core/CMSConfig.h"
#include "Recording/MenuItemCollectionViewCell.h"
#include "Recording/SoundMenuEditorView.h"
#include "kit/base/Bundle.h"
#include "kit/draw/Drawing.h"
#include "kit/draw/Renderer.h"
#include "kit/image/ImageIO.h"
#include "kit/testing/ui/UITest.h"

#include <gtest/gtest.h>

namespace {

// Tests the record action menu in a window without a display. The fixture resets the settings and
// the static item list, points the main bundle at a temporary folder with one red icon, and puts a
// fresh menu into the window. Each test passes items to setMenuItems, then reads the collection
// view, the items themselves or the delegate's record. The item list is built from the settings
// and outlives any one menu, so a test fills the settings first. Items are held by shared
// pointers, which is how a change made through one menu shows in another.
std::shared_ptr<PlaylistItem> menuItem(std::string title, std::string key, std::optional<std::string> icon = std::nullopt)
{
    auto item = std::make_shared<PlaylistItem>();
    item->title = std::move(title);
    item->key = std::move(key);
    item->icon = std::move(icon);
    return item;
}

// Keeps titles in the order the taps arrive, so one comparison checks both which items were
// reported and their sequence.
struct Taps : SoundMenuEditorViewDelegate {
    std::vector<std::string> titles;
    void didSelectedMenuItem(const std::shared_ptr<PlaylistItem>& item) override { titles.push_back(item->title); }
};

class SoundMenuTest : public kit::testing::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        kit::installDrawing();
        CMSConfig::resetToDefaults();
        // The list is static: a Save or Remove form left by an earlier test would otherwise carry
        // over.
        SoundMenuEditorView::resetRecordMenuItems();
        // The bundle root is shared by the whole process, so it is kept for TearDown to put back.
        savedBundle = kit::Bundle::main().root();
        auto bundle = home / "bundle";
        std::filesystem::create_directories(bundle);
        auto red = std::make_shared<kit::Image>(24, 24);
        auto* pixels = reinterpret_cast<uint32_t*>(red->data());
        // One flat colour over all 576 pixels lets the drawing test judge the icon by a single
        // pixel at its centre.
        std::fill(pixels, pixels + 24 * 24, 0xFFFF0000u);
        kit::writePNG(*red, bundle / "mic.png");
        kit::Bundle::setMainRoot(bundle);
        show(std::make_shared<kit::ViewController>());
        menu = std::make_shared<SoundMenuEditorView>();
        window->addSubview(menu);
    }
    void TearDown() override
    {
        kit::Bundle::setMainRoot(savedBundle);
        UITest::TearDown();
    }
    // Locks a weak reference, so the result is null once the collection view is gone.
    std::shared_ptr<kit::CollectionView> collection() { return menu->dataCollectionView.lock(); }

    std::filesystem::path savedBundle;
    std::shared_ptr<SoundMenuEditorView> menu;
};

} // namespace

TEST_F(SoundMenuTest, WidthIsSixtyAPlusTwentyFourAndTheStripIsCentred)
{
    EXPECT_EQ(menu->frame(), (kit::Rect { 0, 0, 375, 120 }));
    // Zero items leave the bare margin, 0 * 60 + 24 = 24; three give 204 and five give 324, which
    // still fits the 375-point menu.
    for (size_t count : { 0u, 3u, 5u }) {
        SharedPlaylistItems items;
        for (size_t i = 0; i < count; ++i)
            items.push_back(menuItem("Item", "k"));
        menu->setMenuItems(items);
        window->layoutIfNeeded();
        const double width = static_cast<double>(count) * 60 + 24;
        EXPECT_DOUBLE_EQ(menu->menuWithContrait->constant(), width);
        EXPECT_DOUBLE_EQ(collection()->frame().width(), width);
        EXPECT_DOUBLE_EQ(collection()->frame().midX(), 187.5);
        EXPECT_EQ(collection()->numberOfItems(0), static_cast<int>(count));
    }
}

TEST_F(SoundMenuTest, TheFirstUpdateItemFlipsAndEveryHolderSeesIt)
{
    // Two items carry the key "update", so a change to every match can be told from a change to
    // the first.
    PlaylistItems settingsItems(3);
    settingsItems[0].title = "Listen";
    settingsItems[1].title = "Keep";
    settingsItems[1].key = "update";
    settingsItems[1].type = "share";
    settingsItems[2].title = "Second";
    settingsItems[2].key = "update";
    CMSConfig::settings().recordMenuItems = settingsItems;

    const auto& shared = SoundMenuEditorView::recordMenuItems();
    EXPECT_EQ(&shared, &SoundMenuEditorView::recordMenuItems()) << "one list for every owner";
    menu->setMenuItems(shared);
    menu->updateSaveItem(true);
    menu->updateSaveItem(false);
    EXPECT_EQ(shared[1]->title, "Remove");
    EXPECT_EQ(shared[1]->icon, "trash.png");
    EXPECT_EQ(shared[1]->type, "remove");
    EXPECT_EQ(shared[2]->title, "Second") << "only the first update item changes";

    auto later = std::make_shared<SoundMenuEditorView>();
    later->setMenuItems(SoundMenuEditorView::recordMenuItems());
    EXPECT_EQ(later->dataItems()[1]->title, "Remove") << "a later menu starts with the last form";
    later->updateSaveItem(true);
    EXPECT_EQ(shared[1]->title, "Save");
    EXPECT_EQ(shared[1]->icon, "save.png");
    EXPECT_EQ(shared[1]->type, "save");

    menu->setMenuItems({ menuItem("Plain", "other") });
    // Read after setMenuItems, so that a reload made there is not counted as one made by
    // updateSaveItem.
    const int reloads = collection()->reloadCount();
    menu->updateSaveItem(true);
    EXPECT_EQ(collection()->reloadCount(), reloads + 1) << "no update item: only a reload";
    EXPECT_EQ(menu->dataItems()[0]->title, "Plain");
}

TEST_F(SoundMenuTest, TapsReachTheDelegateOnlyWhenOneIsSet)
{
    menu->setMenuItems({ menuItem("Record", "record"), menuItem("Save", "update") });
    // Picked while no delegate is set: the tap must pass quietly and must not turn up in the
    // titles later.
    ASSERT_TRUE(kit::testing::pickItem(*collection(), { 0, 1 }));
    auto taps = std::make_shared<Taps>();
    menu->delegate = taps;
    ASSERT_TRUE(kit::testing::pickItem(*collection(), { 0, 1 }));
    ASSERT_TRUE(kit::testing::pickItem(*collection(), { 0, 0 }));
    EXPECT_EQ(taps->titles, (std::vector<std::string> { "Save", "Record" }));
}

TEST_F(SoundMenuTest, ButtonsDrawTheirIconsAndAnIconlessItemKeepsTheOldOne)
{
    menu->setMenuItems({ menuItem("Mic", "record", "mic.png") });
    window->layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<MenuItemCollectionViewCell>(collection()->cellForItem({ 0, 0 }));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->lblTitle.lock()->text(), "Mic");

    // At scale 1 points and pixels coincide, so the icon's converted centre serves directly as
    // pixel coordinates.
    auto picture = kit::Renderer::renderView(*menu, 1.0);
    auto icon = cell->imvIcon.lock();
    auto frame = icon->convert(icon->bounds(), menu.get());
    EXPECT_EQ(picture->pixel(static_cast<int>(frame.midX()), static_cast<int>(frame.midY())) & 0xFFFFFF, 0xFF0000u);

    // Configuring the same cell again without an icon has to leave this picture in place and
    // change only the title.
    auto image = icon->image();
    PlaylistItem iconless;
    iconless.title = "Text";
    cell->configure(iconless);
    EXPECT_EQ(icon->image(), image);
    EXPECT_EQ(cell->lblTitle.lock()->text(), "Text");
}
