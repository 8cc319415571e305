/*
 * Checks how appFont builds a font name from the theme family and a suffix, and what it falls back
 * to when a face is missing. The fixture swaps the font name lookup for one that answers from a
 * set and logs the names requested, so the tests can check the chosen font and the order of the
 * search. The last test does without the fixture and calls fontLibraryLookup directly.
 */
#include "Views/AppFont.h"

#include "Core/CMSConfig.h"
#include "kit/testing/TestEnvironment.h"

#include <set>
#include <vector>

namespace {

// Answers only for the names it holds, and remembers every name asked for.
class AppFontTest : public kit::testing::AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The lookup captures this, so TearDown has to remove it before the fixture is destroyed.
        setFontNameLookup([this](const std::string& name, double size) -> std::optional<kit::Font> {
            asked.push_back(name);
            if (!available.contains(name))
                return std::nullopt;
            return kit::Font { name, "Regular", size };
        });
    }
    void TearDown() override
    {
        setFontNameLookup(nullptr);
        AppTest::TearDown();
    }

    std::set<std::string> available;
    std::vector<std::string> asked;
};

TEST_F(AppFontTest, ThemeFamilyIsFollowedDirectlyByTheSuffix)
{
    CMSConfig::settings().themeStyle.font = "Roboto";
    // Nothing is added in joining: Roboto and Light-Italic must give RobotoLight-Italic. The
    // Semibold face is left out to force the fallback.
    available = { "Roboto-Bold", "RobotoLight-Italic", "OpenSans" };
    struct Case {
        const char* suffix;
        double size;
        const char* expected;
    };
    for (auto [suffix, size, expected] : std::vector<Case> {
             { "-Bold", 17, "Roboto-Bold" }, { "Light-Italic", 11, "RobotoLight-Italic" },
             { "-Semibold", 20, "OpenSans" } }) {
        SCOPED_TRACE(suffix);
        kit::Font font = appFont(suffix, size);
        EXPECT_EQ(font.family, expected);
        EXPECT_EQ(font.size, size);
    }
}

TEST_F(AppFontTest, MissingThemeFaceFallsBackToOpenSansWithoutTheSuffix)
{
    CMSConfig::settings().themeStyle.font = "Roboto";
    available = { "OpenSans" };
    kit::Font font = appFont("-Bold", 17);
    EXPECT_EQ(font.family, "OpenSans");
    EXPECT_EQ(font.size, 17);
    // The themed face is tried first, then the bare fallback name.
    EXPECT_EQ(asked, (std::vector<std::string> { "Roboto-Bold", "OpenSans" }));
}

TEST_F(AppFontTest, WithoutThemeFamilyEverySuffixGivesOpenSans)
{
    // The name -Bold is on offer so that a lookup of the suffix alone would succeed; the loop over
    // asked shows that it is not tried.
    available = { "OpenSans", "-Bold" };
    for (const char* suffix : { "-Regular", "-Semibold", "-Bold", "-Light", "Light-Italic" }) {
        kit::Font font = appFont(suffix, 15);
        EXPECT_EQ(font.family, "OpenSans") << suffix;
        EXPECT_EQ(font.size, 15);
    }
    for (auto& name : asked)
        EXPECT_EQ(name, "OpenSans");
}

TEST_F(AppFontTest, WithoutOpenSansTheDefaultFontIsUsed)
{
    CMSConfig::settings().themeStyle.font = "Roboto";
    kit::Font font = appFont("-Bold", 13);
    // The available set is empty, so both names miss, and the requested 13 gives way to the size
    // of a default Font.
    EXPECT_EQ(font, kit::Font::system(kit::Font {}.size));
}

TEST(AppFontLibrary, RealLookupFindsShippedFacesAndRefusesUnknownOnes)
{
    auto bold = fontLibraryLookup("OpenSans-Bold", 17);
    ASSERT_TRUE(bold);
    EXPECT_EQ(bold->weight, kit::FontWeight::Bold);
    EXPECT_EQ(bold->size, 17);
    EXPECT_TRUE(fontLibraryLookup("OpenSans", 12));
    EXPECT_FALSE(fontLibraryLookup("NoSuchFamily-Bold", 12));
}

} // namespace
