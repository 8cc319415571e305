// A database server that sends what no real one would: events nested far
// too deep, lines that never end, trees with empty branches.
#include "kit/base/RunLoop.h"
#include "kit/cloud/Database.h"
#include "kit/cloud/EventStreamParser.h"
#include "kit/cloud/JsonTree.h"
#include "kit/cloud/RestBackend.h"
#include "kit/testing/TestEnvironment.h"
#include "kit/testing/cloud/FakeDatabaseServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

namespace {

using kit::DataEventType;
using kit::DataSnapshot;
using kit::DatabaseError;
using kit::Json;

// Builds the text with loops, so the depth costs no stack here. A depth of 2 gives {"k":{"k":1}}.
std::string nestedObject(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "{\"k\":";
    text += "1";
    text += std::string(size_t(depth), '}');
    return text;
}

// A port that takes connections and never answers.
class SilentServer {
public:
    // Nothing calls accept(). The kernel completes connections from the listen backlog, so a
    // client connects and sends its request but gets no reply.
    SilentServer()
    {
        m_socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port was left at zero, so the kernel picks a free one, and getsockname() reads it
        // back for url().
        bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(m_socket, 16);
        socklen_t length = sizeof address;
        getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    ~SilentServer() { close(m_socket); }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }

private:
    int m_socket = -1;
    int m_port = 0;
};

// A port that takes each connection and closes it at once, counting them.
class HangUpServer {
public:
    HangUpServer()
    {
        m_socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(m_socket, 16);
        socklen_t length = sizeof address;
        getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        // Started last, because the thread uses the listening socket straight away. It must not
        // run before bind() and listen() are done.
        m_thread = std::thread([this] {
            // Shutting the socket down ends accept().
            for (int connection; (connection = accept(m_socket, nullptr, nullptr)) >= 0;) {
                ++m_connections;
                close(connection);
            }
        });
    }
    ~HangUpServer()
    {
        // The order matters: shutdown() wakes the blocked accept(), join() waits for the loop to
        // end, and only then is the descriptor closed. Closing it earlier would let the thread
        // call accept() on a number that may already belong to something else.
        shutdown(m_socket, SHUT_RDWR);
        m_thread.join();
        close(m_socket);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }
    int connections() const { return m_connections; }

private:
    int m_socket = -1;
    int m_port = 0;
    // Raised by the accepting thread while the test thread reads it through connections().
    std::atomic<int> m_connections { 0 };
    std::thread m_thread;
};

class HostileStream : public kit::testing::AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Every test starts with the client pointed at this server. Those that need a different
        // peer call configure() again before they observe.
        server = std::make_unique<kit::testing::FakeDatabaseServer>(Json { { "scores", { { "home", 0 } } } });
        configure(server->url() + "/");
    }
    void configure(const std::string& url)
    {
        kit::DatabaseOptions options;
        options.databaseUrl = url;
        kit::Database::configure(options);
    }
    // Observes "scores" and collects the errors.
    kit::DatabaseObservation observeErrors(std::vector<DatabaseError>& errors)
    {
        // The callback keeps a reference to the caller's vector, so callers declare the vector
        // before the observation and it is destroyed after it.
        return kit::Database::database().reference().child("scores").observe(
            DataEventType::value, [](const DataSnapshot&) { }, [&errors](const DatabaseError& e) { errors.push_back(e); });
    }
    void TearDown() override
    {
        // The client goes before the server it is connected to, so no observer is left to see the
        // connection drop and start reconnecting.
        kit::Database::reset();
        server.reset();
        AppTest::TearDown();
    }
    std::unique_ptr<kit::testing::FakeDatabaseServer> server;
};

TEST_F(HostileStream, AnEventNestedTooDeepIsSkippedAndTheObserverGoesOn)
{
    std::vector<Json> values;
    std::vector<DatabaseError> errors;
    auto observation = kit::Database::database().reference().child("scores").observe(
        DataEventType::value, [&](const DataSnapshot& s) { values.push_back(s.value()); },
        [&](const DatabaseError& e) { errors.push_back(e); });
    // Waits for the initial value, which shows that the stream is open before anything hostile is
    // sent over it.
    ASSERT_TRUE(runUntilDone([&] { return values.size() == 1; }));

    // 200000 levels would exhaust the stack of a parser that recurses once per level. The event is
    // addressed to the observed root, so if it were applied it would show up as a new value.
    server->sendEvent("put", R"({"path":"/","data":)" + nestedObject(200000) + "}");
    // An ordinary change follows on the same stream. Its arrival as the second value proves both
    // that the stream survived and that the deep event produced no value of its own.
    server->put("scores/home", 1);
    ASSERT_TRUE(runUntilDone([&] { return values.size() == 2; }));
    EXPECT_EQ(values[1], (Json { { "home", 1 } })) << "the deep event changed nothing";
    EXPECT_TRUE(errors.empty());
}

TEST_F(HostileStream, ALineWithoutEndEndsTheObserverWithOneError)
{
    std::vector<Json> values;
    std::vector<DatabaseError> errors;
    auto observation = kit::Database::database().reference().child("scores").observe(
        DataEventType::value, [&](const DataSnapshot& s) { values.push_back(s.value()); },
        [&](const DatabaseError& e) { errors.push_back(e); });
    ASSERT_TRUE(runUntilDone([&] { return values.size() == 1; }));

    // The string alone is one byte over the limit, and the JSON around it adds a few more.
    server->sendEvent("put", R"({"path":"/","data":")" + std::string(kit::RestBackend::defaultMaxReplyBytes + 1, 'x') + "\"}");
    ASSERT_TRUE(runUntilDone([&] { return !errors.empty(); }));
    server->put("scores/home", 2);
    // A fresh observer sees the change; the ended one would have heard it first.
    std::optional<Json> seen;
    // Serves as a signal that the change has gone round. Without it, the checks below could pass
    // merely because nothing had arrived yet.
    auto marker = kit::Database::database().reference().child("scores").observe(
        DataEventType::value, [&](const DataSnapshot& s) { seen = s.value(); });
    ASSERT_TRUE(runUntilDone([&] { return seen == Json { { "home", 2 } }; }));
    kit::mainRunLoop().drain();
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, DatabaseError::Code::network);
    // Still just the initial value: neither the oversized event nor the later change to 2 reached
    // the ended observer.
    EXPECT_EQ(values.size(), 1u);
}

TEST_F(HostileStream, ARefusedConnectionIsReportedAsANetworkError)
{
    // The address is copied first because it can't be asked for once the server is gone.
    // Destroying the server then leaves a port that refuses connections.
    std::string url = server->url() + "/";
    server.reset();
    configure(url);
    std::vector<DatabaseError> errors;
    auto observation = observeErrors(errors);
    // Each refused connection is followed by a pause on the run loop's clock.
    ASSERT_TRUE(runUntilDone([&] {
        // Each poll steps the clock by the longest reconnect pause, so whatever pause is pending
        // has run out by the next poll.
        runFor(kit::RestBackend::maxReconnectDelay);
        return !errors.empty();
    }));
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, DatabaseError::Code::network);
}

TEST_F(HostileStream, AnUnreachableDatabaseIsReportedOnceWhileTheObserverKeepsTrying)
{
    HangUpServer unreachable;
    configure(unreachable.url());
    std::vector<DatabaseError> errors;
    auto observation = observeErrors(errors);
    // Each failed attempt is followed by a pause on the run loop's clock.
    auto tryUntil = [&](const std::function<bool()>& done) {
        return runUntilDone([&] {
            runFor(kit::RestBackend::maxReconnectDelay);
            return done();
        });
    };
    ASSERT_TRUE(tryUntil([&] { return !errors.empty(); }));
    EXPECT_EQ(errors[0].code, DatabaseError::Code::network);
    // Counting starts after the error was reported. Five further connections prove that retrying
    // goes on, and one error per attempt would push the vector well past a size of 1.
    int attempts = unreachable.connections();
    ASSERT_TRUE(tryUntil([&] { return unreachable.connections() >= attempts + 5; })) << "it keeps trying";
    EXPECT_EQ(errors.size(), 1u) << "one error, not one per attempt";
}

TEST_F(HostileStream, ADatabaseThatNeverAnswersIsReportedOnce)
{
    SilentServer silent;
    configure(silent.url());
    std::vector<DatabaseError> errors;
    auto observation = observeErrors(errors);
    ASSERT_TRUE(runUntilDone([&] {
        // There is no connection failure to notice here, only silence, so each poll moves the
        // clock on by the whole quiet limit.
        runFor(kit::RestBackend::quietLimit);
        return !errors.empty();
    }));
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, DatabaseError::Code::network);
}

TEST(EventStreamLimit, MemoryStaysBoundedAndOverflowIsToldOnce)
{
    int overflows = 0;
    std::vector<std::string> events;
    // The last argument is the limit, 1000 here. Four chunks of 300 make 1200 and pass it, and the
    // other 96 must not raise the overflow count again.
    kit::EventStreamParser parser([&](const std::string&, const std::string& data) { events.push_back(data); },
        [&] { ++overflows; }, 1000);
    parser.feed("event: put\ndata: short\n\n");
    std::string chunk(300, 'x');
    for (int i = 0; i < 100; ++i)
        parser.feed(chunk); // 30 KB, no line end
    // Ends the endless line and adds a well-formed event, which would be read if the parser
    // recovered after an overflow.
    parser.feed("\n\nevent: put\ndata: after\n\n");
    EXPECT_EQ(overflows, 1);
    EXPECT_TRUE(parser.overflowed());
    EXPECT_EQ(events, std::vector<std::string> { "short" }) << "nothing is read after the overflow";

    // Many data lines adding up past the limit overflow too.
    int more = 0;
    kit::EventStreamParser lines([](const std::string&, const std::string&) { }, [&] { ++more; }, 1000);
    // Each line is far below the limit and properly ended, but no blank line closes the event. Its
    // data grows to 50 times 50, or 2500 characters, against a limit of 1000.
    for (int i = 0; i < 50; ++i)
        lines.feed("data: " + std::string(50, 'y') + "\n");
    EXPECT_EQ(more, 1);
}

TEST(JsonTreePruning, EmptyBranchesAreNotStored)
{
    struct Case {
        const char* name;
        Json written;
        Json stored;
    };
    // Pruning works from the inside out. In "nested empties", c and d vanish, which leaves b
    // empty, so b goes too and only a remains. A null counts as absent in the same way.
    const std::vector<Case> cases = {
        { "an empty object", Json { { "x", Json::object() } }, Json() },
        { "nested empties", Json { { "a", 1 }, { "b", { { "c", Json::object() }, { "d", Json::array() } } } }, Json { { "a", 1 } } },
        { "nulls inside", Json { { "a", nullptr }, { "b", { { "c", nullptr } } }, { "e", "kept" } }, Json { { "e", "kept" } } },
        { "a value", Json { { "a", { { "b", 2 } } } }, Json { { "a", { { "b", 2 } } } } },
    };
    for (const auto& c : cases) {
        // The sibling key keeps the root from being empty, whatever happens to "node".
        Json root = { { "other", 1 } };
        kit::JsonTree::set(root, *kit::DatabasePath::parse("node"), c.written);
        EXPECT_EQ(kit::JsonTree::get(root, *kit::DatabasePath::parse("node")), c.stored) << c.name;
        // get() gives null for a pruned node, so this also checks that the key itself is gone and
        // not stored with a null value.
        EXPECT_EQ(root.contains("node"), !c.stored.is_null()) << c.name;
    }
}

} // namespace
