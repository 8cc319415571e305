// Paths, key order, snapshots, push ids and the event-stream splitter: the
// pieces both backends build on.
#include "kit/cloud/DataSnapshot.h"
#include "kit/cloud/DatabasePath.h"
#include "kit/cloud/EventStreamParser.h"
#include "kit/cloud/JsonTree.h"
#include "kit/cloud/PushIdGenerator.h"
#include "kit/testing/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

using kit::DataSnapshot;
using kit::DatabasePath;
using kit::Json;

// Keeps the order in which children() yields them, so one comparison against a list checks both
// which keys are there and how they are sorted.
std::vector<std::string> childKeys(const DataSnapshot& snapshot)
{
    std::vector<std::string> keys;
    for (const auto& child : snapshot.children())
        keys.push_back(child.key());
    return keys;
}

// `expected` lists the keys in order; `name` is printed on failure, since the cases share one
// loop.
struct OrderCase {
    const char* name;
    Json node;
    std::vector<std::string> expected;
};

TEST(KeyOrder, ChildrenComeInTheDatabaseOrder)
{
    // In the mixed case 2147483647 is the largest signed 32-bit value and sorts as a number, while
    // 2147483648 is one past it and falls among the texts. Texts go by byte value: '+' before '-',
    // then digits, then letters, which puts "2147483648" after "1.5" and before "a".
    const std::vector<OrderCase> cases = {
        { "integers", Json { { "10", 1 }, { "9", 1 }, { "100", 1 }, { "-3", 1 }, { "0", 1 } },
            { "-3", "0", "9", "10", "100" } },
        { "mixed: integer-like first, then text; near-integers are text",
            Json { { "b", 1 }, { "2", 1 }, { "a", 1 }, { "10", 1 }, { "01", 1 }, { "-0", 1 }, { "2147483648", 1 },
                { "2147483647", 1 }, { "-2147483648", 1 }, { "1.5", 1 }, { "+1", 1 } },
            { "-2147483648", "2", "10", "2147483647", "+1", "-0", "01", "1.5", "2147483648", "a", "b" } },
        { "strings by bytes", Json { { "beta", 1 }, { "Alpha", 1 }, { "alpha", 1 }, { "-Mx", 1 }, { "_z", 1 } },
            { "-Mx", "Alpha", "_z", "alpha", "beta" } },
        { "array elements, nulls skipped", Json::array({ "a", nullptr, "c" }), { "0", "2" } },
        { "a leaf has no children", Json(42), {} },
    };
    for (const auto& c : cases) {
        DataSnapshot snapshot("node", c.node);
        EXPECT_EQ(childKeys(snapshot), c.expected) << c.name;
        // The count is asked for separately from the list, so both must skip nulls: the array of
        // three counts 2, and its "c" keeps index 2.
        EXPECT_EQ(snapshot.childrenCount(), c.expected.size()) << c.name;
    }
}

TEST(KeyOrder, LimitsKeepFirstOrLastChildrenInKeyOrder)
{
    // Sorted, the keys are 1, 2, 10, a, b. The last three are therefore 10, a, b, still in
    // ascending order.
    Json node { { "b", 1 }, { "10", 2 }, { "2", 3 }, { "a", 4 }, { "1", 5 } };
    kit::QueryParams last;
    last.limitToLast = 3;
    EXPECT_EQ(childKeys(DataSnapshot("n", kit::JsonTree::applyQuery(node, last))), (std::vector<std::string> { "10", "a", "b" }));
    kit::QueryParams first;
    first.limitToFirst = 2;
    EXPECT_EQ(childKeys(DataSnapshot("n", kit::JsonTree::applyQuery(node, first))), (std::vector<std::string> { "1", "2" }));
    kit::QueryParams none;
    // Zero is a real limit, not "no limit": nothing is kept, and an empty result reads as a node
    // that does not exist.
    none.limitToFirst = 0;
    EXPECT_FALSE(DataSnapshot("n", kit::JsonTree::applyQuery(node, none)).exists());
}

TEST(DataSnapshotTest, ReadsChildrenAndTheNullMarker)
{
    DataSnapshot snapshot("root", Json { { "a", { { "b", "text" } } }, { "list", Json::array({ 1, 2 }) } });
    EXPECT_TRUE(snapshot.exists());
    EXPECT_EQ(snapshot.childSnapshot("a/b").value(), "text");
    EXPECT_EQ(snapshot.childSnapshot("a/b").key(), "b");
    EXPECT_EQ(snapshot.childSnapshot("list/1").value(), 2);
    EXPECT_FALSE(snapshot.childSnapshot("missing").exists());
    EXPECT_FALSE(snapshot.childSnapshot("a/../b").exists());
    EXPECT_FALSE(DataSnapshot("x", Json()).exists());
    EXPECT_TRUE(DataSnapshot("x", Json()).children().empty());
}

TEST(DatabasePathTest, RefusesHostileSegments)
{
    // An empty text and a lone slash are refused too, so parse() does not give the root; a
    // default-made DatabasePath does.
    for (const char* text : { "", "/", "a//b", "a/./b", "..", "a.b", "a$b", "a#b", "a[0]", "b]", "a\nb", "tab\there", "del\x7f" })
        EXPECT_FALSE(DatabasePath::parse(text).has_value()) << '"' << text << '"';
    // One slash at either end is dropped, whereas the doubled slash inside "a//b" above is an
    // error.
    auto path = DatabasePath::parse("/news/sport list/été/");
    ASSERT_TRUE(path);
    EXPECT_EQ(path->string(), "news/sport list/été");
    EXPECT_EQ(path->encoded(), "/news/sport%20list/%C3%A9t%C3%A9");
    EXPECT_EQ(DatabasePath().encoded(), "/");
    // The percent sign is escaped itself, so "%2F" becomes "%252F" and stays part of the one
    // segment instead of turning into a separator.
    EXPECT_EQ(DatabasePath::parse("a%2Fb?x=1&y")->encoded(), "/a%252Fb%3Fx%3D1%26y");
}

TEST(JsonTreeTest, NullRemovesAndEmptyParentsDisappear)
{
    Json tree { { "a", { { "b", 1 } } }, { "c", 2 } };
    // Removing b leaves a with no children, and a goes with it.
    kit::JsonTree::set(tree, *DatabasePath::parse("a/b"), Json());
    EXPECT_EQ(tree, (Json { { "c", 2 } }));
    // Keys of an update are paths below the target: "y/z" creates y inside x, beside w.
    EXPECT_TRUE(kit::JsonTree::update(tree, *DatabasePath::parse("x"), Json { { "y/z", 3 }, { "w", 4 } }));
    EXPECT_EQ(tree, (Json { { "c", 2 }, { "x", { { "w", 4 }, { "y", { { "z", 3 } } } } } }));
    EXPECT_FALSE(kit::JsonTree::update(tree, DatabasePath(), Json { { "bad.key", 1 } }));
    EXPECT_EQ(tree["c"], 2);
}

class PushIds : public kit::testing::AppTest { };

// The two ids of a step are made without moving the test clock, so time alone cannot order them.
TEST_F(PushIds, SortByTimeAndWithinOneMillisecondByMakingOrder)
{
    std::vector<std::string> made;
    for (int step = 0; step < 4; ++step) {
        made.push_back(kit::PushIdGenerator::shared().next());
        made.push_back(kit::PushIdGenerator::shared().next()); // same millisecond
        // Steps 0, 1 and 3 move the clock by a millisecond and step 2 by 400 days, so the order
        // must hold over a tiny gap and a huge one.
        clock->advance(step == 2 ? 86400.0 * 400 : 0.001);
    }
    auto sorted = made;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, made);
    for (const auto& id : made) {
        EXPECT_EQ(id.size(), 20u);
        EXPECT_TRUE(DatabasePath::isValidSegment(id)) << id;
    }
    std::set<std::string> unique(made.begin(), made.end());
    EXPECT_EQ(unique.size(), made.size());
}

TEST(EventStreamParserTest, SplitsEventsAcrossChunksAndLineEndings)
{
    std::vector<std::pair<std::string, std::string>> events;
    kit::EventStreamParser parser([&](const std::string& event, const std::string& data) { events.emplace_back(event, data); });
    std::string stream = ": comment\r\nevent: put\r\ndata: {\"path\":\"/\",\r\ndata: \"data\":1}\r\n\r\n"
                         "event: keep-alive\ndata: null\n\nevent: patch\rdata:{}\r\r"
                         "event: no-data\n\n";
    // One byte per call splits each "\r\n" between two calls. If the "\n" were then taken for a
    // line of its own, it would read as a blank line and end the event early.
    for (char c : stream)
        parser.feed(std::string_view(&c, 1));
    // Four events are named but three arrive: the one without data is not delivered, nor is the
    // comment line.
    ASSERT_EQ(events.size(), 3u);
    // Two data lines are joined by "\n", whatever ending the stream used, and one space after the
    // colon is dropped; "data:{}" does without it.
    EXPECT_EQ(events[0], (std::pair<std::string, std::string> { "put", "{\"path\":\"/\",\n\"data\":1}" }));
    EXPECT_EQ(events[1].first, "keep-alive");
    EXPECT_EQ(events[2], (std::pair<std::string, std::string> { "patch", "{}" }));
}

} // namespace
