#include "DataTestSupport.h"

#include "kit/base/AppPaths.h"

#include <sqlite3.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace kit::testing {
namespace {

class StoreFileTest : public DataTest {
protected:
    std::vector<std::string> titles(const std::string& entity = "Sample", const std::string& key = "title")
    {
        auto fetched = context->fetch(FetchRequest(entity).sortedBy(key));
        EXPECT_TRUE(fetched) << fetched.error().message;
        std::vector<std::string> result;
        for (const auto& object : fetched ? *fetched : std::vector<std::shared_ptr<ManagedObject>> {})
            result.push_back(object->text(key).value_or("<absent>"));
        return result;
    }

    void insertTitled(ObjectContext& into, const std::string& title)
    {
        into.insert("Sample")->setValue("title", title);
    }
};

TEST_F(StoreFileTest, StoreLivesInTheLibraryFolder)
{
    EXPECT_EQ(store->path(), AppPaths::library() / "SampleModel.sqlite");
    insertTitled(*context, "a");
    ASSERT_FALSE(context->save());
    EXPECT_TRUE(std::filesystem::exists(store->path().string() + "-wal"));
}

TEST_F(StoreFileTest, AKillInTheMiddleOfASaveKeepsTheLastSavedState)
{
    insertTitled(*context, "before-1");
    insertTitled(*context, "before-2");
    ASSERT_FALSE(context->save());
    auto path = store->path();
    // The child opens its own connection; none may cross the fork.
    context.reset();
    store.reset();

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto opened = ObjectStore::open(sampleModel());
        if (!opened)
            _exit(2);
        auto childContext = ObjectContext::make(*opened);
        insertTitled(*childContext, "saved-by-child");
        if (childContext->save())
            _exit(3);

        // A save big enough that its pages spill into the log before the
        // commit, together with an update and a delete of saved rows.
        auto saved = childContext->fetch(FetchRequest("Sample").sortedBy("title"));
        if (!saved || saved->size() != 3)
            _exit(4);
        (*saved)[0]->setValue("title", "changed-in-killed-save");
        childContext->deleteObject((*saved)[1]);
        for (int index = 0; index < 5000; ++index) {
            auto object = childContext->insert("Sample");
            object->setValue("title", "lost-" + std::to_string(index));
            object->setValue("payload", Bytes(1024, static_cast<std::uint8_t>(index)));
        }
        childContext->runBeforeNextCommit([] { kill(getpid(), SIGKILL); });
        childContext->save();
        _exit(5);
    }

    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    // The killed save really had written pages to the log.
    EXPECT_GT(std::filesystem::file_size(path.string() + "-wal"), 1024u * 1024u);

    reopen();
    EXPECT_EQ(titles(), (std::vector<std::string> { "before-1", "before-2", "saved-by-child" }));
    insertTitled(*context, "after");
    ASSERT_FALSE(context->save());
    EXPECT_EQ(countAll(), 4u);
}

TEST_F(StoreFileTest, AddingAttributesKeepsOldRows)
{
    reopen(ObjectModel("SampleModel", { EntityDescription("Track").text("name") }));
    for (const char* name : { "first", "second" })
        context->insert("Track")->setValue("name", name);
    ASSERT_FALSE(context->save());

    auto upgraded = ObjectModel("SampleModel", {
        EntityDescription("Track")
            .text("name")
            .integer32("plays", AttributeOptions().required().withDefault(0).withIndex())
            .text("note")
            .date("added", AttributeOptions().withDefault(Date::fromSeconds(42)))
            .index({ "name", "plays" }),
        sampleEntity(),
    });
    reopen(upgraded);

    auto fetched = context->fetch(FetchRequest("Track").sortedBy("name"));
    ASSERT_TRUE(fetched);
    ASSERT_EQ(fetched->size(), 2u);
    for (const auto& object : *fetched) {
        EXPECT_EQ(object->integer("plays"), 0);
        EXPECT_EQ(object->text("note"), std::nullopt);
        EXPECT_EQ(object->date("added"), Date::fromSeconds(42));
    }
    EXPECT_EQ((*fetched)[0]->text("name"), "first");
    (*fetched)[1]->setValue("plays", 3);
    ASSERT_FALSE(context->save());
    EXPECT_EQ(*context->count(FetchRequest("Track").where(Predicate::greater("plays", 0))), 1u);

    {
        sqlite3_stmt* statement = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(store->database(), "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name IN ('Track.plays', 'Track.name.plays')", -1, &statement, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(statement, 0), 2);
        sqlite3_finalize(statement);
    }

    // A required attribute without a default cannot be added to rows that
    // exist; the store is refused and left as it was.
    context.reset();
    store.reset();
    auto refused = ObjectStore::open(ObjectModel("SampleModel", { EntityDescription("Track").text("name").text("must", AttributeOptions().required()) }));
    EXPECT_FALSE(refused);
    reopen(upgraded);
    EXPECT_EQ(titles("Track", "name"), (std::vector<std::string> { "first", "second" }));
}

TEST_F(StoreFileTest, ABrokenStoreFileIsReportedAndLeftAlone)
{
    auto path = store->path();
    context.reset();
    store.reset();
    std::filesystem::remove(path.string() + "-wal");
    std::filesystem::remove(path.string() + "-shm");
    const std::string garbage(8192, 'x');
    ASSERT_TRUE(writeFileAtomically(path, garbage));

    auto opened = ObjectStore::open(sampleModel());
    ASSERT_FALSE(opened);
    EXPECT_NE(opened.error().message.find("SampleModel.sqlite"), std::string::npos);
    EXPECT_EQ(readFile(path), garbage);
}

TEST_F(StoreFileTest, InMemoryStoresAreSeparateAndLeaveNoFile)
{
    auto first = ObjectStore::openInMemory(sampleModel());
    auto second = ObjectStore::openInMemory(sampleModel());
    ASSERT_TRUE(first && second);
    auto firstContext = ObjectContext::make(*first);
    insertTitled(*firstContext, "memory");
    ASSERT_FALSE(firstContext->save());
    EXPECT_EQ(*firstContext->count(FetchRequest("Sample")), 1u);
    EXPECT_EQ(*ObjectContext::make(*second)->count(FetchRequest("Sample")), 0u);
    EXPECT_TRUE((*first)->path().empty());
}

} // namespace
} // namespace kit::testing

namespace kit::testing {
namespace {

// Fetches and counts run on statements the store keeps compiled: asked again
// with other values (a failed run between) they give the new rows, and once
// done they hold no read of the file open, so another connection can still
// fold the whole log back into it.
TEST_F(StoreFileTest, KeptStatementsGiveNewRowsAndHoldNoReadOpen)
{
    for (const char* title : { "a", "b", "b", "c" })
        insertTitled(*context, title);
    ASSERT_FALSE(context->save());
    auto titled = [&](const std::string& title) { return countAll(Predicate::equal("title", title)); };
    EXPECT_EQ(titled("b"), 2u);
    EXPECT_EQ(titled("a"), 1u);
    EXPECT_EQ(fetchAll(Predicate::equal("title", "c")).size(), 1u);
    context->failNextFetch();
    EXPECT_FALSE(context->fetch(FetchRequest("Sample").where(Predicate::equal("title", "a"))));
    EXPECT_EQ(fetchAll(Predicate::equal("title", "b")).size(), 2u);
    EXPECT_EQ(titled("z"), 0u);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(store->path().c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    int logFrames = -1, folded = -1;
    EXPECT_EQ(sqlite3_wal_checkpoint_v2(other, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &folded), SQLITE_OK)
        << sqlite3_errmsg(other);
    sqlite3_close_v2(other);
}

// A save of many rows gives back the page cache its writing filled, so the
// store holds little memory after it and later reads walk a small cache; a
// smaller save keeps its pages. Every row is read back either way.
TEST_F(StoreFileTest, ASaveOfManyRowsGivesBackThePageCacheItFilled)
{
    struct Case {
        int rows;
        bool givenBack;
    };
    for (const auto& [rows, givenBack] : { Case { 999, false }, Case { 1000, true }, Case { 3000, true } }) {
        SCOPED_TRACE(rows);
        ASSERT_TRUE(context->batchDelete(FetchRequest("Sample")));
        for (int i = 0; i < rows; ++i)
            insertTitled(*context, "a title long enough to fill pages quickly, number " + std::to_string(i));
        ASSERT_FALSE(context->save());
        int cacheBytes = 0, highest = 0;
        ASSERT_EQ(sqlite3_db_status(store->database(), SQLITE_DBSTATUS_CACHE_USED, &cacheBytes, &highest, 0), SQLITE_OK);
        if (givenBack)
            EXPECT_LT(cacheBytes, 64 * 1024);
        else
            EXPECT_GT(cacheBytes, 64 * 1024);
        EXPECT_EQ(countAll(), static_cast<std::size_t>(rows));
        auto last = fetchAll(Predicate::equal("title", "a title long enough to fill pages quickly, number " + std::to_string(rows - 1)));
        EXPECT_EQ(last.size(), 1u);
    }
}

} // namespace
} // namespace kit::testing
