/*
 * Loads the tile cells from their nibs, configures them with playlist items and reads back glyphs,
 * fonts, pictures and sizes. An item's note selects how its icon is shown, while its icon field
 * names the glyph or picture. Cells can be configured repeatedly, so several tests check what an
 * earlier item leaves behind. Nibs must be registered before a cell is loaded, and the screen
 * constants must be renewed after a profile change and before the cells that depend on them are
 * made.
 */
#include "Views/CategoryCollectionViewCell.h"

#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Views/DeepLinkCollectionViewCell.h"
#include "Views/IconGlyph.h"
#include "Views/RoundCollectionViewCell.h"
#include "Views/SharedViewNibs.h"
#include "kit/base/Bundle.h"
#include "kit/draw/IconFont.h"
#include "kit/testing/ui/UITest.h"
#include "kit/ui/Nib.h"
#include "kit/ui/Screen.h"
#include "kit/ui/VisualEffectView.h"

#include <gtest/gtest.h>

namespace {

// Fixture for the tile cells. It needs the icon font package, because the expected glyphs are
// looked up in the same font as the cells' own.
class TileTest : public kit::testing::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        registerSharedViewNibs();
        // Skipping in SetUp leaves out the test body, but TearDown still runs, so the cleanup
        // there must also work for a skipped test.
        if (!kit::IconFont::packageFolder())
            GTEST_SKIP() << "the icon font package is not installed";
    }
    void TearDown() override
    {
        UITest::TearDown();
        // One test renews the screen constants for a pad. They outlive the fixture, so without
        // this reset the pad sizes would reach whichever test runs next.
        resetScreenConstants();
    }

    static std::shared_ptr<CategoryCollectionViewCell> makeCategoryCell()
    {
        return kit::Nib::load<CategoryCollectionViewCell>(CategoryCollectionViewCell::nibName);
    }

    // Builds an item where only icon and note vary. An absent value stays distinct from an empty
    // string, and the cases below use both for the icon.
    static PlaylistItem item(std::optional<std::string> icon, std::optional<std::string> note)
    {
        PlaylistItem item;
        item.title = "Goals";
        item.type = "menuItem";
        item.icon = std::move(icon);
        item.note = std::move(note);
        return item;
    }
};

// Throws if the font has no such glyph, so a wrong name in the expectations stops the test instead
// of matching a fallback.
std::string glyphOf(const char* name, kit::IconStyle style) { return kit::IconFont::glyph(name, style).value(); }

// Runs a fresh cell for each case, so the style, glyph and visibility come from that one item and
// not from reuse.
TEST_F(TileTest, CategoryCellPicksGlyphStyleAndPicture)
{
    struct Case {
        const char* name;
        std::optional<std::string> icon;
        std::optional<std::string> note;
        std::string glyph;
        std::optional<kit::IconStyle> style;
        bool showsPicture;
    };
    const std::string fallback = fallbackCategoryGlyph();
    // Only "solid" and "brand" change the font style; the match is exact, so "Solid" leaves it
    // Regular. Apart from "brand", glyph codes are looked up in the solid set even when the
    // label's font is Regular. For "image" the picture wins if the bundle has one, otherwise the
    // label shows the glyph or the fallback.
    const Case cases[] = {
        { "known code, solid", "star", "solid", glyphOf("star", kit::IconStyle::Solid), kit::IconStyle::Solid, false },
        { "unknown code, solid", "no-such-icon", "solid", fallback, kit::IconStyle::Solid, false },
        { "empty code, solid", "", "solid", fallback, kit::IconStyle::Solid, false },
        { "no code, solid", std::nullopt, "solid", fallback, kit::IconStyle::Solid, false },
        { "brand", "github", "brand", glyphOf("github", kit::IconStyle::Brands), kit::IconStyle::Brands, false },
        { "case matters: Solid is no style", "star", "Solid", glyphOf("star", kit::IconStyle::Solid), kit::IconStyle::Regular, false },
        // The glyph is set even when the picture hides it.
        { "picture in the bundle", "star", "image", glyphOf("star", kit::IconStyle::Solid), kit::IconStyle::Regular, true },
        { "no picture: the glyph of that code name", "futbol", "image", glyphOf("futbol", kit::IconStyle::Solid), kit::IconStyle::Regular, false },
        { "no picture, unknown code", "no-such-image", "image", fallback, kit::IconStyle::Regular, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto cell = makeCategoryCell();
        ASSERT_TRUE(cell);
        cell->configure(item(c.icon, c.note));
        auto icon = cell->lblIcon.lock();
        auto picture = cell->imvCategory.lock();
        EXPECT_EQ(icon->text(), c.glyph);
        EXPECT_EQ(kit::IconFont::styleOf(icon->font()), c.style);
        EXPECT_DOUBLE_EQ(icon->font().size, 25);
        EXPECT_EQ(icon->isHidden(), c.showsPicture);
        EXPECT_EQ(picture->isHidden(), !c.showsPicture);
        EXPECT_EQ(picture->image() != nullptr, c.showsPicture);
        EXPECT_EQ(cell->lblCategoryName.lock()->text(), "Goals");
    }
}

// Pins what reuse keeps: an item with no note, or with an unknown one, changes the glyph text but
// not the style chosen earlier.
TEST_F(TileTest, ReusedCategoryCellWithoutNoteKeepsItsStyle)
{
    auto cell = makeCategoryCell();
    cell->configure(item("close", "image"));
    cell->configure(item("star", std::nullopt));
    // The first item showed a picture. The second has no note, so the picture stays visible and
    // the label stays hidden.
    EXPECT_TRUE(cell->lblIcon.lock()->isHidden());
    EXPECT_FALSE(cell->imvCategory.lock()->isHidden());

    cell->configure(item("github", "brand"));
    cell->configure(item("star", "something else"));
    // The font is still the brand one from the item before, although the new glyph comes from the
    // solid set.
    EXPECT_EQ(kit::IconFont::styleOf(cell->lblIcon.lock()->font()), kit::IconStyle::Brands);
    EXPECT_FALSE(cell->lblIcon.lock()->isHidden());
    EXPECT_EQ(cell->lblIcon.lock()->text(), glyphOf("star", kit::IconStyle::Solid));
}

TEST_F(TileTest, CategoryCellWakesWithThemeAndSizes)
{
    // The shipped bundle's picture "sound" lies under a blur.
    auto shipped = makeCategoryCell();
    EXPECT_TRUE(shipped->imgBackgroundView.lock()->image());
    EXPECT_EQ(kit::testing::findAll<kit::VisualEffectView>(*shipped).size(), 1u);

    // No picture "sound" in the bundle: no background picture and no blur.
    const auto shippedBundle = kit::Bundle::main().root();
    std::filesystem::create_directories(home / "bare-bundle");
    // The cell looks for its background picture while waking, so the empty bundle has to be in
    // place during the load. The shipped one is put back straight afterwards for the cells made
    // later.
    kit::Bundle::setMainRoot(home / "bare-bundle");
    auto cell = makeCategoryCell();
    kit::Bundle::setMainRoot(shippedBundle);
    EXPECT_FALSE(cell->imgBackgroundView.lock()->image());
    EXPECT_TRUE(kit::testing::findAll<kit::VisualEffectView>(*cell).empty());
    EXPECT_DOUBLE_EQ(cell->layer().cornerRadius, 5);
    EXPECT_EQ(cell->backgroundColor(), CMSConfig::settings().themeStyle.bgColor);

    kit::Screen::setProfile(kit::DeviceProfile::pad());

    // The order matters: first the pad profile, then the constants, then the cells, which are
    // expected to wake with pad sizes.
    resetScreenConstants();
    auto padCell = makeCategoryCell();
    EXPECT_DOUBLE_EQ(padCell->fontSize, 50);
    // The name label has its own size, 17, separate from the cell's fontSize of 50.
    EXPECT_DOUBLE_EQ(padCell->lblCategoryName.lock()->font().size, 17);
    auto round = kit::Nib::load<RoundCollectionViewCell>(RoundCollectionViewCell::nibName);
    EXPECT_DOUBLE_EQ(round->fontSize, 30);
    EXPECT_EQ(round->lblIcon.lock()->text(), roundTileGlyph());
    EXPECT_EQ(kit::IconFont::styleOf(round->lblIcon.lock()->font()), kit::IconStyle::Solid);
}

// In this cell the icon field carries the message text and the note carries the button's title.
// Fields absent from the second item leave the first item's texts in place.
TEST_F(TileTest, DeepLinkCellKeepsTextsForAbsentFields)
{
    auto cell = kit::Nib::load<DeepLinkCollectionViewCell>(DeepLinkCollectionViewCell::nibName);
    ASSERT_TRUE(cell);
    PlaylistItem full;
    full.title = "Rate us";
    full.icon = "Tell us what you think";
    full.note = "Open";
    cell->configure(full);
    PlaylistItem bare;
    bare.title = "Follow";
    cell->configure(bare);
    EXPECT_EQ(cell->lblTitle.lock()->text(), "Follow");
    EXPECT_EQ(cell->lblMessage.lock()->text(), "Tell us what you think");
    EXPECT_EQ(cell->btnAction.lock()->title(kit::ControlState::Normal), "Open");
    EXPECT_FALSE(cell->btnAction.lock()->hasActions(kit::ControlEvent::AllEvents));
}

} // namespace
