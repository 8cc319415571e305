#include "DataTestSupport.h"

#include <sstream>
#include <type_traits>

namespace kit::testing {
namespace {

// Every reader of a row, as text, so rows read in place and fetched objects
// compare whole (a reader asked for another kind gives "-").
template <typename Row>
std::vector<std::string> readersOf(const Row& row)
{
    auto shown = [](const auto& value) {
        if (!value)
            return std::string("-");
        std::ostringstream text;
        using Value = std::decay_t<decltype(*value)>;
        if constexpr (std::is_same_v<Value, Date>)
            text << "date " << value->secondsSince1970;
        else if constexpr (std::is_same_v<Value, Bytes>)
            text << "bytes " << value->size() << ":" << (value->empty() ? 0 : int(value->front()));
        else if constexpr (std::is_same_v<Value, AttributeValue>)
            text << "value " << int(value->kind());
        else
            text << *value;
        return text.str();
    };
    std::vector<std::string> readers;
    for (const char* key : { "title", "small", "medium", "large", "ratio", "flag", "updateTime", "payload", "noSuchKey" }) {
        readers.push_back(std::string(key) + ": " + shown(row.value(key)) + " " + shown(row.text(key)) + " " + shown(row.integer(key)) + " "
            + shown(row.number(key)) + " " + shown(row.boolean(key)) + " " + shown(row.date(key)) + " " + shown(row.bytes(key)));
    }
    return readers;
}

class ReadInPlaceTest : public DataTest {
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        for (int i = 0; i < 6; ++i) {
            auto object = context->insert("Sample");
            object->setValue("updateTime", Date::fromSeconds(100.0 + i));
            if (i == 0)
                continue; // a row with every other attribute absent
            object->setValue("title", i == 1 ? std::string() : "row " + std::to_string(i));
            object->setValue("small", -i);
            object->setValue("medium", 70000 * i);
            object->setValue("large", std::int64_t(1) << (40 + i));
            object->setValue("ratio", 0.5 * i);
            object->setValue("flag", i % 2 == 0);
            object->setValue("payload", Bytes(static_cast<std::size_t>(i - 1), static_cast<std::uint8_t>(i)));
        }
        ASSERT_FALSE(context->save());
    }

    std::vector<std::vector<std::string>> readInPlace(const FetchRequest& request)
    {
        std::vector<std::vector<std::string>> rows;
        auto read = context->read(request, [&](const StoredRow& row) { rows.push_back(readersOf(row)); });
        EXPECT_TRUE(read) << read.error().message;
        EXPECT_EQ(read ? *read : 0u, rows.size());
        return rows;
    }

    std::vector<std::vector<std::string>> fetched(const FetchRequest& request)
    {
        std::vector<std::vector<std::string>> rows;
        auto objects = context->fetch(request);
        EXPECT_TRUE(objects) << objects.error().message;
        for (const auto& object : objects ? *objects : std::vector<std::shared_ptr<ManagedObject>> {})
            rows.push_back(readersOf(*object));
        return rows;
    }
};

// Rows read in place give what the fetched objects give, reader for reader,
// in the same order: every type, absent values, empty text and bytes; and
// with changes pending, an unsaved change wins and a row marked for
// deletion is left out, as in a fetch.
TEST_F(ReadInPlaceTest, RowsReadInPlaceAreTheRowsAFetchGives)
{
    const FetchRequest requests[] = {
        FetchRequest("Sample").sortedBy("updateTime", false),
        std::move(FetchRequest("Sample").where(Predicate::greater("large", std::int64_t(1) << 41)).sortedBy("ratio").limit(2).offset(1)),
        FetchRequest("Sample").where(Predicate::equal("payload", std::nullopt)),
    };
    auto check = [&](const char* when) {
        for (const auto& request : requests) {
            SCOPED_TRACE(when);
            auto expected = fetched(request);
            EXPECT_FALSE(expected.empty());
            EXPECT_EQ(readInPlace(request), expected);
        }
    };
    check("saved");

    auto objects = context->fetch(FetchRequest("Sample").sortedBy("updateTime"));
    ASSERT_TRUE(objects && objects->size() == 6u);
    (*objects)[0]->setValue("title", "changed, unsaved");
    (*objects)[3]->setValue("large", std::int64_t(7));
    (*objects)[3]->setValue("payload", std::nullopt);
    context->deleteObject((*objects)[4]);
    check("changes pending");
    EXPECT_EQ(readInPlace(FetchRequest("Sample")).size(), 5u);
    EXPECT_EQ(readInPlace(FetchRequest("Sample").sortedBy("updateTime")).front()[0], readersOf(*(*objects)[0])[0]);

    ASSERT_FALSE(context->save());
    objects->clear();
    check("saved again, nothing held");
}

// A row read from its changed object stays readable whatever the reader
// does to the context meanwhile (here a rollback lets the context's hold on
// the object go).
TEST_F(ReadInPlaceTest, ARowOfAChangedObjectOutlivesARollbackWhileItIsRead)
{
    auto objects = context->fetch(FetchRequest("Sample").where(Predicate::equal("title", "row 2")));
    ASSERT_TRUE(objects && objects->size() == 1u);
    (*objects)[0]->setValue("title", "changed, unsaved");
    objects->clear();
    std::vector<std::string> titles;
    auto read = context->read(FetchRequest("Sample").where(Predicate::equal("title", "row 2")), [&](const StoredRow& row) {
        context->rollback();
        titles.push_back(row.text("title").value_or("<absent>"));
    });
    ASSERT_TRUE(read);
    EXPECT_EQ(titles, std::vector<std::string> { "row 2" });
}

// A list read in place goes on with the values it was asked with, whatever
// the reader does to the request meanwhile: here each row gives it another
// predicate, and more are made where the first one's memory was. SQLite
// reads a compared text as the list goes, row by row.
TEST_F(ReadInPlaceTest, AListReadInPlaceKeepsItsValuesWhileTheReaderChangesItsRequest)
{
    for (int i = 0; i < 4; ++i) {
        auto object = context->insert("Sample");
        object->setValue("title", "one title");
        object->setValue("small", 10 + i);
    }
    ASSERT_FALSE(context->save());
    FetchRequest request("Sample");
    request.where(Predicate::equal("title", "one title"));
    std::vector<std::int64_t> listed;
    std::vector<Predicate> others;
    auto read = context->read(request, [&](const StoredRow& row) {
        listed.push_back(row.integer("small").value_or(-1));
        request.where(Predicate::equal("title", "a"));
        for (int made = 0; made < 4; ++made)
            others.push_back(Predicate::equal("title", "a"));
    });
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(listed, (std::vector<std::int64_t> { 10, 11, 12, 13 }));
}

TEST_F(ReadInPlaceTest, AFailedOrWrongRequestReadsNothing)
{
    int rows = 0;
    auto count = [&](const StoredRow&) { ++rows; };
    EXPECT_FALSE(context->read(FetchRequest("NoSuchEntity"), count));
    EXPECT_FALSE(context->read(FetchRequest("Sample").sortedBy("noSuchKey"), count));
    context->failNextFetch();
    EXPECT_FALSE(context->read(FetchRequest("Sample"), count));
    EXPECT_EQ(rows, 0);
    auto read = context->read(FetchRequest("Sample"), count);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, 6u);
    EXPECT_EQ(rows, 6);
}

} // namespace
} // namespace kit::testing
