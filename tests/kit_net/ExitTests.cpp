// A program that ends while the network is busy: the worker may still be
// loading libcurl and setting up TLS, a download half done, its answer due
// on a worker queue, a delayed block waiting there on the clock. None of it
// may outlive main into exit, where statics are destroyed and OpenSSL cleans
// up under it. A short program that starts a download and ends
// (ExitChild.cpp) is run again and again, a few at once, and must end
// cleanly every time; the tests of this program leave the same work running
// on purpose, so its own exit (kit's test main ends with kit::shutdown())
// is a check too.
#include "kit/base/Queue.h"
#include "kit/net/Downloader.h"
#include "kit/net/HttpClient.h"
#include "kit/testing/ChildProcess.h"
#include "kit/testing/TestEnvironment.h"
#include "kit/testing/net/LoopbackServer.h"

#include <atomic>
#include <memory>
#include <vector>

namespace {

class ExitTest : public kit::testing::AppTest {
protected:
    // A song that stalls part of the way, so its download is running at
    // exit, and a feed whose answer never comes.
    static void scriptServer(kit::testing::LoopbackServer& server)
    {
        kit::testing::ScriptedReply song;
        song.body = std::string(512 * 1024, 'x');
        song.stallAfter = 64 * 1024;
        server.reply("/song.mp3", song);
        kit::testing::ScriptedReply held;
        held.held = true;
        server.reply("/feed", held);
    }

    void startDownload()
    {
        scriptServer(server);
        // Kept for the process: a dropped token would cancel the transfer.
        static auto* tokens = new std::vector<kit::RequestToken>;
        tokens->push_back(kit::Downloader::shared().download(
            server.url("/song.mp3"), "song.mp3", [this](int64_t received, int64_t) { m_received = received; },
            [](kit::DownloadResult) { }, kit::globalQueue()));
        tokens->push_back(kit::HttpClient::shared().get(server.url("/feed"), [](kit::HttpResult) { }, kit::systemQueue()));
        // Blocks waiting on the clock in the worker queues.
        kit::globalQueue().asyncAfter(0.2, [] { });
        kit::systemQueue().asyncAfter(30, [] { });
    }

    kit::testing::LoopbackServer server;
    std::atomic<int64_t> m_received { 0 };
};

TEST_F(ExitTest, EndsCleanlyWhileTheNetworkStartsUp)
{
    startDownload();
}

TEST_F(ExitTest, EndsCleanlyWithADownloadHalfDone)
{
    startDownload();
    ASSERT_TRUE(runUntilDone([&] { return m_received.load() > 0; })) << "the download is under way";
}

// How far the program gets before it ends, and how often it is run. The
// race with exit is narrow, so each is run many times, a few at once.
struct ExitCase {
    const char* mode;
    int runs;
};

void PrintTo(const ExitCase& exitCase, std::ostream* out) { *out << exitCase.mode << ", " << exitCase.runs << " runs"; }

class ShortProgramExitTest : public ExitTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ShortProgramExitTest, EndsCleanlyEveryTime)
{
    const auto [mode, runs] = GetParam();
    // Each server answers a few runs at once: its stalled replies hold a
    // thread each until it stops.
    constexpr int atOnce = 3;
    int clean = 0;
    for (int started = 0; started < runs; started += atOnce) {
        kit::testing::LoopbackServer batchServer;
        scriptServer(batchServer);
        std::vector<std::unique_ptr<kit::testing::ChildProcess>> children;
        for (int i = 0; i < atOnce && started + i < runs; ++i)
            children.push_back(std::make_unique<kit::testing::ChildProcess>(EXIT_CHILD_PROGRAM,
                std::vector<std::string> { home.string(), batchServer.url("/song.mp3"), batchServer.url("/feed"), mode }, true));
        for (auto& child : children) {
            ASSERT_TRUE(child->started());
            // A sanitizer's report from a thread in exit may still end with 0.
            const std::string said = child->readToEnd();
            // -1: ended by a signal; 3: the download never got under way.
            const int status = child->wait();
            EXPECT_EQ(status, 0) << "a run of " << runs << " did not end cleanly (the server had "
                                 << batchServer.requestCount("/song.mp3") << " requests for the song): " << said;
            EXPECT_EQ(said.find("Sanitizer"), std::string::npos) << said;
            EXPECT_EQ(said.find("runtime error"), std::string::npos) << said;
            clean += status == 0 && said.find("Sanitizer") == std::string::npos && said.find("runtime error") == std::string::npos;
        }
    }
    EXPECT_EQ(clean, runs);
}

INSTANTIATE_TEST_SUITE_P(Moments, ShortProgramExitTest,
    ::testing::Values(ExitCase { "at-once", 40 }, ExitCase { "under-way", 20 }),
    [](const ::testing::TestParamInfo<ExitCase>& info) { return info.param.mode == std::string("at-once") ? "AtOnce" : "UnderWay"; });

} // namespace
