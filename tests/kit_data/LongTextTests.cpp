// Long texts given to new objects, which keep them beside their values: each
// row stores each text exactly as given, however long, however many, in any
// order, and the objects read, change and roll back such a text as any other.
#include "DataTestSupport.h"

#include <functional>

namespace kit::testing {
namespace {

EntityDescription noteEntity()
{
    return EntityDescription("Note")
        .text("heading")
        .text("body")
        .text("link")
        .integer32("order", AttributeOptions().withIndex())
        .text("tag", AttributeOptions().withDefault(AttributeValue("a default tag long enough to be kept apart")));
}

class LongTextTest : public DataTest {
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        reopen(ObjectModel("NoteModel", { noteEntity() }));
    }

    // Each saved note's texts, by its order, as a fresh context reads them.
    std::vector<std::vector<std::optional<std::string>>> savedNotes()
    {
        auto fresh = ObjectContext::make(store);
        auto fetched = fresh->fetch(FetchRequest("Note").sortedBy("order"));
        EXPECT_TRUE(fetched) << fetched.error().message;
        std::vector<std::vector<std::optional<std::string>>> notes;
        for (const auto& object : fetched ? *fetched : std::vector<std::shared_ptr<ManagedObject>> {})
            notes.push_back({ object->text("heading"), object->text("body"), object->text("link"), object->text("tag") });
        return notes;
    }
};

std::string textOf(char letter, std::size_t length, int row)
{
    std::string text = std::to_string(row) + ":";
    while (text.size() < length)
        text += letter;
    return text.substr(0, length);
}

// Rows that look alike, then rows whose texts grow past the room the rows
// before them had, short ones among them, one text set twice, one cleared,
// texts given as views, literals, kept strings and strings given up: every
// row stores exactly its own texts, batches and single rows alike.
TEST_F(LongTextTest, EveryNewRowStoresEachOfItsTextsAsGiven)
{
    const int rows = 70; // two whole batches, then single rows
    using Texts = std::vector<std::optional<std::string>>;
    auto textsOf = [](int row) -> Texts {
        const std::size_t grow = row < 20 ? 0 : static_cast<std::size_t>(row) * 3;
        Texts texts = { textOf('h', 20 + grow, row), textOf('b', row % 5 == 0 ? 6 : 40 + grow, row), textOf('l', 16 + grow / 2, row),
            std::string("a default tag long enough to be kept apart") };
        if (row % 7 == 3)
            texts[2] = std::nullopt;
        if (row % 11 == 4)
            texts[3] = textOf('t', 300, row);
        return texts;
    };
    std::vector<std::shared_ptr<ManagedObject>> kept;
    for (int row = 0; row < rows; ++row) {
        const Texts texts = textsOf(row);
        auto object = context->insert("Note");
        ASSERT_TRUE(object->setValue("order", row));
        // Another text first, long too: the last one set is the one stored.
        ASSERT_TRUE(object->setValue("heading", textOf('x', 60, row)));
        ASSERT_TRUE(object->setValue("heading", std::string_view(*texts[0])));
        std::string body = *texts[1];
        ASSERT_TRUE(row % 4 == 1 ? object->setValue("body", std::move(body)) : object->setValue("body", body));
        const std::string link = texts[2] ? *texts[2] : textOf('l', 50, row);
        ASSERT_TRUE(object->setValue("link", link));
        if (!texts[2]) {
            ASSERT_TRUE(object->setValue("link", std::nullopt));
        }
        if (row % 11 == 4) {
            ASSERT_TRUE(object->setValue("tag", texts[3]->c_str()));
        }
        // Read before the save as it will be read after.
        EXPECT_EQ(object->text("heading"), texts[0]) << "row " << row;
        EXPECT_EQ(object->value("body"), std::optional<AttributeValue>(*texts[1])) << "row " << row;
        if (row % 10 == 0)
            kept.push_back(object);
    }
    ASSERT_FALSE(context->save());

    auto notes = savedNotes();
    ASSERT_EQ(notes.size(), static_cast<std::size_t>(rows));
    for (int row = 0; row < rows; ++row)
        EXPECT_EQ(notes[row], textsOf(row)) << "row " << row;
    for (const auto& object : kept) {
        const int row = static_cast<int>(*object->integer("order"));
        EXPECT_EQ((Texts { object->text("heading"), object->text("body"), object->text("link"), object->text("tag") }), textsOf(row))
            << "kept row " << row;
    }
}

// A new object's long text reads as any text before and after the save;
// changed once saved, a rollback brings it back, a save writes the change;
// a failed save leaves nothing, and the same texts save whole the next time.
TEST_F(LongTextTest, ALongTextOfANewObjectReadsChangesAndRollsBackAsAnyText)
{
    const std::string first = "the first long heading of this note";
    const std::string second = "a second long heading, written over the first";
    auto insertNote = [&](int order) {
        auto object = context->insert("Note");
        object->setValue("order", order);
        object->setValue("heading", first);
        object->setValue("body", "a long body given as it is written out");
        return object;
    };
    struct Step {
        const char* name;
        std::function<void(ManagedObject&)> act;
        std::optional<std::string> heading; // as the object reads it after
        bool changes;
    };
    insertNote(0);
    auto object = insertNote(1);
    const Step steps[] = {
        { "the same text again", [&](ManagedObject& note) { note.setValue("heading", std::string(first)); }, first, false },
        { "another long text", [&](ManagedObject& note) { note.setValue("heading", second); }, second, true },
        { "rolled back", [&](ManagedObject&) { context->rollback(); }, first, false },
        { "cleared", [&](ManagedObject& note) { note.setValue("heading", std::nullopt); }, std::nullopt, true },
        { "rolled back again", [&](ManagedObject&) { context->rollback(); }, first, false },
    };
    context->failNextSave("disk full");
    ASSERT_TRUE(context->save());
    EXPECT_TRUE(savedNotes().empty());
    EXPECT_FALSE(object->isInContext());
    EXPECT_EQ(object->text("heading"), first);

    insertNote(0);
    object = insertNote(1);
    ASSERT_FALSE(context->save());
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.act(*object);
        EXPECT_EQ(object->text("heading"), step.heading);
        EXPECT_EQ(object->value("heading"), step.heading ? std::optional<AttributeValue>(*step.heading) : std::nullopt);
        EXPECT_EQ(context->hasChanges(), step.changes);
    }
    EXPECT_TRUE(object->setValue("heading", second));
    ASSERT_FALSE(context->save());
    const std::optional<std::string> body = "a long body given as it is written out";
    const std::optional<std::string> tag = "a default tag long enough to be kept apart";
    EXPECT_EQ(savedNotes(), (std::vector<std::vector<std::optional<std::string>>> { { first, body, std::nullopt, tag }, { second, body, std::nullopt, tag } }));
}

} // namespace
} // namespace kit::testing
