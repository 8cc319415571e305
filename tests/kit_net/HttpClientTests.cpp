/*
 * Exercises the HTTP client against a loopback server that plays scripted replies and records the
 * requests it gets, so a test can check both ends of a call. Most tests go through two fixture
 * helpers that send a request, run the main loop until the completion arrives, then drain the loop
 * to catch a second one. Others hold the token themselves to try cancelling, detaching and
 * delivery on a chosen queue. Two need special surroundings: a queue that runs its blocks in
 * reverse, and a fresh process in which libcurl has not been loaded yet.
 */
#include "kit/base/RunLoop.h"
#include "kit/net/HttpClient.h"
#include "kit/net/Url.h"
#include "kit/net/detail/CurlLibrary.h"
#include "kit/testing/TestEnvironment.h"
#include "kit/testing/net/LoopbackServer.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <set>
#include <vector>

using namespace kit;
using kit::testing::ScriptedReply;

class HttpClientTest : public kit::testing::AppTest {
protected:
    // Sends and waits for the one completion; fails the test on a second one.
    HttpResult fetch(HttpRequest request)
    {
        std::vector<HttpResult> results;
        auto token = HttpClient::shared().send(std::move(request), [&](HttpResult result) {
            // No queue is named in this send, so the completion must arrive on the main thread.
            EXPECT_TRUE(isMainThread());
            results.push_back(std::move(result));
        });
        EXPECT_TRUE(runUntilDone([&] { return !results.empty(); }));
        mainRunLoop().drain();
        EXPECT_EQ(results.size(), 1u);
        // The checks above are EXPECT and not ASSERT because an ASSERT returns without a value,
        // which a function with a result cannot do. After a failed wait the list may therefore be
        // empty, and an empty result stands in for front().
        return results.empty() ? HttpResult {} : results.front();
    }

    // Works like fetch(), but through the JSON call, so a body that does not parse comes back as
    // an error.
    JsonResult fetchJson(HttpRequest request)
    {
        std::vector<JsonResult> results;
        auto token = HttpClient::shared().sendForJson(std::move(request), [&](JsonResult result) {
            results.push_back(std::move(result));
        });
        EXPECT_TRUE(runUntilDone([&] { return !results.empty(); }));
        mainRunLoop().drain();
        EXPECT_EQ(results.size(), 1u);
        return results.empty() ? JsonResult {} : results.front();
    }

    kit::testing::LoopbackServer server;
};

TEST_F(HttpClientTest, GetSendsExactlyTheGivenRequest)
{
    ScriptedReply reply = ScriptedReply::text("hello");
    reply.headers.emplace_back("X-Answer", "42");
    server.reply("/feed", reply);

    auto result = fetch(HttpRequest::get(server.url("/feed?v=abc&lang=en"), { { "X-Client", "kickmora-video" } }));
    ASSERT_TRUE(result.ok()) << result.error->message;
    EXPECT_EQ(result.reply.status, 200);
    EXPECT_EQ(result.reply.body, "hello");
    // Sent as X-Answer and looked up in lower case: the lookup must ignore case, as HTTP header
    // names do.
    EXPECT_EQ(result.reply.header("x-answer"), "42");

    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].requestLine(), "GET /feed?v=abc&lang=en HTTP/1.1");
    EXPECT_EQ(requests[0].query, "v=abc&lang=en");
    // A set makes the comparison independent of the order of the headers. It is compared whole, so
    // a header added by the client or by libcurl fails the test; one sent twice would not show
    // here.
    std::set<std::string> names;
    for (auto& header : requests[0].headers)
        names.insert(header.first);
    EXPECT_EQ(names, (std::set<std::string> { "Accept", "Accept-Encoding", "Host", "X-Client" }));
    // What the client can undo: replies come decoded.
    EXPECT_NE(requests[0].header("Accept-Encoding").value_or("").find("gzip"), std::string::npos);
    EXPECT_EQ(requests[0].header("X-Client"), "kickmora-video");
    EXPECT_EQ(requests[0].header("Host"), "127.0.0.1:" + std::to_string(server.port()));
    EXPECT_EQ(requests[0].body, "");
}

TEST_F(HttpClientTest, FormPostEncodesEachField)
{
    server.reply("/guess", ScriptedReply::text("1"));
    auto result = fetch(HttpRequest::postForm(server.url("/guess"),
        { { "matchId", "77" }, { "name", "Anna & Bo" }, { "score", "2=1+x/é" } }));
    ASSERT_TRUE(result.ok());

    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].requestLine(), "POST /guess HTTP/1.1");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[0].header("Content-Length"), std::to_string(requests[0].body.size()));
    // In the name, spaces become + and & becomes %26, so it cannot be taken for a field separator.
    // In the score, = becomes %3D, a real + becomes %2B to tell it from a space, / becomes %2F,
    // and é becomes its two UTF-8 bytes, %C3%A9.
    EXPECT_EQ(requests[0].body, "matchId=77&name=Anna+%26+Bo&score=2%3D1%2Bx%2F%C3%A9");
}

TEST_F(HttpClientTest, JsonPostAndJsonReplyWithFragments)
{
    // The reply is a lone JSON string, with no object or array around it, and must be accepted as
    // a value.
    server.reply("/hit", ScriptedReply::text("\"ok\""));
    auto result = fetchJson(HttpRequest::postJson(server.url("/hit"), Json { { "event", "open" } }));
    EXPECT_EQ(result.value, Json("ok"));
    EXPECT_FALSE(result.error);
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
    // Compares parsed values, so the spacing the client uses when it writes JSON does not matter.
    EXPECT_EQ(Json::parse(requests[0].body), (Json { { "event", "open" } }));
}

TEST_F(HttpClientTest, EachFailureEndsInOneErrorCall)
{
    ScriptedReply slow = ScriptedReply::text("late");
    slow.held = true;
    ScriptedReply truncated = ScriptedReply::text("{\"partial\":");
    truncated.truncated = true;
    server.reply("/500", ScriptedReply::text("{}", 500));
    server.reply("/slow", slow);
    server.reply("/truncated", truncated);
    server.reply("/notjson", ScriptedReply::text("<html>"));

    struct Case {
        const char* path;
        double timeout;
        HttpError::Kind kind;
        int status;
    };
    // The status tells how far each call got. The held reply never sends a status line, so it
    // stays 0; the truncated one breaks off after its headers, so 200 is kept beside the transport
    // error. The body of /500 is valid JSON, which shows that a bad status is an error whatever
    // the body holds.
    for (auto [path, timeout, kind, status] : std::vector<Case> {
             { "/500", 5, HttpError::Kind::BadStatus, 500 },
             // curl's own timer, in real time: as short as it can be.
             { "/slow", 0.05, HttpError::Kind::TimedOut, 0 },
             { "/truncated", 5, HttpError::Kind::Transport, 200 },
             { "/notjson", 5, HttpError::Kind::InvalidJson, 200 },
         }) {
        auto request = HttpRequest::get(server.url(path));
        request.timeoutSeconds = timeout;
        auto result = fetchJson(request);
        ASSERT_TRUE(result.error) << path;
        EXPECT_EQ(result.error->kind, kind) << path << ": " << result.error->message;
        EXPECT_EQ(result.status, status) << path;
        EXPECT_FALSE(result.value) << path;
    }
}

TEST_F(HttpClientTest, FollowsRedirectsButOnlyToHttp)
{
    // The target is a bare path, so the client has to resolve it against the address it asked;
    // finalUrl below is the full result.
    server.reply("/old", ScriptedReply::redirect("/new"));
    server.reply("/new", ScriptedReply::text("moved"));
    server.reply("/elsewhere", ScriptedReply::redirect("ftp://127.0.0.1/file"));
    server.reply("/loop", ScriptedReply::redirect("/loop"));

    auto moved = fetch(HttpRequest::get(server.url("/old")));
    ASSERT_TRUE(moved.ok());
    EXPECT_EQ(moved.reply.body, "moved");
    EXPECT_EQ(moved.reply.finalUrl, server.url("/new"));

    auto refused = fetch(HttpRequest::get(server.url("/elsewhere")));
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->kind, HttpError::Kind::UnsupportedScheme);

    auto looping = HttpRequest::get(server.url("/loop"));
    // With a limit of 3 the server sees four requests: the first one and three followed redirects.
    // The fourth reply redirects again, and that ends the call with TooManyRedirects.
    looping.maxRedirects = 3;
    auto tooMany = fetch(looping);
    ASSERT_TRUE(tooMany.error);
    EXPECT_EQ(tooMany.error->kind, HttpError::Kind::TooManyRedirects);
    EXPECT_EQ(server.requestCount("/loop"), 4u);
}

TEST_F(HttpClientTest, RefusesBadUrlsWithoutSending)
{
    for (auto [text, kind] : std::vector<std::pair<std::string, HttpError::Kind>> {
             { "file:///etc/passwd", HttpError::Kind::UnsupportedScheme },
             { "ftp://127.0.0.1/x", HttpError::Kind::UnsupportedScheme },
             { "http://127.0.0.1/a b", HttpError::Kind::InvalidUrl },
         }) {
        // fetch() waits for a completion, so a refused URL must be reported through the callback
        // like other errors, not just dropped.
        auto result = fetch(HttpRequest::get(text));
        ASSERT_TRUE(result.error) << text;
        EXPECT_EQ(result.error->kind, kind) << text;
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(HttpClientTest, CancelledRequestNeverCallsBack)
{
    ScriptedReply slow = ScriptedReply::text("late");
    slow.held = true;
    server.reply("/slow", slow);
    server.reply("/fast", ScriptedReply::text("now"));

    int calls = 0;
    {
        auto token = HttpClient::shared().get(server.url("/slow"), [&](HttpResult) { ++calls; });
        // The request must have reached the server before its token is dropped, so that the cancel
        // meets a call under way.
        ASSERT_TRUE(runUntilDone([&] { return server.requestCount("/slow") == 1; }));
    } // dropped before the reply
    server.releaseStalls();
    // A reply already queued on main is not delivered after cancel() either.
    mainRunLoop().drain();
    auto token = HttpClient::shared().get(server.url("/fast"), [&](HttpResult) { ++calls; });
    // Waits until the reply's block is on the main queue but leaves it there. The cancel() that
    // follows then has to stop a completion that is already queued, which merely stopping the
    // transfer would not do.
    ASSERT_TRUE(mainRunLoop().waitForQueuedBlock(kit::testing::hangGuardSeconds)) << "the reply is queued on main";
    token.cancel();
    mainRunLoop().drain();
    // Wait past the slow reply, sent on release, with a later request as a marker.
    bool marker = false;
    // The path answers now that the stalls are released. As this request is sent after the
    // cancelled one was let go, its completion marks the point by which a stray call would have
    // been counted.
    auto after = HttpClient::shared().get(server.url("/slow"), [&](HttpResult) { marker = true; });
    ASSERT_TRUE(runUntilDone([&] { return marker; }));
    EXPECT_EQ(calls, 0);
}

TEST_F(HttpClientTest, DetachedRequestStillCompletes)
{
    server.reply("/track", ScriptedReply::text(""));
    bool done = false;
    // The temporary token would cancel the request at the end of this statement; detach() prevents
    // that. The callback writes to a local, so the test must not return before it has run.
    HttpClient::shared().get(server.url("/track?ev=open"), [&](HttpResult result) { done = result.ok(); }).detach();
    ASSERT_TRUE(runUntilDone([&] { return done; }));
    EXPECT_EQ(server.requests().at(0).query, "ev=open");
}

TEST_F(HttpClientTest, CompletesOnTheNamedQueue)
{
    server.reply("/probe", ScriptedReply::text("", 204));
    DispatchQueue probeQueue("probe");
    // Both values are atomic because the completion runs on the probe queue while the main thread
    // polls them.
    std::atomic<bool> onQueue { false };
    std::atomic<int> status { 0 };
    HttpRequest probe = HttpRequest::get(server.url("/probe"));
    probe.method = "HEAD";
    auto token = HttpClient::shared().send(
        probe,
        [&](HttpResult result) {
            // Must be stored before status: the main thread waits for status to leave 0 and then
            // reads onQueue at once, so the other order could let it read too early.
            onQueue = probeQueue.isCurrent();
            status = result.reply.status;
        },
        probeQueue);
    ASSERT_TRUE(runUntilDone([&] { return status != 0; }));
    EXPECT_TRUE(onQueue);
    EXPECT_EQ(status, 204);
    EXPECT_EQ(server.requests().at(0).requestLine(), "HEAD /probe HTTP/1.1");
}

// A queue that keeps its blocks until the test runs them, last first.
class HeldQueue final : public Queue {
public:
    // Takes the lock because a block may be posted from another thread while the test polls
    // count().
    void async(Block block) override
    {
        std::lock_guard lock(m_mutex);
        m_blocks.push_back(std::move(block));
    }
    // The delay is ignored: the block waits with the others until the test runs them.
    void asyncAfter(double, Block block) override { async(std::move(block)); }
    const std::string& label() const override { return m_label; }
    bool isCurrent() const override { return false; }
    size_t count()
    {
        std::lock_guard lock(m_mutex);
        return m_blocks.size();
    }
    void runLastFirst()
    {
        std::vector<Block> blocks;
        {
            std::lock_guard lock(m_mutex);
            // Empties the list under the lock but runs the blocks after releasing it. A block that
            // posts to this queue again would otherwise lock the mutex a second time and hang; as
            // it is, the new block waits for the next run.
            blocks.swap(m_blocks);
        }
        for (auto block = blocks.rbegin(); block != blocks.rend(); ++block)
            (*block)();
    }

private:
    std::mutex m_mutex;
    std::vector<Block> m_blocks;
    std::string m_label = "held";
};

// A concurrent queue may run the completion before the last progress report
// posted ahead of it; the caller still hears the last count, and before the end.
TEST_F(HttpClientTest, TheLastProgressCountComesBeforeTheCompletionInEitherOrder)
{
    std::string body(200000, 'x');
    server.reply("/clip.mp4", ScriptedReply::text(body));
    HeldQueue held;
    std::vector<std::string> calls;
    HttpRequest request = HttpRequest::get(server.url("/clip.mp4"));
    request.progress = [&](int64_t received, int64_t) { calls.push_back("progress " + std::to_string(received)); };
    auto token = HttpClient::shared().send(
        request, [&](HttpResult result) { calls.push_back(result.ok() ? "done" : "failed"); }, held);
    // One progress report waits (later counts only replace it), then the completion.
    ASSERT_TRUE(runUntilDone([&] { return held.count() == 2; }));
    // The queue holds the progress report and then the completion, and runs the completion first.
    // That block therefore has to deliver "progress 200000" itself before "done", and the report
    // that runs after it must add nothing, or there would be three calls.
    held.runLastFirst();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "progress " + std::to_string(body.size()));
    EXPECT_EQ(calls[1], "done");
}

// libcurl and the libraries it pulls in stay out of a launch: making the
// client and reading URLs load nothing; the first transfer does. Checked in
// a fresh process, as an earlier test in this one may have loaded it.
TEST(HttpClientLoading, CurlWaitsForTheFirstTransfer)
{
    // In this style the child runs the test program anew and executes only this test. A plain fork
    // would inherit a libcurl that an earlier test had loaded.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child can answer only through its exit code. It is 0 when the URL parsed, the library
    // was absent after making the client and reading the URL, and it was present after curl() was
    // called.
    EXPECT_EXIT(
        {
            auto curlLoaded = [] {
                // RTLD_NOLOAD yields a handle only if the library is already in the process, so
                // asking does not load it. A successful call still adds a reference, which
                // dlclose() gives back.
                void* library = dlopen("libcurl.so.4", RTLD_LAZY | RTLD_NOLOAD);
                if (library)
                    dlclose(library);
                return library != nullptr;
            };
            HttpClient client;
            bool parsed = Url::fromString("https://example.com/a?b=c").has_value();
            bool idleLoaded = curlLoaded();
            kit::net_detail::curl();
            std::exit(parsed && !idleLoaded && curlLoaded() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
