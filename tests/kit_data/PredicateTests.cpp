/*
 * Stores a set of awkward titles in a real file store and checks that conditions, sorts, limits
 * and offsets return exactly the expected rows, or an error. The fixture saves the rows before
 * each test, and each row's numbers derive from its place in the list, so expected results are
 * written as titles and numbers from that list. Later tests run many requests through one context,
 * forwards and backwards, because a request must not be affected by the statement or values of the
 * one before it. The last ones nest requests inside a running read and give keys, entities and
 * values that must be refused.
 */
#include "DataTestSupport.h"

#include <algorithm>

namespace kit::testing {
namespace {

// Texts that would change the meaning of a query built by splicing, or of a
// LIKE pattern; each must match itself and nothing else.
const std::vector<std::string> hostileTexts = {
    "plain",
    "O'Brien",
    "' OR '1'='1",
    "\"double\"",
    "100%",
    "%",
    "_",
    "a_c",
    "abc",
    "--",
    "x'); DROP TABLE Sample; --",
    "\\",
    "Ünïcödé ⚽ 日本語",
    "ÜNÏCÖDÉ ⚽ 日本語",
    "PLAIN",
    "",
    " ",
};

// Holds 18 saved rows: one for each of the 17 texts, and one with no attribute set. Adding,
// removing or moving a text shifts the numbers that the expected lists below rely on.
class PredicateTest : public DataTest {
protected:
    void SetUp() override
    {
        // The base call opens the store and makes the context, so it has to come before the first
        // insert.
        DataTest::SetUp();
        // A text's index becomes its sort key and the source of its other values: "100%" at index
        // 4 gets large 4, ratio 2.0 and updateTime 1004. The attributes small, medium, flag and
        // payload stay absent on each row.
        for (std::size_t index = 0; index < hostileTexts.size(); ++index) {
            auto object = context->insert("Sample");
            object->setValue("title", hostileTexts[index]);
            object->setValue("large", static_cast<std::int64_t>(index));
            object->setValue("ratio", 0.5 * static_cast<double>(index));
            object->setValue("updateTime", Date::fromSeconds(1000.0 + static_cast<double>(index)));
        }
        context->insert("Sample"); // a row whose attributes are all absent
        // save gives back something that tests true only when it fails, hence ASSERT_FALSE for a
        // successful save.
        ASSERT_FALSE(context->save());
    }

    // Runs the condition through fetchAll and reduces the rows to their titles. The default sort
    // by large returns them in the order of hostileTexts, so expected lists follow that order and
    // not the order of values in a condition. Passing an empty list of sorts replaces this default
    // and asks for no sort at all.
    std::vector<std::string> titles(std::optional<Predicate> predicate, std::vector<SortDescriptor> sorts = { { "large", true } })
    {
        std::vector<std::string> result;
        // A failed fetch is recorded as a test failure inside fetchAll and yields no rows, so an
        // error can't pass for an expected empty result. A missing title becomes a marker, which
        // keeps the row visible in the comparison.
        for (const auto& object : fetchAll(std::move(predicate), std::move(sorts)))
            result.push_back(object->text("title").value_or("<absent>"));
        return result;
    }
};

// Each text must find its own row and no other, by fetch and by count alike. Since "plain" and
// "PLAIN" are both stored, this also requires equality to respect case.
TEST_F(PredicateTest, EqualityMatchesHostileTextExactly)
{
    for (const auto& text : hostileTexts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(titles(Predicate::equal("title", text)), std::vector<std::string> { text });
        EXPECT_EQ(countAll(Predicate::equal("title", text)), 1u);
    }
    // If equality were run as a pattern, "plain%" would find "plain"; compared as text it finds
    // nothing.
    EXPECT_EQ(titles(Predicate::equal("title", "plain%")), std::vector<std::string> {});
    // With no condition the row without attributes counts too: 17 texts and 1 make 18.
    EXPECT_EQ(countAll(), hostileTexts.size() + 1);
}

// The part is looked for literally and with its case. As a LIKE wildcard, "_" would match every
// title of at least one character, where only "_" and "a_c" contain it. "lai" finds "plain" but
// not "PLAIN", and "ïcö" finds only the lower-case one of the two accented titles, so case counts
// beyond ASCII as well.
TEST_F(PredicateTest, ContainsMatchesSubstringsWithoutWildcards)
{
    struct Case {
        std::string part;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        { "%", { "100%", "%" } },
        { "_", { "_", "a_c" } },
        { "'", { "O'Brien", "' OR '1'='1", "x'); DROP TABLE Sample; --" } },
        { "--", { "--", "x'); DROP TABLE Sample; --" } },
        { "\\", { "\\" } },
        { "ïcö", { "Ünïcödé ⚽ 日本語" } },
        { "⚽", { "Ünïcödé ⚽ 日本語", "ÜNÏCÖDÉ ⚽ 日本語" } },
        { "lai", { "plain" } },
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.part);
        EXPECT_EQ(titles(Predicate::contains("title", each.part)), each.expected);
    }
}

TEST_F(PredicateTest, ComparisonsInAndOrAndAbsentValues)
{
    using P = Predicate;
    struct Case {
        const char* name;
        Predicate predicate;
        std::vector<std::string> expected;
    };
    // Expected rows follow from the index. The date range takes times above 1001 up to and
    // including 1003, so indexes 2 and 3. The "in" case lists "--" first but gets "abc" first, as
    // large 8 sorts before 9. Ratios between 0 and 2 are 0.5, 1.0 and 1.5, at indexes 1 to 3. In
    // "not equal keeps absent" the row without attributes passes the first condition, but its
    // missing date fails the second, leaving only index 1.
    const Case cases[] = {
        { "less", P::less("large", 2), { "plain", "O'Brien" } },
        { "greaterOrEqual", P::greaterOrEqual("large", 15), { "", " " } },
        { "date range", P::greater("updateTime", Date::fromSeconds(1001)) && P::lessOrEqual("updateTime", Date::fromSeconds(1003)), { "' OR '1'='1", "\"double\"" } },
        { "and", P::equal("title", "abc") && P::equal("large", 8), { "abc" } },
        { "and mismatched", P::equal("title", "abc") && P::equal("large", 7), {} },
        { "or", P::equal("title", "%") || P::equal("title", "_"), { "%", "_" } },
        { "in", P::in("title", { "--", "abc", "missing" }), { "abc", "--" } },
        { "empty in", P::in("title", {}), {} },
        { "absent", P::equal("title", std::nullopt), { "<absent>" } },
        { "not equal keeps absent", P::notEqual("large", 0) && P::less("updateTime", Date::fromSeconds(1002)), { "O'Brien" } },
        // A whole number compared with a real attribute is its real number.
        { "whole numbers against reals", P::greater("ratio", 0) && P::less("ratio", 2), { "O'Brien", "' OR '1'='1", "\"double\"" } },
        { "a whole number equal to a real", P::equal("ratio", 2), { "100%" } },
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(titles(each.predicate), each.expected);
    }
    // A row with no value counts as not equal to 0. In plain SQL, NULL <> 0 is not true and would
    // drop it. Of 18 rows only the one with large 0 goes, leaving 17, the same number as there are
    // texts.
    auto withAbsent = titles(P::notEqual("large", 0));
    EXPECT_EQ(withAbsent.size(), hostileTexts.size());
    EXPECT_EQ(withAbsent.front(), "<absent>"); // NULL sorts first
}

TEST_F(PredicateTest, SortLimitAndOffset)
{
    // Sixteen rows have large above 0. Newest first they run 16, 15, 14, 13 and on; the offset
    // skips 16 and the limit keeps the next three.
    auto request = FetchRequest("Sample").where(Predicate::greater("large", 0)).sortedBy("updateTime", false).limit(3).offset(1);
    auto fetched = context->fetch(request);
    ASSERT_TRUE(fetched);
    std::vector<std::int64_t> order;
    // The value can be dereferenced because large > 0 leaves out the row that has none.
    for (const auto& object : *fetched)
        order.push_back(*object->integer("large"));
    EXPECT_EQ(order, (std::vector<std::int64_t> { 15, 14, 13 }));
    // The count obeys limit and offset as the fetch does: 3, not the 16 rows that match.
    EXPECT_EQ(*context->count(request), 3u);

    // An offset must also work with no limit set: 16 matching rows less 14 skipped leaves 2.
    request.fetchLimit.reset();
    request.fetchOffset = 14;
    EXPECT_EQ(*context->count(request), 2u);
}

TEST_F(PredicateTest, EqualSortKeysComeInSaveOrderOrItsReverseForADescendingSort)
{
    // Saving inside the loop gives the three rows a definite save order. Their shared time of 5000
    // lies beyond the fixture's 1000 to 1016, so the condition below finds only them.
    for (const char* title : { "first", "second", "third" }) {
        auto object = context->insert("Sample");
        object->setValue("title", title);
        object->setValue("updateTime", Date::fromSeconds(5000.0));
        ASSERT_FALSE(context->save());
    }
    auto sameTime = Predicate::equal("updateTime", Date::fromSeconds(5000.0));
    EXPECT_EQ(titles(sameTime, { { "updateTime", true } }), (std::vector<std::string> { "first", "second", "third" }));
    // A descending sort reverses the ties too, so the whole list is the exact mirror of the
    // ascending one.
    EXPECT_EQ(titles(sameTime, { { "updateTime", false } }), (std::vector<std::string> { "third", "second", "first" }));
    EXPECT_EQ(titles(sameTime, {}), (std::vector<std::string> { "first", "second", "third" }));
}

// A list asked for again runs on the statement kept from its last run: each
// request must still get its own rows when requests that differ only in their
// values, their number of values, a key, an operator, the nesting, the order
// or the limit ran before it, in either order.
TEST_F(PredicateTest, EachRequestGetsItsOwnRowsAfterRequestsOfALikeForm)
{
    using P = Predicate;
    // Sorts by large unless told otherwise; an absent predicate asks for every row.
    auto request = [](std::optional<Predicate> predicate, std::vector<SortDescriptor> sorts = { { "large", true } }) {
        FetchRequest made("Sample");
        made.predicate = std::move(predicate);
        made.sortDescriptors = std::move(sorts);
        return made;
    };
    // Forty conditions no row meets, after or before `one`: long requests
    // whose forms differ only near their end or their start.
    auto many = [] {
        // Covers 100 to 139, while stored values end at 16. Each turn wraps the condition so far
        // as the left side of a new or, so the nesting deepens with every value.
        Predicate made = P::equal("large", 100);
        for (int value = 101; value < 140; ++value)
            made = std::move(made) || P::equal("large", value);
        return made;
    };
    auto manyThen = [&](Predicate one) { return many() || std::move(one); };
    auto thenMany = [&](Predicate one) { return std::move(one) || many(); };
    std::vector<AttributeValue> manyValues;
    for (int value = 100; value < 400; ++value)
        manyValues.emplace_back(std::int64_t(value));
    // Copies the 300 shared values before adding its own, so each list has 301 values and two such
    // requests differ in the last value alone. As 100 to 399 match no row, only the added value
    // can find one.
    auto manyAnd = [&](std::int64_t value) {
        auto values = manyValues;
        values.emplace_back(value);
        return P::in("large", std::move(values));
    };
    struct Case {
        const char* name;
        FetchRequest request;
        std::vector<std::string> expected;
    };
    // Neighbours are chosen to be easily confused. The two nested cases use the same three
    // conditions: "abc" with 8, or "%", gives two rows, while "abc" with either 8 or "%" gives
    // one. In "by two keys" small is absent on every row, so large alone decides the order.
    const std::vector<Case> cases = {
        { "a keyword", request(P::equal("title", "abc")), { "abc" } },
        { "another keyword", request(P::equal("title", "x'); DROP TABLE Sample; --")), { "x'); DROP TABLE Sample; --" } },
        { "a keyword with a quote", request(P::equal("title", "' OR '1'='1")), { "' OR '1'='1" } },
        { "absent", request(P::equal("title", std::nullopt)), { "<absent>" } },
        { "two of a list", request(P::in("title", { "--", "abc" })), { "abc", "--" } },
        { "three of a list", request(P::in("title", { "--", "abc", "plain" })), { "plain", "abc", "--" } },
        { "none of a list", request(P::in("title", {})), {} },
        { "another attribute", request(P::equal("large", 8)), { "abc" } },
        { "less", request(P::less("large", 2)), { "plain", "O'Brien" } },
        { "less or equal", request(P::lessOrEqual("large", 2)), { "plain", "O'Brien", "' OR '1'='1" } },
        { "and", request(P::equal("title", "abc") && P::equal("large", 0)), {} },
        { "or", request(P::equal("title", "abc") || P::equal("large", 0)), { "plain", "abc" } },
        { "an and inside an or", request((P::equal("title", "abc") && P::equal("large", 8)) || P::equal("title", "%")), { "%", "abc" } },
        { "an or inside an and", request(P::equal("title", "abc") && (P::equal("large", 8) || P::equal("title", "%"))), { "abc" } },
        { "newest first", request(P::less("large", 3), { { "large", false } }), { "' OR '1'='1", "O'Brien", "plain" } },
        { "by another key", request(P::less("large", 3), { { "title", true } }), { "' OR '1'='1", "O'Brien", "plain" } },
        { "by two keys", request(P::less("large", 3), { { "small", true }, { "large", true } }), { "plain", "O'Brien", "' OR '1'='1" } },
        { "the first two", request(P::less("large", 3)).limit(2), { "plain", "O'Brien" } },
        { "after the first", request(P::less("large", 3)).offset(1), { "O'Brien", "' OR '1'='1" } },
        { "every row", request(std::nullopt).limit(2), { "<absent>", "plain" } },
        { "a long or, then a title", request(manyThen(P::equal("title", "abc"))), { "abc" } },
        { "a long or, then a number", request(manyThen(P::equal("large", 0))), { "plain" } },
        { "a long or, oldest first", request(manyThen(P::less("large", 2))), { "plain", "O'Brien" } },
        { "a long or, newest first", request(manyThen(P::less("large", 2)), { { "large", false } }), { "O'Brien", "plain" } },
        { "a long or, the first", request(manyThen(P::less("large", 2))).limit(1), { "plain" } },
        { "a title, then a long or", request(thenMany(P::equal("title", "abc"))), { "abc" } },
        { "a number, then a long or", request(thenMany(P::equal("large", 0))), { "plain" } },
        { "a list of hundreds and one", request(manyAnd(1)), { "O'Brien" } },
        { "a list of hundreds and another", request(manyAnd(2)), { "' OR '1'='1" } },
        { "a list of hundreds and one, by title", request(manyAnd(1), { { "title", false } }), { "O'Brien" } },
    };
    // A failed ASSERT leaves only this lambda, so the remaining cases still run.
    auto check = [&](const Case& each) {
        SCOPED_TRACE(each.name);
        auto fetched = context->fetch(each.request);
        ASSERT_TRUE(fetched) << fetched.error().message;
        std::vector<std::string> fetchedTitles;
        for (const auto& object : *fetched)
            fetchedTitles.push_back(object->text("title").value_or("<absent>"));
        EXPECT_EQ(fetchedTitles, each.expected);
        auto counted = context->count(each.request);
        ASSERT_TRUE(counted) << counted.error().message;
        // The count must equal the number of rows fetched, limit and offset included.
        EXPECT_EQ(*counted, each.expected.size());
    };
    // Going forwards and then backwards runs each case after either neighbour, and the cases at
    // both ends directly after themselves. The second pass meets requests that have already run.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& each : cases)
            check(each);
        for (auto each = cases.rbegin(); each != cases.rend(); ++each)
            check(*each);
    }
}

// Fetches one after another, each of the form of the one before it or
// differing from it in one part only (a value, its kind, a key, an operator,
// the number of values, the order, the limit): each gets its own rows, and a
// value of the wrong kind is still an error.
TEST_F(PredicateTest, EachFetchGetsItsOwnRowsAfterAFetchOfTheSameForm)
{
    using P = Predicate;
    auto request = [](Predicate predicate, std::vector<SortDescriptor> sorts = { { "large", true } }) {
        FetchRequest made("Sample");
        made.predicate = std::move(predicate);
        made.sortDescriptors = std::move(sorts);
        return made;
    };
    // One condition shared by three requests that differ only in limit and sort. It equals that of
    // the first case.
    const Predicate kept = P::equal("title", "abc");
    struct Case {
        const char* name;
        FetchRequest request;
        std::optional<std::vector<std::string>> expected; // none: an error
    };
    // An expected empty list means success without rows, as with limit(0), which is not the same
    // as no limit; nullopt means the fetch must fail. Cases of the wrong kind stand beside valid
    // ones of similar shape, so an earlier success must not let a bad value through, nor an error
    // spoil the next fetch: 5 is refused as a title, then finds "%" as large 5.
    const std::vector<Case> cases = {
        { "a title", request(P::equal("title", "abc")), std::vector<std::string> { "abc" } },
        { "another title", request(P::equal("title", "' OR '1'='1")), std::vector<std::string> { "' OR '1'='1" } },
        { "a number for a title", request(P::equal("title", 5)), std::nullopt },
        { "the same number for another key", request(P::equal("large", 5)), std::vector<std::string> { "%" } },
        { "another operator", request(P::less("large", 2)), std::vector<std::string> { "plain", "O'Brien" } },
        { "a real", request(P::equal("ratio", 1.5)), std::vector<std::string> { "\"double\"" } },
        { "an integer for a real", request(P::equal("ratio", 2)), std::vector<std::string> { "100%" } },
        { "text for a real", request(P::equal("ratio", "2")), std::nullopt },
        { "two of a list", request(P::in("title", { "--", "abc" })), std::vector<std::string> { "abc", "--" } },
        { "two others of a list", request(P::in("title", { "_", "%" })), std::vector<std::string> { "%", "_" } },
        { "three of a list", request(P::in("title", { "_", "%", "abc" })), std::vector<std::string> { "%", "_", "abc" } },
        { "a number in a list of titles", request(P::in("title", { "_", 7 })), std::nullopt },
        { "an or", request(P::equal("title", "abc") || P::equal("large", 0)), std::vector<std::string> { "plain", "abc" } },
        { "another or", request(P::equal("title", "%") || P::equal("large", 1)), std::vector<std::string> { "O'Brien", "%" } },
        { "the or's other side of the wrong kind", request(P::equal("title", "%") || P::equal("large", "1")), std::nullopt },
        { "an or of one key", request(P::equal("title", "%") || P::equal("title", "_")), std::vector<std::string> { "%", "_" } },
        { "newest first", request(P::less("large", 3), { { "large", false } }), std::vector<std::string> { "' OR '1'='1", "O'Brien", "plain" } },
        { "oldest first", request(P::less("large", 3), { { "large", true } }), std::vector<std::string> { "plain", "O'Brien", "' OR '1'='1" } },
        { "by title", request(P::less("large", 3), { { "title", true } }), std::vector<std::string> { "' OR '1'='1", "O'Brien", "plain" } },
        { "the first", request(P::less("large", 3)).limit(1), std::vector<std::string> { "plain" } },
        { "after the first", request(P::less("large", 3)).offset(1), std::vector<std::string> { "O'Brien", "' OR '1'='1" } },
        { "a kept condition", request(kept), std::vector<std::string> { "abc" } },
        { "a kept condition, the first none", request(kept).limit(0), std::vector<std::string> {} },
        { "a kept condition, newest first", request(kept, { { "large", false } }), std::vector<std::string> { "abc" } },
    };
    // Makes no count, unlike the check in the test above, so that fetches follow each other
    // directly.
    auto check = [&](const Case& each) {
        SCOPED_TRACE(each.name);
        auto fetched = context->fetch(each.request);
        if (!each.expected) {
            EXPECT_FALSE(fetched);
            return;
        }
        ASSERT_TRUE(fetched) << fetched.error().message;
        std::vector<std::string> fetchedTitles;
        for (const auto& object : *fetched)
            fetchedTitles.push_back(object->text("title").value_or("<absent>"));
        EXPECT_EQ(fetchedTitles, *each.expected);
    };
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& each : cases)
            check(each);
        for (auto each = cases.rbegin(); each != cases.rend(); ++each)
            check(*each);
    }
}

// While a list reads its rows in place, what it calls for each row may ask
// the same list or many others: its own run goes on undisturbed.
TEST_F(PredicateTest, ARowReadInPlaceGoesOnWhileEachRowAsksTheSameListAndManyOthers)
{
    // Matches large 11 to 16, six rows, beginning with the backslash title.
    auto request = FetchRequest("Sample").where(Predicate::greater("large", 10)).sortedBy("large");
    std::vector<std::string> outer, inner;
    std::size_t others = 0;
    auto read = context->read(request, [&](const StoredRow& row) {
        outer.push_back(row.text("title").value_or("<absent>"));
        // A run started over by the calls below would never end.
        if (outer.size() > 6)
            return;
        // Asks the very request whose run is still in progress. It must start from the first row,
        // whichever row the outer run has reached.
        auto again = context->fetch(request);
        ASSERT_TRUE(again);
        inner.push_back(again->empty() ? "" : again->front()->text("title").value_or("<absent>"));
        // Lists of many forms, more than the store keeps statements for.
        std::vector<AttributeValue> listed;
        // The list grows by one value each turn, so the 70 counts have 70 different numbers of
        // values.
        for (int count = 1; count <= 70; ++count) {
            listed.emplace_back(std::int64_t(count));
            auto counted = context->count(FetchRequest("Sample").where(Predicate::in("large", listed)));
            ASSERT_TRUE(counted);
            others += *counted;
        }
    });
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(*read, 6u);
    EXPECT_EQ(outer, (std::vector<std::string> { "\\", "Ünïcödé ⚽ 日本語", "ÜNÏCÖDÉ ⚽ 日本語", "PLAIN", "", " " }));
    EXPECT_EQ(inner, std::vector<std::string>(6, "\\"));
    // Row n of 1 to 16 is in the lists of n values and more.
    std::size_t perRead = 0;
    // The sum is 1 to 16, which is 136, plus 54 times 16, which is 864: 1000 for each outer row,
    // and 6000 over the six.
    for (int count = 1; count <= 70; ++count)
        perRead += static_cast<std::size_t>(std::min(count, 16));
    EXPECT_EQ(others, 6 * perRead);
}

TEST_F(PredicateTest, BadKeysAndMismatchedValuesAreErrors)
{
    // In order: an unknown key, a number for a text attribute, contains on an integer attribute,
    // an unknown sort key and an unknown entity. Count must refuse each of them as fetch does,
    // even the bad sort key, though order has no bearing on a count.
    const FetchRequest bad[] = {
        FetchRequest("Sample").where(Predicate::equal("nope", "x")),
        FetchRequest("Sample").where(Predicate::equal("title", 5)),
        FetchRequest("Sample").where(Predicate::contains("large", "1")),
        FetchRequest("Sample").sortedBy("nope"),
        FetchRequest("Nope"),
    };
    for (const auto& request : bad) {
        EXPECT_FALSE(context->fetch(request));
        EXPECT_FALSE(context->count(request));
    }
    // Comparisons may reach beyond a narrow attribute's range.
    EXPECT_EQ(countAll(Predicate::less("small", 100000)), 0u);
}

} // namespace
} // namespace kit::testing
