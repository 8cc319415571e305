// The database client answers every read, write and post exactly once,
// whatever the server does wrong, and never trips the once-callback checks.
#include "kit/base/Checks.h"
#include "kit/base/RunLoop.h"
#include "kit/cloud/Database.h"
#include "kit/testing/TestEnvironment.h"
#include "kit/testing/net/LoopbackServer.h"

#include <gtest/gtest.h>

using kit::DatabaseError;
using kit::DataEventType;
using kit::DataSnapshot;
using kit::Json;
using kit::testing::ScriptedReply;

class CloudCompletionRules : public kit::testing::AppTest {
protected:
    void TearDown() override
    {
        AppTest::TearDown();
    }
    void use(const std::string& url)
    {
        kit::DatabaseOptions options;
        options.databaseUrl = url;
        kit::Database::configure(options);
    }
    void expectOnce(const int& count)
    {
        // Waits for the first callback, then drains the run loop so that a second one already
        // queued gets counted too. The counter comes by reference because callbacks raise it
        // during the wait.
        EXPECT_TRUE(runUntilDone([&] { return count > 0; }));
        kit::mainRunLoop().drain();
        EXPECT_EQ(count, 1);
    }

    // Members are destroyed in reverse order, so the server goes first, then the handler, and last
    // the vector the handler writes to. Keep this order.
    std::vector<std::string> failedChecks;
    kit::ScopedCheckFailureHandler capture { [this](const std::string& message) { failedChecks.push_back(message); } };
    kit::testing::LoopbackServer server;
};

TEST_F(CloudCompletionRules, ReadsWritesAndPostsCompleteOnceForEachFault)
{
    // Starting and stopping a server yields a loopback address whose port was just released, so
    // connecting to it is refused.
    kit::testing::LoopbackServer closed;
    std::string closedUrl = closed.url("");
    closed.stop();
    // The body breaks off inside the value of "name", so a post must not take the partial "-N" for
    // a key.
    ScriptedReply reset = ScriptedReply::text("{\"name\": \"-N");
    reset.truncated = true;
    // The expectations differ by what each operation needs from the reply. A read needs valid
    // JSON, so the HTML page fails it, while a write is content with the successful status. A post
    // also needs the new key, which {"other": 1} doesn't give.
    struct Fault {
        const char* name;
        std::optional<ScriptedReply> reply; // none: nobody listens
        bool readFails, writeFails; // a post fails on every one
    } faults[] = {
        { "HTML page", ScriptedReply::text("<html>busy</html>"), true, false },
        { "missing key", ScriptedReply::text("{\"other\": 1}"), false, false },
        { "server error", ScriptedReply::text("{\"error\": \"down\"}", 500), true, true },
        { "connection reset", reset, true, true },
        { "refused", std::nullopt, true, true },
    };
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.name);
        if (fault.reply) {
            server.reply("/scores.json", *fault.reply);
            use(server.url(""));
        } else {
            use(closedUrl);
        }
        auto scores = kit::Database::database().reference().child("scores");

        int reads = 0;
        bool readFailed = false;
        // Both callbacks raise the same counter, so a value followed by an error would count as 2
        // and fail.
        scores.observeSingleEvent(
            DataEventType::value, [&](const DataSnapshot&) { ++reads; },
            [&](const DatabaseError&) {
                ++reads;
                readFailed = true;
            });
        expectOnce(reads);
        EXPECT_EQ(readFailed, fault.readFails);

        int writes = 0;
        scores.setValue(Json { { "home", 1 } }, [&](const std::optional<DatabaseError>& error) {
            ++writes;
            EXPECT_EQ(error.has_value(), fault.writeFails);
        });
        expectOnce(writes);

        int posts = 0;
        scores.postValue(Json { { "home", 1 } }, [&](const std::optional<DatabaseError>& error, const std::string& key) {
            ++posts;
            EXPECT_TRUE(error);
            EXPECT_EQ(key, "");
        });
        expectOnce(posts);
    }
    // The streamed message is evaluated only when the expectation fails, so front() isn't called
    // on an empty vector.
    EXPECT_TRUE(failedChecks.empty()) << failedChecks.front();
}
