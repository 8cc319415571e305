// Sound categories and sounds read once from the loopback database.
#include "Core/CMSConfig.h"
#include "Sounds/SoundFirebaseModel.h"
#include "kit/cloud/Database.h"
#include "kit/testing/TestEnvironment.h"
#include "kit/testing/cloud/FakeDatabaseServer.h"

#include <gtest/gtest.h>

namespace {

using kit::Json;
using kit::testing::FakeDatabaseServer;

// A complete record that the reader accepts if its priority is valid. The priority is passed as
// Json so that a caller can choose its type, and tests break a record by erasing or replacing one
// field.
Json soundRecord(const std::string& id, Json priority)
{
    return { { "frequency", "f" }, { "channelID", id }, { "channelName", "Sound " + id },
        { "channelUrl", "http://s/" + id + ".mp3" }, { "priority", priority }, { "channelImageUrl", "http://i/" + id } };
}

// Serves one tree of good and bad records and reads it through the real database client. The
// helpers categories() and sounds() start a read, wait for its answer and check that the callback
// came exactly once.
class SoundFirebaseModelTest : public kit::testing::AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Both faulty sounds carry priority 4, so if they were wrongly accepted they would land
        // visibly between "top" with 5 and "A" with 2.
        Json noImage = soundRecord("noImage", 4);
        noImage.erase("channelImageUrl");
        Json textPriority = soundRecord("textPriority", 4);
        textPriority["priority"] = "4";
        // Under "main" only c1 and c3 are good. The others have priority 0, a priority given as
        // text, a numeric key, a title that is a boolean, or no record at all. The node "empty"
        // exists but has no valid record, which must not be confused with a missing node.
        server = std::make_unique<FakeDatabaseServer>(Json { { "sound-data",
            { { "sounds-category",
                  { { "main",
                        { { "c1", { { "key", "three" }, { "priority", 3 }, { "icon", 12 }, { "note", "n" } } },
                            { "c2", { { "key", "zero" }, { "priority", 0 } } },
                            { "c3", { { "key", "seven" }, { "priority", 7 }, { "type", "sound" } } },
                            { "c4", { { "key", "textPriority" }, { "priority", "5" } } },
                            { "c5", { { "key", 5 }, { "priority", 5 } } },
                            { "c6", { { "title", true }, { "priority", 5 } } },
                            { "c7", "not a record" } } },
                      { "empty", { { "c1", { { "key", "zero" }, { "priority", 0 } } } } } } },
                { "sound-items",
                    { { "cat",
                        { { "group",
                            { { "k1", soundRecord("A", 2) }, { "k2", soundRecord("top", 5) }, { "k3", soundRecord("B", 2) },
                                { "k4", soundRecord("zero", 0) }, { "k5", soundRecord("negative", -1) },
                                { "k6", { { "frequency", "only" } } }, { "k7", noImage }, { "k8", textPriority },
                                { "k9", 17 } } },
                            { "a b", { { "k1", soundRecord("spaced", 1) } } } } } } } } } });
        kit::DatabaseOptions options;
        options.databaseUrl = server->url() + "/";
        kit::Database::configure(options);
        // Held by pointer because a reference can be made only after configure() has run.
        root = std::make_unique<kit::DatabaseReference>(kit::Database::database().reference());
    }
    // Taken down in the reverse order of SetUp: first the reference, then the database it came
    // from, then the server behind it.
    void TearDown() override
    {
        root.reset();
        kit::Database::reset();
        server.reset();
        AppTest::TearDown();
    }

    // The two optional layers mean different things. The outer one is empty until the callback has
    // run; the inner one is empty when the node does not exist. An existing node without valid
    // records gives an empty list. The section must be a key that categoriesReference accepts, as
    // the result is dereferenced.
    std::optional<std::optional<std::vector<PlaylistItem>>> categories(const std::string& section)
    {
        std::optional<std::optional<std::vector<PlaylistItem>>> answer;
        int calls = 0;
        auto reference = SoundFirebaseModel::categoriesReference(*root, section);
        EXPECT_TRUE(reference);
        // The callback writes to locals by reference, which works because this function waits for
        // the answer before it returns.
        SoundFirebaseModel::fetchCategories(*reference, [&](std::optional<std::vector<PlaylistItem>> items) {
            ++calls;
            answer = std::move(items);
        });
        EXPECT_TRUE(runUntilDone([&] { return answer.has_value(); }));
        // The extra second gives a wrong second callback time to show up in the count.
        runFor(1);
        EXPECT_EQ(calls, 1);
        return answer;
    }

    // One optional layer is enough here, since the callback takes a plain list: a missing node and
    // a refused read both arrive as an empty one.
    std::optional<std::vector<RadioItem>> sounds(const kit::DatabaseReference& reference)
    {
        std::optional<std::vector<RadioItem>> answer;
        int calls = 0;
        SoundFirebaseModel::fetchSoundItems(reference, [&](std::vector<RadioItem> items) {
            ++calls;
            answer = std::move(items);
        });
        EXPECT_TRUE(runUntilDone([&] { return answer.has_value(); }));
        runFor(1);
        EXPECT_EQ(calls, 1);
        return answer;
    }

    std::unique_ptr<FakeDatabaseServer> server;
    std::unique_ptr<kit::DatabaseReference> root;
};

// Covers the three answers a category read can give: a filtered list, an empty list for a node
// with nothing valid in it, and no list for a node that is not there. A wrong icon costs just the
// icon, while a wrong key, title or priority costs the whole record.
TEST_F(SoundFirebaseModelTest, CategoriesKeepChildOrderAndOnlyValidRecords)
{
    auto answer = categories("main");
    ASSERT_TRUE(answer && *answer);
    const auto& items = **answer;
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].key, "three") << "snapshot order, not sorted";
    EXPECT_EQ(items[0].priority, 3);
    EXPECT_EQ(items[0].icon, std::nullopt) << "an icon that is not text is left out";
    EXPECT_EQ(items[0].note, "n");
    // c1 has no type, so the default stays.
    EXPECT_EQ(items[0].type, "playlist");
    EXPECT_EQ(items[1].key, "seven");
    EXPECT_EQ(items[1].type, "sound");

    auto empty = categories("empty");
    ASSERT_TRUE(empty && *empty);
    EXPECT_TRUE((*empty)->empty());

    auto missing = categories("absent");
    ASSERT_TRUE(missing);
    EXPECT_FALSE(*missing) << "a node that does not exist gives no list";
}

// Ten sounds are not all kept: of the nine children in the group, four remain. They are ordered 5,
// 2, 2 and then the default priority 1 of the bare item, with A before B because equal priorities
// keep child order.
TEST_F(SoundFirebaseModelTest, SoundsSortStablyAndDropInvalidRecords)
{
    auto reference = SoundFirebaseModel::soundItemsReference(*root, "cat", "group");
    ASSERT_TRUE(reference);
    auto items = sounds(*reference);
    ASSERT_TRUE(items);
    std::vector<std::string> ids;
    for (const auto& item : *items)
        ids.push_back(item.channelID);
    EXPECT_EQ(ids, (std::vector<std::string> { "top", "A", "B", "" }));
    // Its stored frequency "only" is not taken over either, as comparing with a fresh item shows.
    const auto& bare = items->back();
    EXPECT_EQ(bare, RadioItem()) << "a record without channelName is a fresh item";
    EXPECT_EQ((*items)[0].channelImageUrl, "http://i/top");
    for (const auto& item : *items) {
        EXPECT_EQ(item.type, "");
        EXPECT_EQ(item.channelContent, "");
    }

    auto missing = SoundFirebaseModel::soundItemsReference(*root, "cat", "absent");
    ASSERT_TRUE(missing);
    EXPECT_EQ(sounds(*missing), std::vector<RadioItem>());
}

// For categories a refusal differs from a missing node: it gives an empty list, where the missing
// node gives none. Sounds get an empty list in both cases.
TEST_F(SoundFirebaseModelTest, RefusedReadsCompleteWithEmptyLists)
{
    // The client was configured without a token, so from here on the server turns its reads down.
    server->requireAuthToken("secret");
    auto answer = categories("main");
    ASSERT_TRUE(answer && *answer);
    EXPECT_TRUE((*answer)->empty());
    auto reference = SoundFirebaseModel::soundItemsReference(*root, "cat", "group");
    ASSERT_TRUE(reference);
    EXPECT_EQ(sounds(*reference), std::vector<RadioItem>());
}

// A key becomes exactly one path segment. "a/b" would otherwise reach a level deeper, so such keys
// give no reference at all, whichever position they are in. A space is allowed, and path() shows
// it unencoded.
TEST_F(SoundFirebaseModelTest, KeysFromDataAreSingleEncodedSegments)
{
    for (const auto* bad : { "", "a/b", "..", "a.b", "x#", "$k", "[0]" }) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(SoundFirebaseModel::categoriesReference(*root, bad));
        EXPECT_FALSE(SoundFirebaseModel::soundItemsReference(*root, bad, "group"));
        EXPECT_FALSE(SoundFirebaseModel::soundItemsReference(*root, "cat", bad));
    }
    auto spaced = SoundFirebaseModel::soundItemsReference(*root, "cat", "a b");
    ASSERT_TRUE(spaced);
    EXPECT_EQ(spaced->path(), "sound-data/sound-items/cat/a b");
    auto items = sounds(*spaced);
    ASSERT_TRUE(items && items->size() == 1);
    EXPECT_EQ(items->front().channelID, "spaced");

    // The configured path ends in a slash, and the joined path must still have just one before
    // "sounds-category".
    CMSConfig::settings().firebasePaths.appData = "apps/one/sounds/";
    auto moved = SoundFirebaseModel::categoriesReference(*root, "main");
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->path(), "apps/one/sounds/sounds-category/main");
}

} // namespace
