/*
 * Checks the guide cell as loaded from its nib: its colours and icon font on waking, what
 * configure makes of an item, and what survives reuse. The theme is applied while the cell loads,
 * so a test must fill in the settings before calling loadCell. configure takes the glyph name from
 * the item's icon and the font style from its note, and shows one fixed glyph when the icon leads
 * nowhere.
 */
#include "PagesTest.h"

#include "App/GuideCollectionViewCell.h"
#include "Core/CMSConfig.h"
#include "Core/ColorExtensions.h"
#include "kit/draw/IconFont.h"
#include "kit/ui/Nib.h"

#include <gtest/gtest.h>

namespace {
class GuideCellTest : public PagesTest {
protected:
    std::shared_ptr<GuideCollectionViewCell> loadCell()
    {
        auto cell = kit::Nib::load<GuideCollectionViewCell>(GuideCollectionViewCell::nibName);
        // A fatal assertion cannot be used in a function that returns a value, so callers check
        // the pointer again before using it.
        EXPECT_NE(cell, nullptr);
        return cell;
    }
    static std::string glyph(const std::string& name, kit::IconStyle style)
    {
        // An unknown name gives the text "missing", so the comparison fails with a readable value
        // and does not throw.
        return kit::IconFont::glyph(name, style).value_or("missing");
    }
};
}

TEST_F(GuideCellTest, WakesWithTheThemeColoursAndTheRegularIconFont)
{
    auto& theme = CMSConfig::settings().themeStyle;
    theme.textColor = kit::Color::fromRGB(0xFFFFFF);
    theme.highlightColor = kit::Color::fromRGB(0xFF8800);
    theme.bgColor = kit::Color::fromRGB(0x101820);
    auto cell = loadCell();
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->lblTitle()->textColor(), kit::Color::fromRGB(0xFFFFFF));
    EXPECT_EQ(cell->lblContent()->textColor(), colorWithBrightnessFactor(kit::Color::fromRGB(0xFFFFFF), 0.8));
    EXPECT_EQ(cell->lblIcon()->textColor(), kit::Color::fromRGB(0xFF8800));
    EXPECT_EQ(kit::IconFont::styleOf(cell->lblIcon()->font()), kit::IconStyle::Regular);
    // The icon font starts at 22 points; configuring with a known style changes it to 20, as the
    // next tests show.
    EXPECT_EQ(cell->lblIcon()->font().size, 22);
    EXPECT_EQ(cell->contentView()->backgroundColor(), kit::Color::fromRGB(0x101820));
}

TEST_F(GuideCellTest, ConfigureShowsGlyphInTheNotedStyleOrTheFallback)
{
    // The glyphs are looked up in the installed package, so without it there is nothing to compare
    // with.
    if (!kit::IconFont::packageFolder())
        GTEST_SKIP() << "icon font package not installed";
    auto cell = loadCell();
    ASSERT_TRUE(cell);

    cell->configure(makeItem("Share", "", "guide", "brand", "github", "Tell your friends"));
    EXPECT_EQ(cell->lblTitle()->text(), "Share");
    EXPECT_EQ(cell->lblContent()->text(), "Tell your friends");
    EXPECT_EQ(cell->lblIcon()->text(), glyph("github", kit::IconStyle::Brands));
    EXPECT_EQ(kit::IconFont::styleOf(cell->lblIcon()->font()), kit::IconStyle::Brands);
    EXPECT_EQ(cell->lblIcon()->font().size, 20);

    const std::string fallback = glyph(GuideCollectionViewCell::fallbackGlyphName, kit::IconStyle::Regular);
    // No icon, an empty one and an unknown name all end at the same glyph. Only the text is
    // compared here, not the font.
    for (auto icon : { std::optional<std::string> {}, std::optional<std::string> { "" },
             std::optional<std::string> { "no-such-glyph-code" } }) {
        SCOPED_TRACE(icon.value_or("(absent)"));
        cell->configure(makeItem("Next", "", "guide", std::nullopt, icon));
        EXPECT_EQ(cell->lblIcon()->text(), fallback);
    }

    cell->configure(makeItem("Play", "", "guide", "solid", "play"));
    EXPECT_EQ(cell->lblIcon()->text(), glyph("play", kit::IconStyle::Solid));
    EXPECT_EQ(kit::IconFont::styleOf(cell->lblIcon()->font()), kit::IconStyle::Solid);
}

TEST_F(GuideCellTest, ReusedCellKeepsEarlierTextAndFont)
{
    auto cell = loadCell();
    ASSERT_TRUE(cell);
    cell->configure(makeItem("One", "", "guide", "solid", std::nullopt, "First page text"));
    cell->prepareForReuse();
    // This item has no subnote and its note names no known style, so configure leaves the content
    // label and the font as the first item set them. prepareForReuse does not clear them either.
    cell->configure(makeItem("Two", "", "guide", "other"));
    EXPECT_EQ(cell->lblTitle()->text(), "Two");
    EXPECT_EQ(cell->lblContent()->text(), "First page text");
    EXPECT_EQ(kit::IconFont::styleOf(cell->lblIcon()->font()), kit::IconStyle::Solid);
    EXPECT_EQ(cell->lblIcon()->font().size, 20);
}
