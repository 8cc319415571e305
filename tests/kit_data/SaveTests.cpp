#include "DataTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <functional>

namespace kit::testing {
namespace {

class SaveTest : public DataTest {
protected:
    std::shared_ptr<ManagedObject> insertTitled(const std::string& title)
    {
        auto object = context->insert("Sample");
        object->setValue("title", title);
        return object;
    }

    std::vector<std::string> savedTitles()
    {
        // A fresh context reads only what the store holds.
        auto fresh = ObjectContext::make(store);
        auto fetched = fresh->fetch(FetchRequest("Sample").sortedBy("title"));
        EXPECT_TRUE(fetched);
        std::vector<std::string> titles;
        for (const auto& object : *fetched)
            titles.push_back(object->text("title").value_or("<absent>"));
        return titles;
    }
};

TEST_F(SaveTest, HasChangesFollowsInsertsUpdatesDeletesAndSaves)
{
    EXPECT_FALSE(context->hasChanges());
    auto object = insertTitled("a");
    EXPECT_TRUE(context->hasChanges());
    EXPECT_TRUE(object->isInserted());
    ASSERT_FALSE(context->save());
    EXPECT_FALSE(context->hasChanges());
    EXPECT_FALSE(object->isInserted());

    object->setValue("title", "a"); // the same value is no change
    EXPECT_FALSE(context->hasChanges());
    object->setValue("title", "b");
    EXPECT_TRUE(context->hasChanges());
    ASSERT_FALSE(context->save());

    context->deleteObject(object);
    EXPECT_TRUE(object->isDeleted());
    EXPECT_TRUE(fetchAll().empty()); // marked objects leave fetch results at once
    ASSERT_FALSE(context->save());
    EXPECT_FALSE(object->isInContext());
    EXPECT_TRUE(savedTitles().empty());

    // An unsaved insert that is deleted again leaves nothing to save.
    context->deleteObject(insertTitled("c"));
    EXPECT_FALSE(context->hasChanges());
}

TEST_F(SaveTest, FetchingARowTwiceGivesTheSameObjectWithItsUnsavedChanges)
{
    insertTitled("a");
    ASSERT_FALSE(context->save());
    auto first = fetchAll();
    ASSERT_EQ(first.size(), 1u);
    first[0]->setValue("title", "changed");
    auto second = fetchAll();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0], first[0]);
    EXPECT_EQ(second[0]->text("title"), "changed");
}

// The context keeps a changed object for its next save, however the object
// came to stand for its row, even when the caller lets go of it at once; an
// object whose context is gone changes only itself.
TEST_F(SaveTest, AChangedObjectNobodyHoldsIsWrittenByTheNextSave)
{
    struct Case {
        const char* name;
        std::function<std::shared_ptr<ManagedObject>()> saved;
    };
    const Case cases[] = {
        { "a saved insert",
            [this] {
                auto object = insertTitled("a");
                EXPECT_FALSE(context->save());
                return object;
            } },
        { "a fetched row",
            [this] {
                insertTitled("a");
                EXPECT_FALSE(context->save());
                auto rows = fetchAll();
                return rows.size() == 1u ? rows[0] : nullptr;
            } },
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        reopen();
        ASSERT_TRUE(context->batchDelete(FetchRequest("Sample")));
        auto object = testCase.saved();
        ASSERT_TRUE(object);
        ASSERT_TRUE(object->setValue("title", "changed"));
        object.reset();
        EXPECT_TRUE(context->hasChanges());
        ASSERT_FALSE(context->save());
        EXPECT_EQ(savedTitles(), std::vector<std::string> { "changed" });

        auto kept = fetchAll();
        ASSERT_EQ(kept.size(), 1u);
        context.reset();
        EXPECT_FALSE(kept[0]->isInContext());
        EXPECT_TRUE(kept[0]->setValue("title", "after its context"));
        EXPECT_EQ(kept[0]->text("title"), "after its context");
        EXPECT_EQ(savedTitles(), std::vector<std::string> { "changed" });
    }
}

TEST_F(SaveTest, FailedSaveWritesNothingAndTheNextSaveDoesNotWriteIt)
{
    auto kept = insertTitled("kept");
    auto doomed = insertTitled("doomed");
    ASSERT_FALSE(context->save());

    kept->setValue("title", "kept-changed");
    context->deleteObject(doomed);
    auto inserted = insertTitled("inserted");

    context->failNextSave("disk full");
    auto error = context->save();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, "disk full");

    // The store and the context are as they were after the last good save.
    EXPECT_EQ(savedTitles(), (std::vector<std::string> { "doomed", "kept" }));
    EXPECT_FALSE(context->hasChanges());
    EXPECT_EQ(kept->text("title"), "kept");
    EXPECT_FALSE(doomed->isDeleted());
    EXPECT_FALSE(inserted->isInContext());

    // A later save writes only its own change; the failed ones stay gone,
    // even if the caller still holds and touches the dropped object.
    inserted->setValue("title", "touched");
    insertTitled("next");
    ASSERT_FALSE(context->save());
    EXPECT_EQ(savedTitles(), (std::vector<std::string> { "doomed", "kept", "next" }));
}

// A big save writes its new rows many to a statement: every object must
// still stand for its own row, and the rows keep the order of insertion.
TEST_F(SaveTest, EveryObjectOfABigSaveStandsForItsOwnRow)
{
    reopen(ObjectModel("SampleModel", { sampleEntity(), EntityDescription("Other").text("name") }));
    std::vector<std::shared_ptr<ManagedObject>> objects;
    for (int i = 0; i < 75; ++i) { // whole batches, then single rows
        char title[8];
        std::snprintf(title, sizeof title, "t%03d", i);
        objects.push_back(insertTitled(title));
        if (i % 10 == 0)
            context->insert("Other")->setValue("name", std::string(title));
    }
    ASSERT_FALSE(context->save());
    for (std::size_t i = 0; i < objects.size(); ++i)
        objects[i]->setValue("medium", static_cast<std::int64_t>(1000 + i));
    ASSERT_FALSE(context->save());

    // Equal sort keys come in save order.
    auto fresh = ObjectContext::make(store);
    auto rows = fresh->fetch(FetchRequest("Sample").sortedBy("flag"));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), objects.size());
    for (std::size_t i = 0; i < rows->size(); ++i) {
        EXPECT_EQ((*rows)[i]->text("title"), objects[i]->text("title")) << i;
        EXPECT_EQ((*rows)[i]->integer("medium"), static_cast<std::int64_t>(1000 + i)) << i;
    }
    auto others = fresh->count(FetchRequest("Other"));
    ASSERT_TRUE(others);
    EXPECT_EQ(*others, 8u);
}

// The rows of a big save go many to a statement, one statement after
// another: a value left absent in a row is stored absent, whatever the row
// before it in the same or the last statement held there, in every type.
TEST_F(SaveTest, EachRowOfABigSaveKeepsItsOwnValuesAndItsAbsentOnes)
{
    const int rows = 75; // whole batches, then single rows
    auto valueOf = [](int row, std::size_t attribute) -> std::optional<AttributeValue> {
        if ((row + static_cast<int>(attribute)) % 3 == 0)
            return std::nullopt;
        switch (attribute) {
        case 0: return AttributeValue("row " + std::to_string(row));
        case 1: return AttributeValue(row);
        case 2: return AttributeValue(100000 + row);
        case 3: return AttributeValue(std::int64_t(1) << 40 | row);
        case 4: return AttributeValue(row + 0.5);
        case 5: return AttributeValue(row % 2 == 0);
        case 6: return AttributeValue(Date::fromSeconds(1765700000 + row));
        default: return AttributeValue(Bytes { std::uint8_t(row), 7 });
        }
    };
    const auto& attributes = store->model().entity("Sample")->attributes();
    for (int row = 0; row < rows; ++row) {
        auto object = context->insert("Sample");
        for (std::size_t attribute = 0; attribute < attributes.size(); ++attribute)
            ASSERT_TRUE(object->setValue(attributes[attribute].name, valueOf(row, attribute)));
    }
    ASSERT_FALSE(context->save());

    auto fresh = ObjectContext::make(store);
    auto fetched = fresh->fetch(FetchRequest("Sample").sortedBy("updateTime"));
    ASSERT_TRUE(fetched);
    ASSERT_EQ(fetched->size(), static_cast<std::size_t>(rows));
    // Rows without a time sort first, in save order.
    std::vector<int> order;
    for (int row = 0; row < rows; ++row) {
        if (!valueOf(row, 6))
            order.push_back(row);
    }
    for (int row = 0; row < rows; ++row) {
        if (valueOf(row, 6))
            order.push_back(row);
    }
    for (std::size_t index = 0; index < fetched->size(); ++index) {
        for (std::size_t attribute = 0; attribute < attributes.size(); ++attribute)
            EXPECT_EQ((*fetched)[index]->value(attributes[attribute].name), valueOf(order[index], attribute))
                << "row " << order[index] << ", " << attributes[attribute].name;
    }
}

// A save hands its new objects to the registry only when a fetch or a
// delete needs them: the objects a caller still holds must be the ones a
// fetch gives, with their unsaved changes, and a saved delete must leave.
// Enough rows that the leftovers of dropped objects are cleared in between.
TEST_F(SaveTest, SavedInsertsAreTheObjectsLaterFetchesGive)
{
    std::vector<std::shared_ptr<ManagedObject>> held;
    for (int save = 0; save < 3; ++save) {
        for (int i = 0; i < 700; ++i) {
            char title[16];
            std::snprintf(title, sizeof title, "s%d-%03d", save, i);
            auto object = insertTitled(title);
            // Bytes and text are written from the objects' own values.
            object->setValue("payload", Bytes(static_cast<std::size_t>(i % 3), static_cast<std::uint8_t>(i)));
            if (i % 100 == 0)
                held.push_back(object);
        }
        ASSERT_FALSE(context->save());
    }
    held[1]->setValue("title", "changed, unsaved");
    auto heldAmong = [&](const std::vector<std::shared_ptr<ManagedObject>>& fetched) {
        std::size_t found = 0;
        for (const auto& object : fetched)
            found += std::count(held.begin(), held.end(), object);
        return found;
    };
    auto fetched = fetchAll();
    ASSERT_EQ(fetched.size(), 3u * 700u);
    EXPECT_EQ(heldAmong(fetched), held.size()) << "every held object is the one fetched for its row";
    EXPECT_EQ(held[1]->text("title"), "changed, unsaved");

    context->deleteObject(held[2]);
    ASSERT_FALSE(context->save());
    EXPECT_FALSE(held[2]->isInContext());
    fetched = fetchAll();
    ASSERT_EQ(fetched.size(), 3u * 700u - 1u);
    EXPECT_EQ(std::count(fetched.begin(), fetched.end(), held[2]), 0) << "a saved delete is not fetched";
    EXPECT_EQ(heldAmong(fetched), held.size() - 1);

    auto fresh = ObjectContext::make(store);
    auto stored = fresh->fetch(FetchRequest("Sample").where(Predicate::equal("title", "s1-205")));
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), 1u);
    EXPECT_EQ((*stored)[0]->bytes("payload"), Bytes(1, 205));
}

// A big save lets go of the new objects nobody else holds as it writes
// them. Whether it fails or succeeds, the objects a caller kept end in the
// state the save left them in, and the store holds all the rows or none.
TEST_F(SaveTest, ABigSaveOfObjectsNobodyHoldsEndsWholeForTheOnesKept)
{
    auto insertMany = [&](const char* prefix) {
        std::vector<std::shared_ptr<ManagedObject>> kept;
        for (int i = 0; i < 70; ++i) { // two whole batches, then single rows
            auto object = insertTitled(prefix + std::to_string(100 + i));
            if (i % 25 == 0)
                kept.push_back(object);
        }
        return kept;
    };

    auto lost = insertMany("lost-");
    context->failNextSave("disk full");
    ASSERT_TRUE(context->save());
    EXPECT_TRUE(savedTitles().empty());
    EXPECT_FALSE(context->hasChanges());
    for (const auto& object : lost) {
        EXPECT_FALSE(object->isInContext());
        EXPECT_FALSE(object->isInserted());
    }

    auto kept = insertMany("row-");
    ASSERT_FALSE(context->save());
    auto titles = savedTitles();
    ASSERT_EQ(titles.size(), 70u);
    EXPECT_EQ(titles.front(), "row-100");
    EXPECT_EQ(titles.back(), "row-169");
    auto fetched = fetchAll();
    for (const auto& object : kept) {
        EXPECT_TRUE(object->isInContext());
        EXPECT_FALSE(object->isInserted());
        EXPECT_EQ(std::count(fetched.begin(), fetched.end(), object), 1) << "a kept object is the one fetched for its row";
    }
    // A kept object changes as a saved one: its row is updated, not added.
    kept[1]->setValue("title", "row-changed");
    EXPECT_TRUE(context->hasChanges());
    ASSERT_FALSE(context->save());
    titles = savedTitles();
    EXPECT_EQ(titles.size(), 70u);
    EXPECT_EQ(std::count(titles.begin(), titles.end(), "row-125"), 0);
    EXPECT_EQ(titles.back(), "row-changed");
}

// A saved object keeps each value or its absence. Setting what it holds is
// no change; anything else is (a value where there was none, none where
// there was one, an empty value for none), and a rollback brings back every
// value and every absence as saved, while a save writes the change.
TEST_F(SaveTest, OnlyAnotherValueOrAbsenceIsAChangeAndRollbackRestoresEachAsSaved)
{
    const std::vector<std::pair<std::string, std::optional<AttributeValue>>> saved = {
        { "title", AttributeValue("kept") }, { "small", std::nullopt }, { "medium", AttributeValue(7) },
        { "large", std::nullopt }, { "ratio", AttributeValue(0.5) }, { "flag", AttributeValue(false) },
        { "updateTime", AttributeValue(Date::fromSeconds(100)) }, { "payload", AttributeValue(Bytes {}) },
    };
    auto object = context->insert("Sample");
    for (const auto& [name, value] : saved)
        ASSERT_TRUE(object->setValue(name, value));
    ASSERT_FALSE(context->save());

    const struct {
        std::string attribute;
        std::optional<AttributeValue> value;
        bool change;
    } cases[] = {
        { "title", AttributeValue("kept"), false },
        { "small", std::nullopt, false },
        { "medium", AttributeValue(7), false },
        { "ratio", AttributeValue(0.5), false },
        { "flag", AttributeValue(false), false },
        { "updateTime", AttributeValue(Date::fromSeconds(100)), false },
        { "payload", AttributeValue(Bytes {}), false },
        { "title", std::nullopt, true },
        { "small", AttributeValue(0), true },
        { "large", AttributeValue(0), true },
        { "flag", AttributeValue(true), true },
        { "payload", std::nullopt, true },
        { "medium", std::nullopt, true },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.attribute);
        ASSERT_TRUE(object->setValue(row.attribute, row.value));
        EXPECT_EQ(context->hasChanges(), row.change);
        EXPECT_EQ(object->value(row.attribute), row.value);
        context->rollback();
        for (const auto& [name, value] : saved)
            EXPECT_EQ(object->value(name), value) << "after the rollback: " << name;
        if (!row.change)
            continue;
        ASSERT_TRUE(object->setValue(row.attribute, row.value));
        ASSERT_FALSE(context->save());
        auto stored = ObjectContext::make(store)->fetch(FetchRequest("Sample"));
        ASSERT_TRUE(stored);
        ASSERT_EQ(stored->size(), 1u);
        EXPECT_EQ((*stored)[0]->value(row.attribute), row.value) << "stored";
        // Back as saved for the next row.
        auto before = std::find_if(saved.begin(), saved.end(), [&](const auto& entry) { return entry.first == row.attribute; });
        ASSERT_TRUE(object->setValue(row.attribute, before->second));
        ASSERT_FALSE(context->save());
    }
}

TEST_F(SaveTest, RollbackDropsPendingChanges)
{
    auto object = insertTitled("saved");
    ASSERT_FALSE(context->save());
    object->setValue("title", "changed");
    auto fresh = insertTitled("fresh");
    context->rollback();
    EXPECT_FALSE(context->hasChanges());
    EXPECT_EQ(object->text("title"), "saved");
    EXPECT_FALSE(fresh->isInContext());
    ASSERT_FALSE(context->save());
    EXPECT_EQ(savedTitles(), std::vector<std::string> { "saved" });
}

TEST_F(SaveTest, InjectedFetchFailureHitsOnlyTheNextFetchOrCount)
{
    insertTitled("a");
    ASSERT_FALSE(context->save());

    context->failNextFetch("broken");
    auto fetched = context->fetch(FetchRequest("Sample"));
    ASSERT_FALSE(fetched);
    EXPECT_EQ(fetched.error().message, "broken");
    EXPECT_EQ(fetchAll().size(), 1u);

    context->failNextFetch();
    EXPECT_FALSE(context->count(FetchRequest("Sample")));
    EXPECT_EQ(countAll(), 1u);

    // A save with nothing to write still reports an injected failure.
    context->failNextSave();
    EXPECT_TRUE(context->save());
    EXPECT_FALSE(context->save());
}

TEST_F(SaveTest, BatchDeleteRemovesMatchingRowsInTheStoreAtOnce)
{
    for (const char* title : { "x", "x", "y", "x'--" })
        insertTitled(title);
    ASSERT_FALSE(context->save());
    auto fetched = fetchAll(Predicate::equal("title", "x"));
    ASSERT_EQ(fetched.size(), 2u);

    context->failNextBatchDelete();
    EXPECT_FALSE(context->batchDelete(FetchRequest("Sample").where(Predicate::equal("title", "x"))));
    EXPECT_EQ(countAll(), 4u);

    auto deleted = context->batchDelete(FetchRequest("Sample").where(Predicate::equal("title", "x")));
    ASSERT_TRUE(deleted);
    EXPECT_EQ(*deleted, 2u);
    EXPECT_FALSE(context->hasChanges());
    EXPECT_EQ(savedTitles(), (std::vector<std::string> { "x'--", "y" }));
    // Objects fetched before keep their values; they are not refreshed.
    EXPECT_EQ(fetched[0]->text("title"), "x");

    // Changing such an object can no longer be saved, and says so.
    fetched[0]->setValue("title", "revived");
    EXPECT_TRUE(context->save());
    EXPECT_EQ(savedTitles(), (std::vector<std::string> { "x'--", "y" }));

    EXPECT_EQ(*context->batchDelete(FetchRequest("Sample")), 2u);
    EXPECT_EQ(countAll(), 0u);

    // New rows never take the ids of deleted ones, so a stale object cannot
    // overwrite them.
    insertTitled("new");
    ASSERT_FALSE(context->save());
    fetched[0]->setValue("title", "stale");
    EXPECT_TRUE(context->save());
    EXPECT_EQ(savedTitles(), std::vector<std::string> { "new" });
}

} // namespace
} // namespace kit::testing
