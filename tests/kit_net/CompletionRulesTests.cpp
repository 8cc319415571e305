// Every client in kit/net answers each call exactly once, whatever goes wrong
// on the wire, and never trips the once-callback checks.
#include "kit/base/Checks.h"
#include "kit/base/RunLoop.h"
#include "kit/net/Downloader.h"
#include "kit/net/HttpClient.h"
#include "kit/net/ImageLoader.h"
#include "kit/testing/TestEnvironment.h"
#include "kit/testing/net/LoopbackServer.h"

#include <optional>

using namespace kit;
using kit::testing::ScriptedReply;

namespace {

// One way a call can go wrong. With a reply, the loopback server plays it; without one, the test
// uses the address of a server that has already stopped. The name is more than a trace label: the
// loop compares it with "HTML page" to choose what it expects, so renaming that row changes the
// expected results.
struct Fault {
    const char* name;
    std::optional<ScriptedReply> reply; // none: nobody listens
    bool timesOut = false; // answered only after the callers' time limit
};

std::vector<Fault> faults()
{
    // Nothing in the fault loop releases held replies, so a client's own time limit has to end
    // this call.
    ScriptedReply late = ScriptedReply::text("{}");
    late.held = true;
    ScriptedReply reset = ScriptedReply::text("{\"list\": [");
    reset.truncated = true;
    return {
        { "HTML page", ScriptedReply::text("<html><body>busy</body></html>") },
        { "server error", ScriptedReply::text("{\"error\": \"down\"}", 500) },
        { "time-out", late, true },
        { "connection reset", reset },
        { "refused", std::nullopt },
    };
}

} // namespace

class NetCompletionRules : public kit::testing::AppTest {
protected:
    // Waits until `count` reaches one, then gives a second call a chance.
    void expectOnce(const int& count)
    {
        EXPECT_TRUE(runUntilDone([&] { return count > 0; }));
        mainRunLoop().drain();
        EXPECT_EQ(count, 1);
    }

    std::vector<std::string> failedChecks;
    // Declared after failedChecks and so destroyed before it: the handler writes to that vector
    // through this, and must not outlive it.
    ScopedCheckFailureHandler capture { [this](const std::string& message) { failedChecks.push_back(message); } };
    kit::testing::LoopbackServer server;
};

TEST_F(NetCompletionRules, EveryClientCompletesOnceForEachFault)
{
    // Started only to obtain a real port and then stopped, so that connecting to it is refused.
    kit::testing::LoopbackServer closed;
    std::string closedUrl = closed.url("/gone");
    closed.stop();
    Downloader downloader;
    // The 10 belongs with runFor(10) below. If this limit grows, that wait has to grow too, or the
    // held download has not ended when it is counted.
    downloader.setLimits({ 60, 10 });
    ImageLoader images(home / "images");

    for (const auto& fault : faults()) {
        SCOPED_TRACE(fault.name);
        std::string url = closedUrl;
        if (fault.reply) {
            server.reply("/fault", *fault.reply);
            url = server.url("/fault");
        }
        // Builds a fresh request for each client, since a time limit suits one fault only: 0.05 s
        // where the limit must fire, 5 s where it must not come before the real fault.
        auto request = [&] {
            auto r = HttpRequest::get(url);
            // curl's own timer runs in real time: short only where it must fire.
            r.timeoutSeconds = fault.timesOut ? 0.05 : 5;
            return r;
        };

        int plain = 0;
        std::optional<HttpResult> plainResult;
        // The token has to stay in scope until expectOnce returns, because dropping it cancels the
        // call and the count would stay at zero.
        auto plainToken = HttpClient::shared().send(request(), [&](HttpResult result) {
            ++plain;
            plainResult = std::move(result);
        });
        expectOnce(plain);
        // The HTML page arrives whole with a good status, so the plain client and the downloader
        // count it as success. The JSON client and the image loader must still report failure, as
        // they cannot use the content.
        bool htmlIsAReply = std::string(fault.name) == "HTML page";
        ASSERT_TRUE(plainResult);
        EXPECT_EQ(plainResult->ok(), htmlIsAReply);

        int json = 0;
        auto jsonToken = HttpClient::shared().sendForJson(request(), [&](JsonResult result) {
            ++json;
            EXPECT_TRUE(result.error);
        });
        expectOnce(json);

        int downloads = 0;
        auto downloadToken = downloader.download(url, "fault.bin", nullptr, [&](DownloadResult result) {
            ++downloads;
            EXPECT_EQ(!result.error, htmlIsAReply);
            EXPECT_EQ(result.path.has_value(), htmlIsAReply);
        });
        if (fault.timesOut)
            runFor(10); // the download's own limit, on the run loop's clock
        expectOnce(downloads);

        // The image loader keeps the client's default time limit.
        if (!fault.timesOut) {
            int loads = 0;
            auto loadToken = images.load(url, [&](ImagePtr image) {
                ++loads;
                EXPECT_FALSE(image);
            });
            expectOnce(loads);
        }
    }
    // The message after << is evaluated only when the expectation fails, so front() is not called
    // on an empty vector.
    EXPECT_TRUE(failedChecks.empty()) << failedChecks.front();
}

TEST_F(NetCompletionRules, ACancelledCallIsNeverAnsweredAndDropsItsCompletionQuietly)
{
    ScriptedReply slow = ScriptedReply::text("late");
    slow.held = true;
    server.reply("/slow", slow);
    Downloader downloader;
    ImageLoader images(home / "images");
    int answers = 0;
    {
        // All four tokens die at the closing brace while the server still holds the replies, which
        // cancels each call before it could be answered.
        auto request = HttpClient::shared().get(server.url("/slow"), [&](HttpResult) { ++answers; });
        auto json = HttpClient::shared().sendForJson(HttpRequest::get(server.url("/slow")), [&](JsonResult) { ++answers; });
        auto download = downloader.download(server.url("/slow"), "slow.txt", nullptr, [&](DownloadResult) { ++answers; });
        auto image = images.load(server.url("/slow"), [&](ImagePtr) { ++answers; });
    }
    // The held replies go out now; one asked for later comes after them.
    server.releaseStalls();
    bool settled = false;
    // Asks for the same held path, so it finishes only because releaseStalls() came first.
    auto after = HttpClient::shared().get(server.url("/slow"), [&](HttpResult) { settled = true; });
    EXPECT_TRUE(runUntilDone([&] { return settled; }));
    mainRunLoop().drain();
    EXPECT_EQ(answers, 0);
    EXPECT_TRUE(failedChecks.empty()) << failedChecks.front();
}

TEST_F(NetCompletionRules, AClientDestroyedWithCallsInFlightDropsThemQuietly)
{
    ScriptedReply slow = ScriptedReply::text("late");
    slow.held = true;
    server.reply("/slow", slow);
    int answers = 0;
    {
        HttpClient client;
        // detach() lets the request outlive its token, so what ends it here is the client's
        // destruction and not a cancel.
        client.get(server.url("/slow"), [&](HttpResult) { ++answers; }).detach();
        // Without this wait the client could be gone before the request had left, and nothing
        // would be in flight.
        EXPECT_TRUE(runUntilDone([&] { return server.requestCount("/slow") == 1; }));
    }
    mainRunLoop().drain();
    EXPECT_EQ(answers, 0);
    EXPECT_TRUE(failedChecks.empty()) << failedChecks.front();
}
