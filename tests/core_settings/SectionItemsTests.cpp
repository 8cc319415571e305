/*
 * Checks how JSON lists become PlaylistItem lists: which entries stay, in what order and with
 * which defaults. The parser is first tested on inline JSON; later tests go through a sections
 * file in the bundle, where lists are looked up by name. One of them writes that file into a
 * fixture bundle, while the last one leaves the bundle root alone and so reads the shipped file.
 */
#include "Core/SectionItems.h"
#include "SettingsTestSupport.h"

namespace {

// Keeps the list order, so that one comparison covers both filtering and sorting.
std::vector<std::string> titles(const PlaylistItems& items)
{
    std::vector<std::string> result;
    for (auto& item : items)
        result.push_back(item.title);
    return result;
}

using SectionItemsTest = SettingsTest;

TEST(SectionItems, DropsItemsWithoutPositivePriorityAndSortsStably)
{
    auto items = parseSectionItems(kit::Json::parse(R"([
        {"title": "second-2", "priority": 2},
        {"title": "zero", "priority": 0},
        {"title": "one", "priority": 1},
        {"title": "negative", "priority": -3},
        {"title": "none"},
        {"title": "text priority", "priority": "5"},
        {"title": "third-2", "priority": 2.9},
        "not an object"
    ])"));
    // The text "5" counts as no priority. 2.9 is cut to 2, so that item ties with second-2 and
    // stays behind it, as in the input.
    EXPECT_EQ(titles(items), (std::vector<std::string> { "one", "second-2", "third-2" }));
    EXPECT_EQ(items[2].priority, 2);
}

TEST(SectionItems, ReadsFieldsWithDefaultsForMissingNullAndWrongTypes)
{
    auto items = parseSectionItems(kit::Json::parse(R"([
        {"title": "full", "key": "k", "priority": 1, "type": "firebase", "note": "n", "icon": "i",
         "subnote": "s", "thumbnail": "t"},
        {"title": 7, "key": null, "priority": 2, "type": null, "note": null, "icon": 3}
    ])"));
    // Stops the test before the checks below index the list.
    ASSERT_EQ(items.size(), 2u);
    PlaylistItem full;
    full.title = "full";
    full.key = "k";
    full.priority = 1;
    full.type = "firebase";
    full.note = "n";
    full.icon = "i";
    full.subnote = "s";
    EXPECT_EQ(items[0], full); // thumbnail is never read from JSON
    PlaylistItem sparse;
    sparse.priority = 2;
    // Nulls and wrong types leave the field as in a new item, which is why the null type reads as
    // "playlist".
    EXPECT_EQ(items[1], sparse);
    EXPECT_EQ(items[1].type, "playlist");
}

TEST(SectionItems, NonArrayGivesEmptyList)
{
    for (auto text : { R"({"title": "x", "priority": 1})", "\"text\"", "3", "null" })
        EXPECT_TRUE(parseSectionItems(kit::Json::parse(text)).empty()) << text;
}

TEST_F(SectionItemsTest, FallbackListsComeFromTheSectionsFile)
{
    useFixtureBundle();
    writeBranding("sections.json", R"({
        "sideMenu": [{"title": "b", "priority": 2}, {"title": "a", "priority": 1}],
        "moreSections": null,
        "recordMenuItems": []
    })");
    EXPECT_EQ(titles(loadFallbackSectionItems("sideMenu").value()), (std::vector<std::string> { "a", "b" }));
    // An empty list in the file is a result of its own; a null entry and an unknown name both give
    // nullopt.
    EXPECT_EQ(loadFallbackSectionItems("recordMenuItems"), PlaylistItems {});
    EXPECT_EQ(loadFallbackSectionItems("moreSections"), std::nullopt);
    EXPECT_EQ(loadFallbackSectionItems("leagueRank"), std::nullopt);

    // The setting wins when a document set it, even to an empty list.
    EXPECT_EQ(sectionItemsOrFallback(PlaylistItems {}, "sideMenu"), PlaylistItems {});
    EXPECT_EQ(titles(sectionItemsOrFallback(std::nullopt, "sideMenu").value()),
        (std::vector<std::string> { "a", "b" }));

    // Read anew on every call.
    writeBranding("sections.json", "{ broken");
    // Broken JSON gives nullopt, as does a missing file below, even though the same name was
    // loaded before.
    EXPECT_EQ(loadFallbackSectionItems("sideMenu"), std::nullopt);
    std::filesystem::remove(bundleRoot / "Branding" / "sections.json");
    EXPECT_EQ(loadFallbackSectionItems("sideMenu"), std::nullopt);
}

TEST_F(SectionItemsTest, ShippedSectionsFileHasEveryFallbackList)
{
    for (auto key : { "sideMenu", "moreSections", "menuHeader", "localPlaylistItems", "searchSegmentItems",
             "soundCategoryItems", "categorySections", "playlistHeaderItems", "youtubeAPIKeys",
             "chooseAudioTrackItems", "recordMenuItems", "guideCarouselItems", "choosePlaylistItems",
             "localPlaylistDetailItems", "guideCarouselFootballItems", "audioFileFormatItems" })
        EXPECT_TRUE(loadFallbackSectionItems(key).has_value()) << key;
}

} // namespace
