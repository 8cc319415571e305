// Limits that keep a server from setting the app's memory or time: reply
// bodies kept in memory are capped, downloads can be limited in time, and a
// download never replaces a file of the user's.
#include "kit/base/AppPaths.h"
#include "kit/base/RunLoop.h"
#include "kit/base/ScratchFolder.h"
#include "kit/net/Downloader.h"
#include "kit/net/HttpClient.h"
#include "kit/testing/TestEnvironment.h"
#include "kit/testing/net/LoopbackServer.h"

using namespace kit;
using kit::testing::ScriptedReply;
namespace fs = std::filesystem;

namespace {

class ReplyLimitTest : public kit::testing::AppTest {
protected:
    kit::testing::LoopbackServer server;
};

} // namespace

TEST_F(ReplyLimitTest, ABodyOverTheLimitIsOneClearFailure)
{
    server.reply("/big", ScriptedReply::text(std::string(300000, 'x')));
    struct Case {
        size_t limit;
        bool fails;
    };
    for (auto c : { Case { 100000, true }, Case { 0, false }, Case { 400000, false } }) {
        auto request = HttpRequest::get(server.url("/big"));
        request.maxBodyBytes = c.limit;
        int calls = 0;
        HttpResult result;
        auto token = HttpClient::shared().send(std::move(request), [&](HttpResult r) {
            ++calls;
            result = std::move(r);
        });
        ASSERT_TRUE(runUntil([&] { return calls > 0; })) << c.limit;
        mainRunLoop().drain();
        EXPECT_EQ(calls, 1) << c.limit;
        EXPECT_EQ(result.error.has_value(), c.fails) << c.limit;
        if (c.fails) {
            EXPECT_EQ(result.error->kind, HttpError::Kind::TooLarge);
            EXPECT_TRUE(result.reply.body.empty() || result.reply.body.size() <= c.limit);
        } else {
            EXPECT_EQ(result.reply.body.size(), 300000u);
        }
    }
    EXPECT_EQ(HttpRequest::get("http://x").maxBodyBytes, HttpRequest::defaultMaxBodyBytes) << "capped by default";
}

TEST_F(ReplyLimitTest, ADownloadNeverReplacesAFileAlreadyThere)
{
    server.reply("/clip.mp4", ScriptedReply::text("downloaded"));
    fs::create_directories(AppPaths::documents());
    writeFileAtomically(AppPaths::documents() / "clip.mp4", "the user's own");
    writeFileAtomically(AppPaths::documents() / "clip 2.mp4", "another of theirs");

    Downloader downloader;
    std::optional<DownloadResult> result;
    auto token = downloader.download(server.url("/clip.mp4"), "clip.mp4", nullptr, [&](DownloadResult r) { result = std::move(r); });
    ASSERT_TRUE(runUntil([&] { return result.has_value(); }));
    ASSERT_FALSE(result->error) << result->error->message;
    EXPECT_EQ(*result->path, AppPaths::documents() / "clip 3.mp4");
    EXPECT_EQ(readFile(AppPaths::documents() / "clip.mp4"), "the user's own");
    EXPECT_EQ(readFile(AppPaths::documents() / "clip 2.mp4"), "another of theirs");
    EXPECT_EQ(readFile(*result->path), "downloaded");
}

TEST_F(ReplyLimitTest, AServerThatNeverFinishesIsCutOffAtTheCallersTotalLimit)
{
    // Bytes arrive, then the rest never does; the idle limit is far away.
    ScriptedReply endless = ScriptedReply::text(std::string(4096, 'x'));
    endless.stallAfter = 1024;
    server.reply("/drip", endless);
    Downloader downloader;
    downloader.setLimits({ 60, 10 });
    std::optional<DownloadResult> result;
    auto token = downloader.download(server.url("/drip"), "drip.bin", nullptr, [&](DownloadResult r) { result = std::move(r); });
    ASSERT_TRUE(runUntil([&] { return server.requestCount("/drip") == 1; }));

    runFor(9.9);
    EXPECT_FALSE(result) << "cut off early";
    runFor(0.2);
    ASSERT_TRUE(runUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(result->error);
    EXPECT_EQ(result->error->kind, HttpError::Kind::TimedOut);
    EXPECT_EQ(downloader.activeTransfers(), 0u);
    EXPECT_FALSE(fs::exists(AppPaths::documents() / "drip.bin"));
    for (const auto& entry : fs::directory_iterator(ScratchFolder::current()))
        EXPECT_FALSE(entry.is_regular_file()) << entry.path() << ": the partial file is gone";
    EXPECT_EQ(server.requestCount("/drip"), 1u);
}
