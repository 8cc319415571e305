/*
 * Follows attribute values from an object through the store and back. A test sets values on an
 * object made by a context, saves, and reads them again through a fetch, a count or a row read in
 * place, often after reopen(), so that the answer has to come from storage. Where two contexts
 * share a store, one saves while the other must notice. Failures are returned, not thrown:
 * setValue() gives false, insert() gives null and save() gives an error, so a successful save
 * reads as false in these checks.
 */
#include "DataTestSupport.h"

#include <functional>
#include <set>

namespace kit::testing {
namespace {

// Two values for one attribute of the Sample entity, written one after the other so that the
// second has to replace the first.
struct AttributeCase {
    const char* key;
    AttributeValue first;
    AttributeValue second;
};

// The numbers sit at the edges of their types. -9007199254740993 is one beyond -2^53 and has no
// exact double, so a detour through floating point would change it. The title holds characters
// that mean something in SQL, the bytes contain zeros that must not cut them short, and the empty
// text and empty bytes must come back as empty, not as absent.
const AttributeCase attributeCases[] = {
    { "title", "Début 'quoted' %_", "" },
    { "small", -32768, 32767 },
    { "medium", std::int64_t(-2147483648LL), 2147483647 },
    { "large", std::int64_t(-9007199254740993LL), std::int64_t(9223372036854775807LL) },
    { "ratio", 0.1, -1.5e300 },
    { "flag", true, false },
    { "updateTime", Date::fromSeconds(1765700000.25), Date::fromSeconds(-86400) },
    { "payload", Bytes { 0, 1, 2, 255, 0 }, Bytes {} },
};

class AttributeTest : public DataTest { };

TEST_F(AttributeTest, EveryTypeSurvivesInsertUpdateClearAndDeleteAcrossReopen)
{
    // Each round ends by deleting its row, so the next one starts with an empty store and can
    // expect exactly one row.
    for (const auto& each : attributeCases) {
        SCOPED_TRACE(each.key);
        auto object = context->insert("Sample");
        ASSERT_TRUE(object);
        ASSERT_TRUE(object->setValue(each.key, each.first));
        ASSERT_FALSE(context->save());

        // Reopening before the fetch means the value has to be read from the store and not from
        // the object just saved.
        reopen();
        auto rows = fetchAll();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0]->value(each.key), each.first);

        ASSERT_TRUE(rows[0]->setValue(each.key, each.second));
        EXPECT_TRUE(context->hasChanges());
        ASSERT_FALSE(context->save());
        reopen();
        rows = fetchAll();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0]->value(each.key), each.second);

        // nullopt clears the attribute. The row itself stays, as the fetch below still finds one.
        ASSERT_TRUE(rows[0]->setValue(each.key, std::nullopt));
        ASSERT_FALSE(context->save());
        reopen();
        rows = fetchAll();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0]->value(each.key), std::nullopt);

        context->deleteObject(rows[0]);
        ASSERT_FALSE(context->save());
        reopen();
        EXPECT_EQ(countAll(), 0u);
    }
}

// A fetch fills an object it already holds from the stored row again: every
// value another context saved replaces the one held, and a cleared value
// leaves it absent, in every type.
TEST_F(AttributeTest, ARefetchedObjectTakesEveryStoredValueAndEveryClearedOne)
{
    // Keeping this pointer for the whole test keeps the object alive, so later fetches meet an
    // object that already exists.
    auto held = context->insert("Sample");
    for (const auto& each : attributeCases)
        ASSERT_TRUE(held->setValue(each.key, each.first)) << each.key;
    ASSERT_FALSE(context->save());

    // The changed values come first and the clearing second, so that clearing has something to
    // remove.
    for (bool clear : { false, true }) {
        SCOPED_TRACE(clear ? "cleared" : "changed");
        // A second context on the same store has objects of its own; `held` learns of their
        // changes only through the fetch below.
        auto other = ObjectContext::make(store);
        auto theirs = other->fetch(FetchRequest("Sample"));
        ASSERT_TRUE(theirs && theirs->size() == 1u);
        for (const auto& each : attributeCases)
            ASSERT_TRUE((*theirs)[0]->setValue(each.key, clear ? std::nullopt : std::optional<AttributeValue>(each.second)));
        ASSERT_FALSE(other->save());

        auto rows = fetchAll();
        ASSERT_EQ(rows.size(), 1u);
        // This compares pointers: the fetch must refill the held object and not hand out another
        // one for the same row.
        EXPECT_EQ(rows[0], held);
        for (const auto& each : attributeCases) {
            EXPECT_EQ(held->value(each.key), clear ? std::nullopt : std::optional<AttributeValue>(each.second)) << each.key;
            EXPECT_EQ(held->value(each.key).has_value(), !clear) << each.key;
        }
        // The second title is an empty string, which counts as a value; only the cleared pass may
        // give nullopt. The same goes for the empty bytes.
        EXPECT_EQ(held->text("title"), clear ? std::nullopt : std::optional<std::string>(""));
        EXPECT_EQ(held->bytes("payload"), clear ? std::nullopt : std::optional<Bytes>(Bytes {}));
    }
}

// A list asked again after its objects were let go gives each row as it is
// stored now: what another context saved over a value, in every type, a text
// of the same length or one past a string's own room, or a value cleared or
// set where there was none.
TEST_F(AttributeTest, AListAskedAgainGivesWhatAnotherContextSavedSince)
{
    // nullopt in `before` or `after` stands for an attribute without a value, so setting and
    // clearing fit the same table.
    struct Change {
        const char* key;
        std::optional<AttributeValue> before, after;
    };
    // The two long texts have the same length and differ only in their last character, so
    // comparing lengths or beginnings would miss the change.
    const std::string longText(40, 'x'), otherLongText = std::string(39, 'x') + "y";
    const Change changes[] = {
        { "title", AttributeValue("same size 1"), AttributeValue("same size 2") },
        { "title", AttributeValue("short"), AttributeValue(longText) },
        { "title", AttributeValue(longText), AttributeValue(otherLongText) },
        { "title", AttributeValue(longText), AttributeValue("") },
        { "title", AttributeValue("set"), std::nullopt },
        { "title", std::nullopt, AttributeValue("now set") },
        { "small", AttributeValue(7), AttributeValue(-7) },
        { "medium", AttributeValue(70000), AttributeValue(70001) },
        { "large", AttributeValue(std::int64_t(1) << 40), AttributeValue((std::int64_t(1) << 40) + 1) },
        { "ratio", AttributeValue(0.5), AttributeValue(0.25) },
        { "flag", AttributeValue(true), AttributeValue(false) },
        { "updateTime", AttributeValue(Date::fromSeconds(10)), AttributeValue(Date::fromSeconds(10.5)) },
        { "updateTime", AttributeValue(Date::fromSeconds(10)), std::nullopt },
        { "payload", AttributeValue(Bytes { 1, 2 }), AttributeValue(Bytes { 1, 3 }) },
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(std::string(change.key) + (change.after ? "" : " cleared"));
        // Removes the row left by the previous change, so each round works with a single row.
        ASSERT_TRUE(context->batchDelete(FetchRequest("Sample")));
        // The object is let go at the end of this statement, before the save. That the row is
        // found below shows the context itself keeps an unsaved insert.
        ASSERT_TRUE(context->insert("Sample")->setValue(change.key, change.before));
        ASSERT_FALSE(context->save());
        {
            // The list lives only in this block, so its objects are released before the other
            // context saves. The second fetch cannot lean on an object still held here.
            auto listed = fetchAll();
            ASSERT_EQ(listed.size(), 1u);
            ASSERT_EQ(listed[0]->value(change.key), change.before);
        }

        auto other = ObjectContext::make(store);
        auto theirs = other->fetch(FetchRequest("Sample"));
        ASSERT_TRUE(theirs && theirs->size() == 1u);
        ASSERT_TRUE((*theirs)[0]->setValue(change.key, change.after));
        ASSERT_FALSE(other->save());

        // Asked of the same context as the first list, which has not been told of the other's save
        // in between.
        auto listed = fetchAll();
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_EQ(listed[0]->value(change.key), change.after);
    }
}

TEST_F(AttributeTest, TypedReadersGiveTheValueOnlyInItsOwnKind)
{
    auto object = context->insert("Sample");
    object->setValue("title", "text");
    object->setValue("large", 7);
    object->setValue("ratio", 2);
    object->setValue("flag", true);
    object->setValue("updateTime", Date::fromSeconds(5));
    object->setValue("payload", Bytes { 9 });

    EXPECT_EQ(object->text("title"), "text");
    // Readers do not convert text: even a title that held digits would be no integer.
    EXPECT_EQ(object->integer("title"), std::nullopt);
    EXPECT_EQ(object->integer("large"), 7);
    // The one widening allowed here is from integer to number: 7 reads as 7.0.
    EXPECT_EQ(object->number("large"), 7.0);
    EXPECT_EQ(object->number("ratio"), 2.0); // an integer given to a double attribute is stored as one
    EXPECT_EQ(object->value("ratio")->kind(), AttributeValue::Kind::Real);
    EXPECT_EQ(object->boolean("flag"), true);
    EXPECT_EQ(object->date("updateTime"), Date::fromSeconds(5));
    EXPECT_EQ(object->bytes("payload"), Bytes { 9 });
    // An attribute never set and a key that does not exist both give nullopt, so a reader cannot
    // tell them apart.
    EXPECT_EQ(object->text("small"), std::nullopt);
    EXPECT_EQ(object->value("noSuchKey"), std::nullopt);
}

TEST_F(AttributeTest, ValuesThatDoNotFitAreRefusedAndLeaveTheOldValue)
{
    auto object = context->insert("Sample");
    ASSERT_TRUE(object->setValue("small", 5));
    // One past the 16-bit maximum of 32767; the next line does the same for 32 bits with 2^31,
    // where 2147483647 is the last that fits.
    EXPECT_FALSE(object->setValue("small", 32768));
    EXPECT_FALSE(object->setValue("medium", std::int64_t(1) << 31));
    EXPECT_FALSE(object->setValue("small", "5"));
    EXPECT_FALSE(object->setValue("title", 5));
    // Kinds have to match: 1 is not taken for true, nor a plain 5.0 for a date.
    EXPECT_FALSE(object->setValue("flag", 1));
    EXPECT_FALSE(object->setValue("updateTime", 5.0));
    EXPECT_FALSE(object->setValue("noSuchKey", "x"));
    // Both refused values for this attribute, the one too large and the text, left the 5 in place.
    EXPECT_EQ(object->integer("small"), 5);
    EXPECT_EQ(context->insert("NoSuchEntity"), nullptr);
}

// Text and dates set on a new object are made in their attribute's place:
// each given form reaches its own attribute, one of another type is refused
// with the old value kept, and a saved object's change is still one it can
// roll back.
TEST_F(AttributeTest, TextAndDatesSetOnANewObjectReachOnlyTheirOwnAttribute)
{
    auto object = context->insert("Sample");
    const std::string kept = "a title long enough to live outside the string";
    std::string given = "given up";
    // One step on the shared object. `title` and `updateTime` are what it must hold after that
    // step, so the cases build on each other and their order matters; a negative `updateTime`
    // means no date yet.
    struct Case {
        const char* name;
        std::function<bool()> set;
        bool accepted;
        const char* title;
        double updateTime;
    };
    // The refused steps repeat the title and date of the step before them, which is how an old
    // value being kept is checked. The title pointers lead into `kept`, which has to outlive the
    // table.
    const Case cases[] = {
        { "a kept string", [&] { return object->setValue("title", kept); }, true, kept.c_str(), -1 },
        { "a date", [&] { return object->setValue("updateTime", Date::fromSeconds(1500)); }, true, kept.c_str(), 1500 },
        { "a date on text", [&] { return object->setValue("title", Date::fromSeconds(7)); }, false, kept.c_str(), 1500 },
        { "text on a date", [&] { return object->setValue("updateTime", "soon"); }, false, kept.c_str(), 1500 },
        { "text on an integer", [&] { return object->setValue("small", std::string("5")); }, false, kept.c_str(), 1500 },
        { "text on bytes", [&] { return object->setValue("payload", std::string_view("raw")); }, false, kept.c_str(), 1500 },
        { "a date on a number", [&] { return object->setValue("ratio", Date::fromSeconds(3)); }, false, kept.c_str(), 1500 },
        { "no such key", [&] { return object->setValue("noSuchKey", "x"); }, false, kept.c_str(), 1500 },
        { "a given-up string", [&] { return object->setValue("title", std::move(given)); }, true, "given up", 1500 },
        { "a view", [&] { return object->setValue("title", std::string_view("viewed")); }, true, "viewed", 1500 },
        { "a literal", [&] { return object->setValue("title", "literal"); }, true, "literal", 1500 },
        { "another date", [&] { return object->setValue("updateTime", Date::fromSeconds(2500)); }, true, "literal", 2500 },
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // Called once per case, because the moved string can be given up only once.
        EXPECT_EQ(each.set(), each.accepted);
        EXPECT_EQ(object->text("title"), std::optional<std::string>(each.title));
        EXPECT_EQ(object->date("updateTime"), each.updateTime < 0 ? std::nullopt : std::optional<Date>(Date::fromSeconds(each.updateTime)));
        // No accepted step touches these six, so a value found here was written to the wrong
        // attribute.
        for (const char* other : { "small", "medium", "large", "ratio", "flag", "payload" })
            EXPECT_FALSE(object->value(other)) << other;
    }
    ASSERT_FALSE(context->save());
    auto stored = fetchAll();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]->text("title"), "literal");
    EXPECT_EQ(stored[0]->date("updateTime"), Date::fromSeconds(2500));

    // Saved now: a change is told to the context and a rollback undoes it.
    EXPECT_TRUE(object->setValue("title", kept));
    EXPECT_TRUE(object->isUpdated());
    EXPECT_TRUE(context->hasChanges());
    // The rollback returns to the saved "literal", not to an earlier title such as "viewed".
    context->rollback();
    EXPECT_EQ(object->text("title"), "literal");
    // A refused value must not mark the object as changed, or the next save would have work for
    // nothing.
    EXPECT_FALSE(object->setValue("updateTime", "soon"));
    EXPECT_FALSE(context->hasChanges());
}

TEST_F(AttributeTest, DefaultsFillNewObjectsAndRequiredAttributesMustBeSet)
{
    // Opens the store with a model that adds the Strict entity next to the usual Sample one.
    reopen(ObjectModel("SampleModel", {
        sampleEntity(),
        EntityDescription("Strict")
            .text("name", AttributeOptions().required())
            .integer16("priority", AttributeOptions().required().withDefault(1))
            .boolean("seen", AttributeOptions().withDefault(false)),
    }));

    auto object = context->insert("Strict");
    // Defaults are filled in at insertion, so they can be read before any save.
    EXPECT_EQ(object->integer("priority"), 1);
    EXPECT_EQ(object->boolean("seen"), false);

    // name is required and has no default, so saving fails; the message names entity and attribute
    // as "Strict.name". priority is required too, but its default satisfies it.
    auto error = context->save();
    ASSERT_TRUE(error);
    EXPECT_NE(error->message.find("Strict.name"), std::string::npos);
    // A failed save leaves nothing pending. If the rejected object stayed in the context, the
    // second save below would fail on it again.
    EXPECT_FALSE(context->hasChanges());

    object = context->insert("Strict");
    object->setValue("name", "set");
    EXPECT_FALSE(context->save());
    // One row, not two: the object without a name never reached the store.
    EXPECT_EQ(*context->count(FetchRequest("Strict")), 1u);
}

// Names that share a length, a start, an end or all but one byte in the
// middle, of every length a name is looked up by differently (up to 3, 4 to
// 8, 9 to 16, longer): each value set by name lands on its own attribute
// and reads back by that name alone, from the object, from a fetch and from
// a row read in place; a name that is none of them reaches none.
TEST_F(AttributeTest, EachNameReachesItsOwnAttributeAmongLookalikes)
{
    // The lengths are 1 to 4, 7 to 9, 16, 17 and 24, which puts names on both sides of each
    // boundary. At most lengths there are names that differ in a single byte, at the start, in the
    // middle or at the end.
    const std::vector<std::string> names = { "a", "b", "ab", "ba", "abc", "acc", "abd", "abcd", "abce", "bbcd", "abcdefg",
        "abcxefg", "abcdefgh", "abcdefgi", "abcdefghi", "abcdefghj", "bbcdefghi", "abcdefghijklmnop", "abcdefghijklmnoq",
        "abcdefghijklmnopq", "abcdefghXjklmnopq", "abcdefghijklmnopqrstuvwx", "abcdefghijklXnopqrstuvwx", "abcdefghijklmnopXrstuvwx" };
    // Mostly one byte away from a real name or one byte longer, so a lookup that compares just a
    // part of the name would accept them. The empty name and two entity-like names are added.
    const std::vector<std::string> strangers = { "", "c", "bb", "abb", "abcf", "abcdefgj", "abcdefghk", "abcdefghijklmnor", "abcdefghYjklmnopq",
        "abcdefghijklmnopqr", "abcdefghijklYnopqrstuvwx", "Lookalike", "Lookalikes2" };
    // Entity names alike as well, each with every attribute.
    const std::vector<std::string> entities = { "Lookalikes", "Lookalikez", "LookalikesAndMore" };
    std::vector<EntityDescription> described;
    for (const auto& entity : entities) {
        EntityDescription description(entity);
        for (const auto& name : names)
            description.text(name);
        described.push_back(std::move(description));
    }
    reopen(ObjectModel("SampleModel", described));

    // The value spells out its entity and attribute, so a wrong one shows in the failure message
    // where it came from.
    auto valueOf = [](const std::string& entity, const std::string& name) { return entity + "." + name; };
    for (const auto& entity : entities) {
        auto object = context->insert(entity);
        ASSERT_TRUE(object) << entity;
        EXPECT_EQ(object->entityName(), entity);
        // Everything is set before anything is read; reading straight after each set would miss a
        // later name overwriting an earlier one.
        for (const auto& name : names)
            ASSERT_TRUE(object->setValue(name, valueOf(entity, name))) << name;
        for (const auto& name : names)
            EXPECT_EQ(object->text(name), valueOf(entity, name)) << name;
        for (const auto& stranger : strangers) {
            EXPECT_FALSE(object->setValue(stranger, "stray")) << stranger;
            EXPECT_EQ(object->value(stranger), std::nullopt) << stranger;
        }
    }
    // One letter short, one too many, a changed last letter, and a different case: an entity name
    // has to match exactly.
    for (const auto& stranger : { "Lookalike", "Lookalikes2", "LookalikesAndMorf", "lookalikes" })
        EXPECT_EQ(context->insert(stranger), nullptr) << stranger;
    ASSERT_FALSE(context->save());

    reopen(ObjectModel("SampleModel", described));
    for (const auto& entity : entities) {
        SCOPED_TRACE(entity);
        auto rows = context->fetch(FetchRequest(entity));
        ASSERT_TRUE(rows && rows->size() == 1u);
        // Counts the rows visited. The checks inside the callback would pass unnoticed if it were
        // never called.
        std::size_t read = 0;
        ASSERT_TRUE(context->read(FetchRequest(entity), [&](const StoredRow& row) {
            ++read;
            for (const auto& name : names)
                EXPECT_EQ(row.text(name), valueOf(entity, name)) << name;
            for (const auto& stranger : strangers)
                EXPECT_EQ(row.value(stranger), std::nullopt) << stranger;
        }));
        EXPECT_EQ(read, 1u);
        for (const auto& name : names) {
            EXPECT_EQ((*rows)[0]->text(name), valueOf(entity, name)) << name;
            // The stored column is the one of that name, as a query sees it.
            EXPECT_EQ(*context->count(FetchRequest(entity).where(Predicate::equal(name, valueOf(entity, name)))), 1u) << name;
        }
    }

    // Names written out where they are used, as the app writes them (the
    // build may work out their lookup beforehand): one of each length kind.
    auto object = context->insert("Lookalikes");
    EXPECT_TRUE(object->setValue("ba", "set ba"));
    EXPECT_TRUE(object->setValue("abce", "set abce"));
    EXPECT_TRUE(object->setValue("abcdefgi", std::string("set abcdefgi")));
    EXPECT_TRUE(object->setValue("abcdefghj", std::string_view("set abcdefghj")));
    EXPECT_TRUE(object->setValue("abcdefghijklmnoq", "set abcdefghijklmnoq"));
    EXPECT_TRUE(object->setValue("abcdefghXjklmnopq", "set abcdefghXjklmnopq"));
    EXPECT_TRUE(object->setValue("abcdefghijklmnopXrstuvwx", std::optional<AttributeValue>("set abcdefghijklmnopXrstuvwx")));
    EXPECT_FALSE(object->setValue("abcdefghYjklmnopq", "stray"));
    EXPECT_FALSE(object->setValue("abcf", "stray"));
    EXPECT_FALSE(object->setValue("bb", "stray"));
    // Exactly the names set above. The loop below then expects the rest to be absent, so a literal
    // that landed on a lookalike shows up twice: once missing and once where nothing should be.
    const std::set<std::string> setByLiteral = { "ba", "abce", "abcdefgi", "abcdefghj", "abcdefghijklmnoq", "abcdefghXjklmnopq",
        "abcdefghijklmnopXrstuvwx" };
    for (const auto& name : names)
        EXPECT_EQ(object->text(name), setByLiteral.count(name) ? std::optional<std::string>("set " + name) : std::nullopt) << name;
    EXPECT_EQ(object->text("abcdefghXjklmnopq"), "set abcdefghXjklmnopq");
    EXPECT_EQ(object->text("abcdefghijklmnopq"), std::nullopt);
    EXPECT_EQ(object->text("abcd"), std::nullopt);
    EXPECT_EQ(object->value("abcdefgj"), std::nullopt);

    // Entities named where they are used as well, lookalikes among them.
    auto other = context->insert("Lookalikez");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->entityName(), "Lookalikez");
    auto longer = context->insert("LookalikesAndMore");
    ASSERT_TRUE(longer);
    EXPECT_EQ(longer->entityName(), "LookalikesAndMore");
    EXPECT_EQ(context->insert("LookalikXsAndMore"), nullptr);
    EXPECT_EQ(context->insert("Lookalikey"), nullptr);
}

// An object keeps its values beside itself, as many as its entity has
// attributes: entities of every width, each value of each object set, saved,
// fetched, changed and rolled back, read back whole, also from an object
// that outlives its context.
TEST_F(AttributeTest, ObjectsOfEveryWidthKeepEachOfTheirValues)
{
    // Width 0 is an entity with no attributes at all; its loops do nothing, yet the object must
    // still be saved, fetched and rolled back like the rest.
    const std::size_t widths[] = { 0, 1, 2, 7, 33 };
    std::vector<EntityDescription> entities;
    auto nameOf = [](std::size_t attribute) { return "a" + std::to_string(attribute); };
    for (std::size_t width : widths) {
        EntityDescription entity("Wide" + std::to_string(width));
        for (std::size_t attribute = 0; attribute < width; ++attribute)
            entity.text(nameOf(attribute));
        entities.push_back(std::move(entity));
    }
    reopen(ObjectModel("SampleModel", entities));
    // Long enough to be kept apart from the value itself.
    auto valueOf = [](std::size_t width, std::size_t attribute, const char* when) {
        return std::string(when) + " value of attribute " + std::to_string(attribute) + " of " + std::to_string(width);
    };
    auto expectValues = [&](const ManagedObject& object, std::size_t width, const char* when) {
        for (std::size_t attribute = 0; attribute < width; ++attribute)
            EXPECT_EQ(object.text(nameOf(attribute)), valueOf(width, attribute, when)) << width << " " << attribute;
        // nameOf(width) is one past the last attribute: with width 2 the names are a0 and a1, so
        // a2 must give nothing.
        EXPECT_EQ(object.value(nameOf(width)), std::nullopt) << width;
    };

    for (std::size_t width : widths) {
        auto object = context->insert("Wide" + std::to_string(width));
        for (std::size_t attribute = 0; attribute < width; ++attribute)
            ASSERT_TRUE(object->setValue(nameOf(attribute), valueOf(width, attribute, "first")));
        expectValues(*object, width, "first");
    }
    ASSERT_FALSE(context->save());

    reopen(ObjectModel("SampleModel", entities));
    // Keeps the fetched objects past their loop, in the same order as `widths`, so one index
    // serves both below.
    std::vector<std::shared_ptr<ManagedObject>> held;
    for (std::size_t width : widths) {
        SCOPED_TRACE(width);
        auto rows = context->fetch(FetchRequest("Wide" + std::to_string(width)));
        ASSERT_TRUE(rows && rows->size() == 1u);
        auto object = rows->front();
        expectValues(*object, width, "first");
        for (std::size_t attribute = 0; attribute < width; ++attribute)
            ASSERT_TRUE(object->setValue(nameOf(attribute), valueOf(width, attribute, "changed")));
        expectValues(*object, width, "changed");
        held.push_back(object);
    }
    // One rollback covers the objects of five entities at once and must restore each value of
    // each.
    context->rollback();
    for (std::size_t index = 0; index < held.size(); ++index)
        expectValues(*held[index], widths[index], "first");
    // The objects now outlive both their context and the store. Their values have to remain
    // readable, so they cannot depend on either.
    context.reset();
    store.reset();
    for (std::size_t index = 0; index < held.size(); ++index) {
        EXPECT_FALSE(held[index]->isInContext());
        expectValues(*held[index], widths[index], "first");
    }
}

TEST_F(AttributeTest, BadModelsAreRefusedWithAnError)
{
    // Each model breaks one rule: a model name with a path in it, a space or quotes in a name, the
    // name "_pk", a repeated attribute, a default of 70000 for a 16-bit integer (at most 32767), a
    // repeated entity, and an index over an attribute that does not exist.
    const ObjectModel badModels[] = {
        ObjectModel("../Escape", { sampleEntity() }),
        ObjectModel("Model", { EntityDescription("Bad Name") }),
        ObjectModel("Model", { EntityDescription("Entity").text("x\"; DROP TABLE y; --") }),
        ObjectModel("Model", { EntityDescription("Entity").text("_pk") }),
        ObjectModel("Model", { EntityDescription("Entity").text("same").integer16("same") }),
        ObjectModel("Model", { EntityDescription("Entity").integer16("small", AttributeOptions().withDefault(70000)) }),
        ObjectModel("Model", { EntityDescription("Twice"), EntityDescription("Twice") }),
        ObjectModel("Model", { EntityDescription("Entity").text("a").index({ "a", "missing" }) }),
    };
    for (const auto& model : badModels) {
        // Refusal means an empty result from opening the store; building the ObjectModel itself
        // does not report the problem.
        auto opened = ObjectStore::openInMemory(model);
        EXPECT_FALSE(opened);
    }
}

} // namespace
} // namespace kit::testing
