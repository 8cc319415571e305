// The bundle's sound lists: loaders, the capped walk, the priority order and
// the ranked search.
#include "Core/CMSConfig.h"
#include "Sounds/SoundModel.h"
#include "kit/base/AppPaths.h"
#include "kit/base/Bundle.h"
#include "kit/testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using kit::Json;

// Points the main bundle at an empty folder in the test's home, so each test sees just the AppData
// files it writes itself.
class SoundModelTest : public kit::testing::AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Saved first because the root is process-wide and has to be restored in TearDown.
        savedRoot = kit::Bundle::main().root();
        bundleRoot = home / "Bundle";
        std::filesystem::create_directories(bundleRoot / "AppData");
        kit::Bundle::setMainRoot(bundleRoot);
    }
    void TearDown() override
    {
        kit::Bundle::setMainRoot(savedRoot);
        AppTest::TearDown();
    }
    // Takes the name without its extension, the same form the loaders take. The assertion leaves
    // only this helper when it fails, so the calling test goes on.
    void writeAppData(const std::string& name, const std::string& text)
    {
        ASSERT_TRUE(kit::writeFileAtomically(bundleRoot / "AppData" / (name + ".json"), text));
    }

    std::filesystem::path bundleRoot;
    std::filesystem::path savedRoot;
};

// The id also goes into the name, and the type is left out, so it keeps its default.
Json sound(const std::string& id, long long priority)
{
    return { { "channelID", id }, { "channelName", "Sound " + id }, { "priority", priority } };
}

// Ids in list order, so a single comparison covers both selection and sorting.
std::vector<std::string> ids(const std::vector<RadioItem>& items)
{
    std::vector<std::string> result;
    for (const auto& item : items)
        result.push_back(item.channelID);
    return result;
}

std::vector<std::string> keys(const std::vector<PlaylistItem>& items)
{
    std::vector<std::string> result;
    for (const auto& item : items)
        result.push_back(item.key);
    return result;
}

// Keeps "no list" apart from "an empty list": nullopt stays nullopt, and a list without items
// becomes 0. The loader table depends on that difference.
template <class List>
std::optional<size_t> sizeOf(const std::optional<List>& list)
{
    return list ? std::optional<size_t>(list->size()) : std::nullopt;
}

// The rule behind the table: an unreadable file or an absent key gives no list, while a key that
// is given but not found gives an empty one. For loadSoundFile an empty key is a request for every
// group.
TEST_F(SoundModelTest, LoaderTable)
{
    writeAppData("broken", "{\"a\": [");
    writeAppData("number", "12");
    writeAppData("categories", R"({"main": [{"key": "a"}, {"key": "b"}]})");
    writeAppData("items", R"({"cat": {"g1": [{"channelID": "x"}], "g2": [{"channelID": "y"}]}})");
    // This file exists and has a matching section, so a loader that followed "../" would return 1.
    // Getting nullopt shows that the path was refused, not that the file was missing.
    ASSERT_TRUE(kit::writeFileAtomically(bundleRoot / "outside.json", R"({"main": [{"key": "a"}]})"));

    struct Row {
        const char* what;
        // Each load is wrapped in a function so that it runs inside the loop, while standard
        // output is being captured.
        std::function<std::optional<size_t>()> run;
        std::optional<size_t> expected;
    };
    // A typed empty key, which the lambdas capture by copy.
    const std::optional<std::string> none;
    const std::vector<Row> rows = {
        { "missing file", [] { return sizeOf(SoundModel::loadCategories("absent", "main")); }, std::nullopt },
        { "invalid JSON", [] { return sizeOf(SoundModel::loadSoundItems("broken", 10, false)); }, std::nullopt },
        { "invalid JSON, search", [] { return sizeOf(SoundModel::searchSoundFile("broken", "x")); }, std::nullopt },
        { "invalid JSON, generic list", [] { return sizeOf(SoundModel::loadSoundList("broken")); }, std::nullopt },
        { "a number at the top has no members", [] { return sizeOf(SoundModel::loadSoundList("number")); }, 0 },
        { "a path outside AppData", [] { return sizeOf(SoundModel::loadCategories("../outside", "main")); },
            std::nullopt },
        { "an empty name", [] { return sizeOf(SoundModel::loadSoundFile("", std::nullopt)); }, std::nullopt },
        { "section key absent", [none] { return sizeOf(SoundModel::loadCategories("categories", none)); },
            std::nullopt },
        { "section missing", [] { return sizeOf(SoundModel::loadCategories("categories", "other")); }, 0 },
        { "section found", [] { return sizeOf(SoundModel::loadCategories("categories", "main")); }, 2 },
        { "category key absent",
            [none] { return sizeOf(SoundModel::loadCategorySoundItems("items", none, 0, true)); }, std::nullopt },
        { "category missing", [] { return sizeOf(SoundModel::loadCategorySoundItems("items", "x", 0, true)); }, 0 },
        { "category found", [] { return sizeOf(SoundModel::loadCategorySoundItems("items", "cat", 0, true)); }, 2 },
        { "group key absent", [none] { return sizeOf(SoundModel::loadCategoryGroup("items", "cat", none)); },
            std::nullopt },
        { "one group of a category", [] { return sizeOf(SoundModel::loadCategoryGroup("items", "cat", "g2")); }, 1 },
        { "group file, empty key reads every group",
            [] { return sizeOf(SoundModel::loadSoundFile("items", std::string())); }, 2 },
        { "group file, named group", [] { return sizeOf(SoundModel::loadSoundFile("items", "cat")); }, 2 },
        { "group file, missing group", [] { return sizeOf(SoundModel::loadSoundGroup("items", "none")); }, 0 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Capturing starts just before the load and ends right after it, so each row answers for
        // its own output.
        testing::internal::CaptureStdout();
        EXPECT_EQ(row.run(), row.expected);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "failures are silent";
    }
}

// The cap applies before the sort. A high priority sound beyond the cap is therefore left out,
// even though it would have come first.
TEST_F(SoundModelTest, CappedWalkTakesTheFirstRecordsInWalkOrderThenSorts)
{
    // Three groups of 40; priorities cycle 1, 2, 3 so the sort reorders.
    Json groups = Json::object();
    // The counter runs on across the groups, giving ids s0 to s119 and priorities number % 3 + 1:
    // s0 has 1, s1 has 2, s2 has 3 and s3 has 1 again.
    int number = 0;
    for (const auto* group : { "g1", "g2", "g3" }) {
        Json records = Json::array();
        for (int i = 0; i < 40; ++i, ++number)
            records.push_back(sound("s" + std::to_string(number), number % 3 + 1));
        groups[group] = records;
    }
    writeAppData("groups", groups.dump());

    // A cap of 50 takes all 40 records of g1 and the first 10 of g2.
    auto capped = SoundModel::loadSoundItems("groups", 50, false);
    ASSERT_TRUE(capped);
    ASSERT_EQ(capped->size(), 50u);
    // Built apart from the code under test, by picking ids per priority: s2, s5 up to s47 (16),
    // then s1 up to s49 (17), then s0 up to s48 (17), which makes 50.
    std::vector<std::string> expected;
    for (long long priority : { 3, 2, 1 })
        for (int i = 0; i < 50; ++i)
            if (i % 3 + 1 == priority)
                expected.push_back("s" + std::to_string(i));
    EXPECT_EQ(ids(*capped), expected) << "records 0-49 only, highest priority first, walk order on ties";

    // With true as the last argument the cap is ignored, and 3 groups of 40 give 120.
    auto all = SoundModel::loadSoundItems("groups", 50, true);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->size(), 120u);

    auto exact = SoundModel::loadSoundItems("groups", 40, false);
    ASSERT_TRUE(exact);
    EXPECT_EQ(exact->size(), 40u) << "the cap stops the walk after the first group";
}

// A and B share priority 5 with a record between them, so an unstable sort or one by key could
// show. In "keyed", zeta is written before alpha, so a container that sorts its member names would
// swap Z and Y.
TEST_F(SoundModelTest, TiesKeepFileOrderAfterHigherPriorities)
{
    writeAppData("categories", R"({"main": [
        {"key": "A", "priority": 5}, {"key": "low"}, {"key": "B", "priority": 5}, {"key": "top", "priority": 9}],
        "keyed": {"zeta": {"key": "Z", "priority": 2}, "alpha": {"key": "Y", "priority": 2}}})");
    auto main = SoundModel::loadCategories("categories", "main");
    ASSERT_TRUE(main);
    EXPECT_EQ(keys(*main), (std::vector<std::string> { "top", "A", "B", "low" }));
    EXPECT_EQ(main->back().type, "playlist") << "a category without type keeps the default";
    // "low" has no priority and is still kept, with 0. Categories from the bundle are not filtered
    // by priority.
    EXPECT_EQ(main->back().priority, 0);

    auto keyed = SoundModel::loadCategories("categories", "keyed");
    ASSERT_TRUE(keyed);
    EXPECT_EQ(keys(*keyed), (std::vector<std::string> { "Z", "Y" })) << "object members in file order";

    // The array section "main" is passed over here, and only the members of "keyed" are collected.
    auto all = SoundModel::loadAllCategories("categories");
    ASSERT_TRUE(all);
    EXPECT_EQ(keys(*all), (std::vector<std::string> { "Z", "Y" })) << "only object sections, unsorted";

    writeAppData("arrays", R"({"main": [{"key": "A"}], "more": [{"key": "B"}]})");
    // When no section is an object the answer is no list at all, not an empty one.
    EXPECT_FALSE(SoundModel::loadAllCategories("arrays"));
}

// The fields are tried in the order name, frequency, type, content, and the first that contains
// the text sets the score. "nameAndType" matches twice but is listed once, with the score for its
// name. Sounds with equal scores stay in file order, and sounds without a match are left out.
TEST_F(SoundModelTest, SearchRanksByTheFirstMatchingField)
{
    writeAppData("sounditems", R"({
      "cat1": {"g1": [
        {"channelID": "byFrequency", "channelName": "Whistle", "frequency": "Final GOAL call", "priority": 40},
        {"channelID": "byContent", "channelName": "Crowd", "channelContent": "after the goal"},
        {"channelID": "none", "channelName": "Crowd", "type": "cheer"}]},
      "cat2": {"g2": [
        {"channelID": "nameAndType", "channelName": "Goal horn", "type": "goal"},
        {"channelID": "byType", "channelName": "Horn", "type": "goals"},
        {"channelID": "secondName", "channelName": "Own goal"}]}})");

    // The mixed case finds "Goal horn" and "Final GOAL call" alike, so both the query and the
    // fields are compared in lower case.
    auto hits = SoundModel::searchSoundFile("sounditems", "GoAl");
    ASSERT_TRUE(hits);
    EXPECT_EQ(ids(*hits),
        (std::vector<std::string> { "nameAndType", "secondName", "byFrequency", "byType", "byContent" }));
    std::vector<long long> scores;
    for (const auto& hit : *hits)
        scores.push_back(hit.priority);
    // The score takes the place of the stored priority: "byFrequency" was written with 40 and
    // comes back with 900.
    EXPECT_EQ(scores, (std::vector<long long> { 999, 999, 900, 800, 700 }));

    auto value = SoundModel::loadFile("sounditems");
    ASSERT_TRUE(value);
    // The fields are lowercased but the query is used as given, so "GOAL" misses even the text
    // "Final GOAL call". A caller has to lowercase the query first, as searchSoundFile does.
    EXPECT_TRUE(SoundModel::rankSoundItems("GOAL", *value).empty()) << "the ranking does not lowercase";
    EXPECT_TRUE(SoundModel::rankSoundItems("", *value).empty());
    // An empty query on a readable file gives an empty list, which is different from the missing
    // list of a broken file.
    EXPECT_EQ(SoundModel::searchSoundFile("sounditems", "")->size(), 0u);
}

// Covers two record forms. Sound records fill the fields of the same name, while generic records
// have their own names, which are mapped to a sound's fields.
TEST_F(SoundModelTest, SoundAndGenericRecordsKeepTheirDefaults)
{
    // Values are converted where possible: the number 7 becomes the text "7", the text "4" becomes
    // the number 4, and a null name stays empty. With priority 4 the second record sorts ahead of
    // "Bare", which has the default 1.
    writeAppData("groups", R"({"g": [{"channelName": "Bare"},
        {"channelName": null, "channelID": 7, "type": "fx", "frequency": "f", "channelContent": "c",
         "channelUrl": "http://x/a.mp3", "channelImageUrl": "http://img", "priority": "4"}]})");
    auto sounds = SoundModel::loadSoundFile("groups", std::nullopt);
    ASSERT_TRUE(sounds && sounds->size() == 2);
    const auto& full = (*sounds)[0];
    EXPECT_EQ(full.channelID, "7");
    EXPECT_EQ(full.channelName, "");
    EXPECT_EQ(full.priority, 4);
    EXPECT_EQ(full.type, "fx");
    EXPECT_EQ(full.channelUrl, "http://x/a.mp3");
    EXPECT_EQ(full.channelImageUrl, "") << "never read from the bundle";
    EXPECT_EQ((*sounds)[1].priority, 1) << "no priority keeps the default";

    // Of the five generic records only two remain, as a zero, negative or missing priority drops
    // the record. That differs from the sound records above, where a missing priority counts as 1.
    writeAppData("soundsmusic", R"([
        {"title": "Zero", "key": "k0", "priority": 0},
        {"title": "Negative", "key": "k1", "priority": -2},
        {"title": "Missing", "key": "k2"},
        {"title": "One", "key": "k3", "priority": 1, "id": "i3", "type": "music", "note": "n", "icon": "ic",
         "subtitle": "sub"},
        {"title": "Two", "priority": 2}])");
    auto list = SoundModel::loadSoundList("soundsmusic");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0].channelName, "Two");
    // "Two" has no key and is kept all the same, with an empty URL.
    EXPECT_EQ((*list)[0].channelUrl, "");
    const auto& one = (*list)[1];
    EXPECT_EQ(one.channelName, "One");
    // In the generic form the key serves as the URL, the note as the frequency, the icon as the
    // image and the subtitle as the content.
    EXPECT_EQ(one.channelUrl, "k3");
    EXPECT_EQ(one.channelID, "i3");
    EXPECT_EQ(one.type, "music");
    EXPECT_EQ(one.frequency, "n");
    EXPECT_EQ(one.channelImageUrl, "ic");
    EXPECT_EQ(one.channelContent, "sub");
}

} // namespace
