// The database client against a loopback server speaking the REST and
// event-stream protocol.
#include "kit/cloud/Database.h"
#include "kit/cloud/RestBackend.h"
#include "kit/testing/TestEnvironment.h"
#include "kit/testing/cloud/FakeDatabaseServer.h"

#include <gtest/gtest.h>

namespace {

using kit::DataSnapshot;
using kit::DatabaseError;
using kit::DataEventType;
using kit::Json;
using kit::testing::FakeDatabaseServer;

std::vector<std::string> keysOf(const DataSnapshot& snapshot)
{
    std::vector<std::string> keys;
    for (const auto& child : snapshot.children())
        keys.push_back(child.key());
    return keys;
}

// Gives each test its own loopback server and points the shared Database at it. Answers come
// through the run loop, so the helpers start an operation and then run the loop until its callback
// has fired.
class RestDatabase : public kit::testing::AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The keys of "news" are out of order and mix numbers with text, so an ordered result
        // shows that sorting took place.
        server = std::make_unique<FakeDatabaseServer>(Json {
            { "news", { { "3", "c" }, { "1", "a" }, { "10", "j" }, { "2", "b" }, { "x", "text" } } },
            { "scores", { { "home", 0 }, { "away", 0 } } },
        });
        configure(std::nullopt);
    }
    void TearDown() override
    {
        // The client goes before the server. The other way round, an open stream would lose its
        // server while the client still lived and could begin to reconnect.
        kit::Database::reset();
        server.reset();
        AppTest::TearDown();
    }
    void configure(std::optional<std::string> token)
    {
        kit::DatabaseOptions options;
        // The extra slash checks that joining does not double it: a read of "news" must still ask
        // for "/news.json".
        options.databaseUrl = server->url() + "/";
        options.authToken = std::move(token);
        kit::Database::configure(options);
    }
    // Looked up anew on each call, so a reference taken after configure() belongs to the new
    // configuration.
    kit::DatabaseReference root() { return kit::Database::database().reference(); }

    // Gives the snapshot, or nullopt when the read failed, with the reason in `error` if the
    // caller passed one. A node that isn't there is no failure: it comes back as a snapshot whose
    // exists() is false.
    std::optional<DataSnapshot> readOnce(const kit::DatabaseQuery& query, std::optional<DatabaseError>* error = nullptr)
    {
        std::optional<DataSnapshot> snapshot;
        // Kept apart from `snapshot` because an error has to end the wait as well.
        bool answered = false;
        query.observeSingleEvent(
            DataEventType::value, [&](const DataSnapshot& s) { snapshot = s; answered = true; },
            [&](const DatabaseError& e) { if (error) *error = e; answered = true; });
        EXPECT_TRUE(runUntilDone([&] { return answered; }));
        return snapshot;
    }
    // Hands `write` a completion to pass on and waits for it. The result is the error, so nullopt
    // means success and callers expect false.
    std::optional<DatabaseError> writeAndWait(const std::function<void(kit::DatabaseReference::WriteCompletion)>& write)
    {
        // `result` cannot tell a finished write from a pending one, as it is empty both before the
        // answer and after a success.
        bool done = false;
        std::optional<DatabaseError> result;
        write([&](const std::optional<DatabaseError>& error) { result = error; done = true; });
        EXPECT_TRUE(runUntilDone([&] { return done; }));
        return result;
    }

    // Makes a change on the server while a second observer watches `path`,
    // and returns once that observer has seen `expected`: by then the same
    // change has reached every other stream as far as the client lets it.
    void changeAndSettle(const std::function<void()>& change, const std::string& path, const Json& expected)
    {
        // `expected` has to differ from the value already stored. Otherwise the sentinel's first
        // snapshot would satisfy the second wait before the change had arrived.
        std::optional<Json> seen;
        auto sentinel = root().child(path).observe(DataEventType::value, [&](const DataSnapshot& s) { seen = s.value(); });
        // The first value shows that the sentinel is connected before the change is made. An
        // ASSERT here returns from this helper only; the calling test carries on.
        ASSERT_TRUE(runUntilDone([&] { return seen.has_value(); }));
        change();
        ASSERT_TRUE(runUntilDone([&] { return seen == expected; }));
        // One more turn of the loop, with no time added, for callbacks queued behind the
        // sentinel's.
        runFor(0);
    }

    // Held by pointer so that a test can take the server away while the client lives; TearDown's
    // reset of an empty pointer then does nothing.
    std::unique_ptr<FakeDatabaseServer> server;
};

TEST_F(RestDatabase, SingleReadGivesOrderedChildren)
{
    auto snapshot = readOnce(root().child("news"));
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->key(), "news");
    // 10 comes after 3 because integer-like keys compare as numbers; compared as text it would
    // follow 1.
    EXPECT_EQ(keysOf(*snapshot), (std::vector<std::string> { "1", "2", "3", "10", "x" }));
    ASSERT_EQ(server->requests().size(), 1u);
    EXPECT_EQ(server->requests()[0].method, "GET");
    EXPECT_EQ(server->requests()[0].path, "/news.json");

    auto missing = readOnce(root().child("nothing/here"));
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->exists());
}

TEST_F(RestDatabase, LastNAndFirstNAskTheServerWithOrderByKey)
{
    // No order is asked for here, yet the first request below must carry orderBy just like the
    // second, which asks for it.
    auto last = readOnce(root().child("news").queryLimitedToLast(2));
    ASSERT_TRUE(last);
    EXPECT_EQ(keysOf(*last), (std::vector<std::string> { "10", "x" }));
    auto first = readOnce(root().child("news").queryOrderedByKey().queryLimitedToFirst(3));
    ASSERT_TRUE(first);
    EXPECT_EQ(keysOf(*first), (std::vector<std::string> { "1", "2", "3" }));

    auto requests = server->requests();
    ASSERT_EQ(requests.size(), 2u);
    // The quotes around $key are part of the value sent. Comparing the whole map also shows that
    // no auth parameter is added when no token is set.
    EXPECT_EQ(requests[0].parameters, (std::map<std::string, std::string> { { "orderBy", "\"$key\"" }, { "limitToLast", "2" } }));
    EXPECT_EQ(requests[1].parameters, (std::map<std::string, std::string> { { "orderBy", "\"$key\"" }, { "limitToFirst", "3" } }));
}

TEST_F(RestDatabase, StreamPutThenPatchUpdateAContinuousObserver)
{
    std::vector<Json> values;
    // The handle must stay in scope for the whole test, since destroying it removes the observer.
    auto observation = root().child("scores").observe(DataEventType::value, [&](const DataSnapshot& s) { values.push_back(s.value()); });
    ASSERT_TRUE(runUntilDone([&] { return values.size() == 1; }));
    EXPECT_EQ(values[0], (Json { { "home", 0 }, { "away", 0 } }));
    EXPECT_TRUE(server->requests().back().eventStream);

    // The server changes one child, but the observer is given the whole node again with that
    // change merged in.
    server->put("scores/home", 1);
    ASSERT_TRUE(runUntilDone([&] { return values.size() == 2; }));
    EXPECT_EQ(values[1], (Json { { "home", 1 }, { "away", 0 } }));

    // A keep-alive passed on as a value would become values[2] and fail the comparison below.
    server->sendKeepAlive();
    // A patch replaces the children it names and leaves the others, so home stays 1.
    server->patch("scores", Json { { "away", 2 }, { "minute", 61 } });
    ASSERT_TRUE(runUntilDone([&] { return values.size() == 3; }));
    EXPECT_EQ(values[2], (Json { { "home", 1 }, { "away", 2 }, { "minute", 61 } }));

    // A change elsewhere in the tree is not this observer's business.
    server->put("news/4", "d");
    // Deleting the watched node gives a null value and does not end the observation. Coming right
    // after the unrelated write, it also shows a stray callback, which would take the place of
    // values[3].
    server->put("scores", nullptr);
    ASSERT_TRUE(runUntilDone([&] { return values.size() == 4; }));
    EXPECT_TRUE(values[3].is_null());
}

TEST_F(RestDatabase, CancelAndAuthRevokedReachTheErrorCallbackOnce)
{
    // Both rounds share a server, so the second starts with home at 5, left by the first. The
    // observer of a round goes away with its handle at the end of the loop body.
    for (bool revoke : { false, true }) {
        int values = 0;
        std::vector<DatabaseError> errors;
        auto observation = root().child("scores").observe(
            DataEventType::value, [&](const DataSnapshot&) { ++values; }, [&](const DatabaseError& e) { errors.push_back(e); });
        ASSERT_TRUE(runUntilDone([&] { return values == 1; }));
        if (revoke)
            server->sendAuthRevoked();
        else
            server->sendCancel();
        ASSERT_TRUE(runUntilDone([&] { return !errors.empty(); }));
        // A cancel sent by the server is reported as permissionDenied and a revoked login as
        // authRevoked, so the caller can tell them apart.
        EXPECT_EQ(errors[0].code, revoke ? DatabaseError::Code::authRevoked : DatabaseError::Code::permissionDenied);
        // The sentinel proves that the server still sends changes, while the ended observer must
        // stay at one value and one error. Writing 5 and then 6 makes each round's value differ
        // from the stored one.
        changeAndSettle([&] { server->put("scores/home", revoke ? 6 : 5); }, "scores/home", revoke ? 6 : 5);
        EXPECT_EQ(values, 1);
        EXPECT_EQ(errors.size(), 1u);
    }
}

TEST_F(RestDatabase, ARemovedObserverGetsNothingMore)
{
    int calls = 0;
    auto observation = root().child("scores").observe(DataEventType::value, [&](const DataSnapshot&) { ++calls; });
    ASSERT_TRUE(runUntilDone([&] { return calls == 1; }));
    server->put("scores/home", 3);
    // The change is on its way; removing now must still silence it.
    observation.remove();
    // By the time the sentinel sees 4, the earlier 3 has been sent as well. A count still at 1
    // therefore shows that both were held back.
    changeAndSettle([&] { server->put("scores/home", 4); }, "scores/home", 4);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(observation.isActive());

    {
        int scoped = 0;
        auto temporary = root().child("scores").observe(DataEventType::value, [&](const DataSnapshot&) { ++scoped; });
        ASSERT_TRUE(runUntilDone([&] { return scoped == 1; }));
    } // the handle going away removes the observer; a late call would touch a dead variable
    changeAndSettle([&] { server->put("scores/home", 5); }, "scores/home", 5);
}

TEST_F(RestDatabase, ADroppedStreamReconnectsAfterAPause)
{
    std::vector<Json> values;
    auto observation = root().child("scores").observe(DataEventType::value, [&](const DataSnapshot& s) { values.push_back(s.value()); });
    ASSERT_TRUE(runUntilDone([&] { return values.size() == 1; }));
    // With the streams closed, no event can carry the 7. It has to come from the full value that a
    // new stream starts with.
    server->closeStreams();
    server->put("scores/home", 7); // made while no stream is open
    // The pause is measured on the run loop's clock, so the test moves it.
    ASSERT_TRUE(runUntilDone([&] {
        runFor(kit::RestBackend::reconnectDelay);
        return values.size() == 2;
    }));
    // One stream before the drop and one after: moving the clock repeatedly must not open several
    // at once.
    EXPECT_EQ(server->streamsOpened(), 2u);
    EXPECT_EQ(values[1], (Json { { "home", 7 }, { "away", 0 } }));
}

TEST_F(RestDatabase, HostilePathsAreRefusedBeforeAnyRequest)
{
    for (const char* hostile : { "news/../secrets", "a/.b", "x$y", "x#y", "list[0]", "a//b", "new\nline", "" }) {
        // Building a bad reference does not fail by itself. The reference remembers that it is
        // invalid, and each operation on it then reports the error through its own callback.
        auto reference = root().child("apps").child(hostile);
        EXPECT_FALSE(reference.isValid()) << hostile;

        std::optional<DatabaseError> readError;
        // The limit is added to an invalid reference, so the query made from it has to carry the
        // invalid state along.
        EXPECT_FALSE(readOnce(reference.queryLimitedToLast(1), &readError));
        ASSERT_TRUE(readError) << hostile;
        EXPECT_EQ(readError->code, DatabaseError::Code::invalidPath);

        std::optional<DatabaseError> observeError;
        auto observation = reference.observe(DataEventType::value, [](const DataSnapshot&) { FAIL(); },
            [&](const DatabaseError& e) { observeError = e; });
        ASSERT_TRUE(runUntilDone([&] { return observeError.has_value(); }));

        // Adding a generated key, valid in itself, must not make the path valid again.
        auto writeError = writeAndWait([&](auto done) { reference.childByAutoId().setValue(Json { { "a", 1 } }, std::move(done)); });
        ASSERT_TRUE(writeError);
        EXPECT_EQ(writeError->code, DatabaseError::Code::invalidPath);
    }
    // Here the path is good and a key inside the value is not, hence invalidValue instead of
    // invalidPath.
    auto badKey = writeAndWait([&](auto done) { root().child("news").setValue(Json { { "a.b", 1 } }, std::move(done)); });
    ASSERT_TRUE(badKey);
    EXPECT_EQ(badKey->code, DatabaseError::Code::invalidValue);
    // Keys of an update are paths, so "news/#1" is checked segment by segment and "#1" fails.
    auto badUpdate = writeAndWait([&](auto done) { root().updateChildValues(Json { { "news/#1", 1 } }, std::move(done)); });
    ASSERT_TRUE(badUpdate);
    // Checked once at the end, this covers the reads, observers and writes of the whole test: each
    // was answered without asking the server.
    EXPECT_TRUE(server->requests().empty());
}

TEST_F(RestDatabase, WritesReachTheServer)
{
    EXPECT_FALSE(writeAndWait([&](auto done) { root().child("scores/home").setValue(2, std::move(done)); }));
    // "events/goal" is a path inside the update and creates the nested node; home, which is not
    // named, keeps the 2 written before.
    EXPECT_FALSE(writeAndWait([&](auto done) { root().child("scores").updateChildValues(Json { { "away", 1 }, { "events/goal", "61'" } }, std::move(done)); }));
    EXPECT_FALSE(writeAndWait([&](auto done) { root().child("news").removeValue(std::move(done)); }));
    EXPECT_EQ(server->tree(), (Json { { "scores", { { "home", 2 }, { "away", 1 }, { "events", { { "goal", "61'" } } } } } }));

    // Segments travel percent-encoded and arrive as they were written.
    EXPECT_FALSE(writeAndWait([&](auto done) { root().child("teams/São Paulo FC?x=1&y").setValue(1, std::move(done)); }));
    // The server records the path decoded. The "?" and "&" still belong to the segment, so they
    // did not start a query string on the way.
    EXPECT_EQ(server->requests().back().path, "/teams/São Paulo FC?x=1&y.json");
    EXPECT_EQ(server->valueAt("teams/São Paulo FC?x=1&y"), 1);
    EXPECT_FALSE(writeAndWait([&](auto done) { root().child("teams").removeValue(std::move(done)); }));

    // The key is made on the client, so it can be read before anything is sent; this line adds no
    // request to the list checked below.
    auto added = root().child("activity").childByAutoId();
    EXPECT_EQ(added.key().size(), 20u);
    EXPECT_FALSE(writeAndWait([&](auto done) { added.setValue(Json { { "type", "VideoFail" } }, std::move(done)); }));
    EXPECT_EQ(server->valueAt("activity/" + added.key()), (Json { { "type", "VideoFail" } }));

    std::string postedKey;
    // With a post the server picks the key, which is known only once the completion runs; the wait
    // below therefore looks for a non-empty key.
    root().child("activity").postValue(Json { { "type", "Feeling News" } }, [&](const auto& error, const std::string& key) {
        EXPECT_FALSE(error);
        postedKey = key;
    });
    ASSERT_TRUE(runUntilDone([&] { return !postedKey.empty(); }));
    EXPECT_EQ(server->valueAt("activity/" + postedKey), (Json { { "type", "Feeling News" } }));

    std::vector<std::string> methods;
    for (const auto& request : server->requests())
        methods.push_back(request.method);
    // A set is sent as PUT, an update as PATCH, a removal as DELETE and a post as POST. No GET
    // appears because tree() and valueAt() ask the fake server directly.
    EXPECT_EQ(methods, (std::vector<std::string> { "PUT", "PATCH", "DELETE", "PUT", "DELETE", "PUT", "POST" }));
}

TEST_F(RestDatabase, AuthTokenTravelsAsAParameterAndRefusalsReachTheCancelCallback)
{
    // A bare "+" in a query string is commonly read as a space, so this token arrives intact only
    // if it is percent-encoded.
    server->requireAuthToken("s3cret+/token");
    std::optional<DatabaseError> error;
    EXPECT_FALSE(readOnce(root().child("news"), &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, DatabaseError::Code::permissionDenied);
    EXPECT_EQ(error->message.find("s3cret"), std::string::npos);

    // A refused stream has to end with an error, unlike a dropped one, which is opened again after
    // a pause.
    std::optional<DatabaseError> streamError;
    auto refused = root().child("scores").observe(DataEventType::value, [](const DataSnapshot&) { FAIL(); },
        [&](const DatabaseError& e) { streamError = e; });
    ASSERT_TRUE(runUntilDone([&] { return streamError.has_value(); }));
    EXPECT_EQ(streamError->code, DatabaseError::Code::permissionDenied);

    // Configuring again replaces the client in use, and root() then gives a reference that sends
    // the token.
    configure("s3cret+/token");
    auto snapshot = readOnce(root().child("news"));
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(server->requests().back().parameters.at("auth"), "s3cret+/token");
}

TEST_F(RestDatabase, AnUnreachableServerEndsASingleReadWithANetworkError)
{
    // The address is copied before the server goes, so the client is given one where nothing
    // listens any more.
    std::string url = server->url();
    server.reset();
    kit::DatabaseOptions options;
    options.databaseUrl = url;
    kit::Database::configure(options);
    std::optional<DatabaseError> error;
    // A single read gives up with an error; it does not keep trying as a continuous observer does.
    EXPECT_FALSE(readOnce(root().child("news"), &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, DatabaseError::Code::network);
}

} // namespace
