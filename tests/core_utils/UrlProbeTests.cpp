/*
 * Checks the yes-or-no answer of Utils::checkURLStatus against a loopback server with scripted
 * replies. The cases go through probe(), which sends the request, waits until the callback has run
 * and returns a copy of what it recorded. The callback runs off the main thread, so a mutex guards
 * that record. A path's reply has to be scripted before the probe that asks for it.
 */
#include "Core/Utils.h"
#include "kit/base/Queue.h"
#include "kit/testing/TestEnvironment.h"
#include "kit/testing/net/LoopbackServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

namespace {

using kit::testing::ScriptedReply;

class UrlProbeTest : public kit::testing::AppTest {
protected:
    struct Answer {
        // Empty until the callback runs, so a missing answer matches neither true nor false in a
        // comparison.
        std::optional<bool> available;
        int calls = 0;
        bool onMainThread = true;
    };

    // Probes `url` and waits for the answer from the worker queue.
    Answer probe(const std::string& url)
    {
        // The callback shares ownership of the record and the mutex, so a call that comes after
        // probe() has given up waiting still writes to live memory.
        auto answer = std::make_shared<Answer>();
        auto mutex = std::make_shared<std::mutex>();
        Utils::checkURLStatus(url, [answer, mutex](bool available) {
            std::lock_guard lock(*mutex);
            answer->available = available;
            answer->calls++;
            answer->onMainThread = kit::isMainThread();
        });
        EXPECT_TRUE(runUntilDone([&] {
            std::lock_guard lock(*mutex);
            return answer->calls > 0;
        }));
        // A second probe, sent after the answer, comes back behind any
        // second, wrong call of the first.
        auto marker = std::make_shared<std::atomic<bool>>(false);
        Utils::checkURLStatus(url, [marker](bool) { *marker = true; });
        EXPECT_TRUE(runUntilDone([&] { return marker->load(); }));
        std::lock_guard lock(*mutex);
        return *answer;
    }

    kit::testing::LoopbackServer server;
};

TEST_F(UrlProbeTest, OnlyAFinal200IsAvailable)
{
    server.reply("/ok", ScriptedReply::text("#EXTM3U"));
    server.reply("/created", ScriptedReply::text("", 201));
    server.reply("/moved", ScriptedReply::redirect(server.url("/ok")));
    // /gone has no script, so this redirect ends in a 404, while /moved ends in the 200 of /ok.
    server.reply("/moved-away", ScriptedReply::redirect(server.url("/gone")));
    server.reply("/broken", ScriptedReply::text("oops", 500));

    const struct {
        const char* path;
        bool expected;
    } rows[] = {
        { "/ok", true },
        { "/missing", false }, // unscripted: 404
        { "/moved", true }, // the redirect is followed and the final answer counts
        { "/moved-away", false },
        { "/created", false },
        { "/broken", false },
    };
    for (const auto& row : rows) {
        const auto answer = probe(server.url(row.path));
        EXPECT_EQ(answer.available, row.expected) << row.path;
        EXPECT_EQ(answer.calls, 1) << row.path;
        EXPECT_FALSE(answer.onMainThread) << row.path;
    }
}

TEST_F(UrlProbeTest, NoServerOrNoUrlIsUnavailable)
{
    // Taken before the stop, so this is a well-formed URL with no server behind it.
    const auto address = server.url("/ok");
    server.stop();
    for (const auto& url : { address, std::string("not a url"), std::string("ftp://127.0.0.1/file") }) {
        const auto answer = probe(url);
        EXPECT_EQ(answer.available, false) << url;
        EXPECT_EQ(answer.calls, 1) << url;
        EXPECT_FALSE(answer.onMainThread) << url;
    }
}

} // namespace
