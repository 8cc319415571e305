#include "kit/draw/FontLibrary.h"
#include "kit/draw/IconFont.h"

#include <gtest/gtest.h>

namespace {

using kit::FontLibrary;
using kit::IconFont;
using kit::IconStyle;

TEST(FontLibrary, OpenSansResolvesToTheSystemPackage)
{
    EXPECT_EQ(FontLibrary::family("OpenSans"), "Open Sans");
    EXPECT_EQ(FontLibrary::family("open sans"), "Open Sans");
    struct Case {
        const char* name;
        int weight;
        bool italic;
    };
    for (auto& c : { Case { "OpenSans", 400, false }, Case { "OpenSans-Regular", 400, false },
             Case { "OpenSans-Semibold", 600, false }, Case { "OpenSans-Bold", 700, false },
             Case { "OpenSans-BoldItalic", 700, true }, Case { "OpenSans-Light", 300, false },
             Case { "OpenSans-ExtraBold", 800, false } }) {
        auto font = FontLibrary::named(c.name, 15);
        ASSERT_TRUE(font) << c.name;
        EXPECT_EQ(font->family, "Open Sans") << c.name;
        EXPECT_EQ(font->weight, c.weight) << c.name;
        EXPECT_EQ(font->italic, c.italic) << c.name;
        EXPECT_EQ(font->size, 15);
    }
}

TEST(FontLibrary, MissingFamiliesAndFacesReportFailure)
{
    EXPECT_FALSE(FontLibrary::familyExists("NoSuchFamilyAtAll"));
    EXPECT_FALSE(FontLibrary::named("NoSuchFamilyAtAll-Bold", 12));
    EXPECT_FALSE(FontLibrary::named("OpenSans-Wobbly", 12));
    // Open Sans ships no thin or black face.
    EXPECT_FALSE(FontLibrary::font("Open Sans", "Thin", 12));
    EXPECT_FALSE(FontLibrary::font("", "Regular", 12));
    EXPECT_FALSE(FontLibrary::systemFont(12).family.empty());
}

TEST(IconFont, GlyphLookupByCodeNameAndStyle)
{
    ASSERT_TRUE(IconFont::packageFolder()) << "run scripts/install-deps to fetch the icon font";
    struct Case {
        const char* name;
        IconStyle style;
        std::optional<char32_t> expected;
    };
    for (auto& c : {
             Case { "star", IconStyle::Solid, U'\uf005' },
             Case { "star", IconStyle::Regular, U'\uf005' },
             Case { "star", IconStyle::Brands, std::nullopt },
             Case { "play", IconStyle::Solid, U'\uf04b' },
             Case { "play", IconStyle::Regular, std::nullopt }, // a paid style
             Case { "github", IconStyle::Brands, U'\uf09b' },
             Case { "github", IconStyle::Solid, std::nullopt },
             Case { "no-such-icon", IconStyle::Solid, std::nullopt },
             Case { "", IconStyle::Solid, std::nullopt },
         })
        EXPECT_EQ(IconFont::codePoint(c.name, c.style), c.expected) << c.name << " " << static_cast<int>(c.style);
    EXPECT_EQ(IconFont::glyph("star", IconStyle::Solid), "\xef\x80\x85");
    EXPECT_FALSE(IconFont::glyph("no-such-icon", IconStyle::Solid));
}

TEST(IconFont, EachStyleHasAnInstalledFont)
{
    ASSERT_EQ(IconFont::fontFiles().size(), 3u);
    for (auto style : { IconStyle::Solid, IconStyle::Regular, IconStyle::Brands }) {
        auto font = IconFont::font(style, 22);
        EXPECT_EQ(font.size, 22);
        EXPECT_TRUE(FontLibrary::familyExists(font.family)) << font.family;
    }
    EXPECT_NE(IconFont::font(IconStyle::Solid, 22).weight, IconFont::font(IconStyle::Regular, 22).weight);
}

} // namespace
