// The local backend: sample data overlaid by a writable copy that survives
// restarts, with the same answers and observers as the remote database.
#include "kit/base/AppPaths.h"
#include "kit/base/Bundle.h"
#include "kit/cloud/Database.h"
#include "kit/testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using kit::DataSnapshot;
using kit::DatabaseError;
using kit::DataEventType;
using kit::Json;

class LocalDatabase : public kit::testing::AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The sample has to be on disk before restart() configures the database with its path. Its
        // video keys are written out of order, so ordered answers can't come from the order in the
        // file.
        sample = home / "sample.json";
        kit::writeFileAtomically(sample, R"({"videos":{"2":{"t":"b"},"1":{"t":"a"},"10":{"t":"j"}},"settings":{"theme":"dark"}})");
        restart();
    }
    void TearDown() override
    {
        AppTest::TearDown();
    }
    void restart()
    {
        // Discards the running database and opens a new one on the same two paths, so whatever a
        // test reads afterwards came from the files.
        kit::Database::reset();
        kit::DatabaseOptions options;
        options.sampleData = sample;
        options.writableCopy = kit::AppPaths::library() / "Database" / "database.json";
        kit::Database::configure(options);
    }
    kit::DatabaseReference root() { return kit::Database::database().reference(); }
    Json read(const kit::DatabaseQuery& query)
    {
        // The answer comes on a later run loop turn, which runFor(0) provides. If none came, the
        // expectation fails and the text "no answer" is returned, so the caller's comparison fails
        // too instead of reading an empty optional.
        std::optional<Json> value;
        query.observeSingleEvent(DataEventType::value, [&](const DataSnapshot& s) { value = s.value(); });
        runFor(0);
        EXPECT_TRUE(value);
        return value.value_or(Json("no answer"));
    }
    std::optional<DatabaseError> write(const std::function<void(kit::DatabaseReference::WriteCompletion)>& action)
    {
        // The action receives the completion and must pass it to one write. An empty result means
        // success, which is why callers wrap this in EXPECT_FALSE. The completion refers to these
        // locals, so it has to run before this method returns.
        bool done = false;
        std::optional<DatabaseError> result;
        action([&](const std::optional<DatabaseError>& error) { result = error; done = true; });
        runFor(0);
        EXPECT_TRUE(done);
        return result;
    }

    std::filesystem::path sample;
};

TEST_F(LocalDatabase, ReadsSampleDataWithQueries)
{
    EXPECT_TRUE(kit::Database::database().isLocal());
    EXPECT_EQ(read(root().child("settings/theme")), "dark");
    // Limits count from either end of the ordered keys 1, 2, 10: the last two are 2 and 10, and
    // the first is 1.
    EXPECT_EQ(read(root().child("videos").queryLimitedToLast(2)), (Json { { "2", { { "t", "b" } } }, { "10", { { "t", "j" } } } }));
    EXPECT_EQ(read(root().child("videos").queryLimitedToFirst(1)), (Json { { "1", { { "t", "a" } } } }));
    EXPECT_TRUE(read(root().child("missing")).is_null());
}

TEST_F(LocalDatabase, KeepsWritesAcrossRestartsWithoutTouchingTheSample)
{
    EXPECT_FALSE(write([&](auto done) { root().child("settings/theme").setValue("light", std::move(done)); }));
    // The key "3/t" is a path below videos, so the update creates video 3 with t set to "c" and
    // leaves the other videos alone.
    EXPECT_FALSE(write([&](auto done) { root().child("videos").updateChildValues(Json { { "3/t", "c" } }, std::move(done)); }));
    // The sample still contains video 1, so the removal itself has to be remembered. Otherwise the
    // video would come back after the restart.
    EXPECT_FALSE(write([&](auto done) { root().child("videos/1").removeValue(std::move(done)); }));
    std::vector<std::string> autoKeys;
    for (int index = 0; index < 3; ++index) {
        auto child = root().child("activity").childByAutoId();
        // The key is known before anything is written, so it can be noted here and compared after
        // the restart.
        autoKeys.push_back(child.key());
        EXPECT_FALSE(write([&](auto done) { child.setValue(Json { { "n", index } }, std::move(done)); }));
        // Puts each key at a different clock time.
        clock->advance(1);
    }

    restart();
    EXPECT_EQ(read(root().child("settings/theme")), "light");
    EXPECT_EQ(read(root().child("videos")), (Json { { "2", { { "t", "b" } } }, { "3", { { "t", "c" } } }, { "10", { { "t", "j" } } } }));
    // Auto-id children come back in the order they were made.
    std::vector<std::string> order;
    root().child("activity").observeSingleEvent(DataEventType::value, [&](const DataSnapshot& s) {
        for (const auto& child : s.children())
            order.push_back(child.key());
    });
    runFor(0);
    EXPECT_EQ(order, autoKeys);
    // The changed theme went to the writable copy, so the word must not occur in the sample file.
    EXPECT_EQ(kit::readFile(sample)->find("light"), std::string::npos);
}

TEST_F(LocalDatabase, ObserversHearTheirValueAndLaterChangesOnly)
{
    std::vector<Json> videos;
    // Keys that are whole numbers are ordered by value, so 10 is the last one. Ordered as text, 2
    // would be last.
    auto observation = root().child("videos").queryLimitedToLast(1).observe(DataEventType::value,
        [&](const DataSnapshot& s) { videos.push_back(s.value()); });
    EXPECT_TRUE(videos.empty()); // answers come on a later turn
    runFor(0);
    ASSERT_EQ(videos.size(), 1u);
    EXPECT_EQ(videos[0], (Json { { "10", { { "t", "j" } } } }));

    // A change outside videos must not wake this observer, so the count stays at 1.
    write([&](auto done) { root().child("settings/theme").setValue("light", std::move(done)); });
    EXPECT_EQ(videos.size(), 1u);
    // 11 comes after 10 and takes its place in the one-entry window, which changes the observer's
    // answer.
    write([&](auto done) { root().child("videos/11").setValue(Json { { "t", "k" } }, std::move(done)); });
    ASSERT_EQ(videos.size(), 2u);
    EXPECT_EQ(videos[1], (Json { { "11", { { "t", "k" } } } }));
    // The update is made at the root but its path reaches into videos, so the observer has to hear
    // it as well.
    write([&](auto done) { root().updateChildValues(Json { { "videos/12/t", "l" } }, std::move(done)); });
    ASSERT_EQ(videos.size(), 3u);

    // Observation ends after the write is issued but before the run loop turns, so a notification
    // still on its way must be dropped.
    root().child("videos/13").setValue(1);
    observation.remove();
    runFor(0);
    EXPECT_EQ(videos.size(), 3u);
}

TEST_F(LocalDatabase, ABrokenCopyIsSetAsideAndTheSampleUsed)
{
    auto copy = kit::AppPaths::library() / "Database" / "database.json";
    // The folder may not exist yet, since nothing in this test has written to the database.
    std::filesystem::create_directories(copy.parent_path());
    kit::writeFileAtomically(copy, "{ not json");
    restart();
    EXPECT_EQ(read(root().child("settings/theme")), "dark");
    auto aside = copy;
    // Appends to the whole name, giving database.json.broken. The unreadable text must be kept
    // there unchanged.
    aside += ".broken";
    EXPECT_EQ(kit::readFile(aside), "{ not json");
}

TEST_F(LocalDatabase, ConfigurationChoosesTheBackend)
{
    // The folder needn't exist, because these checks only compare the paths that are put together.
    std::filesystem::path resources = "/bundle";
    auto local = kit::Database::optionsFrom(Json::object(), resources);
    EXPECT_TRUE(local.databaseUrl.empty());
    EXPECT_EQ(local.sampleData, resources / "SampleData" / "database.json");
    // A "file:" address is taken relative to the resources folder and replaces the default sample
    // path.
    EXPECT_EQ(kit::Database::optionsFrom(Json { { "DATABASE_URL", "file:Other/db.json" } }, resources).sampleData, resources / "Other" / "db.json");
    // An unsupported scheme leaves the address empty, just as a configuration without one does.
    EXPECT_TRUE(kit::Database::optionsFrom(Json { { "DATABASE_URL", "ftp://host" } }, resources).databaseUrl.empty());

    setenv("KICKMORA_TEST_DB_TOKEN", "token-value", 1);
    auto remote = kit::Database::optionsFrom(
        Json { { "DATABASE_URL", "https://db.example" }, { "DATABASE_TOKEN_VARIABLE", "KICKMORA_TEST_DB_TOKEN" } }, resources);
    // Unset before the checks, so authToken must already hold the value. The configuration names
    // the variable and doesn't contain the token itself.
    unsetenv("KICKMORA_TEST_DB_TOKEN");
    EXPECT_EQ(remote.databaseUrl, "https://db.example");
    EXPECT_EQ(remote.authToken, "token-value");

    // The bundle's own configuration selects the local sample, which exists.
    auto bundled = kit::Database::optionsFromBundle();
    EXPECT_TRUE(bundled.databaseUrl.empty());
    EXPECT_TRUE(std::filesystem::exists(bundled.sampleData));
}

} // namespace
