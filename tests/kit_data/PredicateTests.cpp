#include "DataTestSupport.h"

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

class PredicateTest : public DataTest {
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        for (std::size_t index = 0; index < hostileTexts.size(); ++index) {
            auto object = context->insert("Sample");
            object->setValue("title", hostileTexts[index]);
            object->setValue("large", static_cast<std::int64_t>(index));
            object->setValue("updateTime", Date::fromSeconds(1000.0 + static_cast<double>(index)));
        }
        context->insert("Sample"); // a row whose attributes are all absent
        ASSERT_FALSE(context->save());
    }

    std::vector<std::string> titles(std::optional<Predicate> predicate, std::vector<SortDescriptor> sorts = { { "large", true } })
    {
        std::vector<std::string> result;
        for (const auto& object : fetchAll(std::move(predicate), std::move(sorts)))
            result.push_back(object->text("title").value_or("<absent>"));
        return result;
    }
};

TEST_F(PredicateTest, EqualityMatchesHostileTextExactly)
{
    for (const auto& text : hostileTexts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(titles(Predicate::equal("title", text)), std::vector<std::string> { text });
        EXPECT_EQ(countAll(Predicate::equal("title", text)), 1u);
    }
    EXPECT_EQ(titles(Predicate::equal("title", "plain%")), std::vector<std::string> {});
    EXPECT_EQ(countAll(), hostileTexts.size() + 1);
}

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
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(titles(each.predicate), each.expected);
    }
    auto withAbsent = titles(P::notEqual("large", 0));
    EXPECT_EQ(withAbsent.size(), hostileTexts.size());
    EXPECT_EQ(withAbsent.front(), "<absent>"); // NULL sorts first
}

TEST_F(PredicateTest, SortLimitAndOffset)
{
    auto request = FetchRequest("Sample").where(Predicate::greater("large", 0)).sortedBy("updateTime", false).limit(3).offset(1);
    auto fetched = context->fetch(request);
    ASSERT_TRUE(fetched);
    std::vector<std::int64_t> order;
    for (const auto& object : *fetched)
        order.push_back(*object->integer("large"));
    EXPECT_EQ(order, (std::vector<std::int64_t> { 15, 14, 13 }));
    EXPECT_EQ(*context->count(request), 3u);

    request.fetchLimit.reset();
    request.fetchOffset = 14;
    EXPECT_EQ(*context->count(request), 2u);
}

TEST_F(PredicateTest, EqualSortKeysComeInSaveOrderOrItsReverseForADescendingSort)
{
    for (const char* title : { "first", "second", "third" }) {
        auto object = context->insert("Sample");
        object->setValue("title", title);
        object->setValue("updateTime", Date::fromSeconds(5000.0));
        ASSERT_FALSE(context->save());
    }
    auto sameTime = Predicate::equal("updateTime", Date::fromSeconds(5000.0));
    EXPECT_EQ(titles(sameTime, { { "updateTime", true } }), (std::vector<std::string> { "first", "second", "third" }));
    EXPECT_EQ(titles(sameTime, { { "updateTime", false } }), (std::vector<std::string> { "third", "second", "first" }));
    EXPECT_EQ(titles(sameTime, {}), (std::vector<std::string> { "first", "second", "third" }));
}

TEST_F(PredicateTest, BadKeysAndMismatchedValuesAreErrors)
{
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
