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
    // GoogleTest builds a new fixture for each test, so replies and request counts do not carry
    // over between tests.
    kit::testing::LoopbackServer server;
};

} // namespace

TEST_F(ReplyLimitTest, ABodyOverTheLimitIsOneClearFailure)
{
    // The body has 300000 bytes: over the limit of 100000, under that of 400000, and let through
    // by 0, which means no limit.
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
        ASSERT_TRUE(runUntilDone([&] { return calls > 0; })) << c.limit;
        // The wait ends at the first callback; draining the loop gives a second one the chance to
        // show up in the count.
        mainRunLoop().drain();
        EXPECT_EQ(calls, 1) << c.limit;
        EXPECT_EQ(result.error.has_value(), c.fails) << c.limit;
        if (c.fails) {
            EXPECT_EQ(result.error->kind, HttpError::Kind::TooLarge);
            // A failed reply may drop the body or keep a part of it, but that part must stay
            // within the limit.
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
    ASSERT_TRUE(runUntilDone([&] { return result.has_value(); }));
    ASSERT_FALSE(result->error) << result->error->message;
    // "clip.mp4" and "clip 2.mp4" are taken, so the next free number is 3, placed before the
    // extension. The caller has to read the final path from the result, as it can differ from the
    // name asked for.
    EXPECT_EQ(*result->path, AppPaths::documents() / "clip 3.mp4");
    EXPECT_EQ(readFile(AppPaths::documents() / "clip.mp4"), "the user's own");
    EXPECT_EQ(readFile(AppPaths::documents() / "clip 2.mp4"), "another of theirs");
    EXPECT_EQ(readFile(*result->path), "downloaded");
}

TEST_F(ReplyLimitTest, AServerThatNeverFinishesIsCutOffAtTheCallersTotalLimit)
{
    // Bytes arrive, then the rest never does; the idle limit is far away.
    ScriptedReply endless = ScriptedReply::text(std::string(4096, 'x'));
    // 1024 of the 4096 bytes are sent and then the connection goes quiet, so the download has
    // begun but cannot complete.
    endless.stallAfter = 1024;
    server.reply("/drip", endless);
    Downloader downloader;
    // The first value is the idle limit and the second the total limit, in seconds. With 60
    // against 10, the total limit is the one that ends this download.
    downloader.setLimits({ 60, 10 });
    std::optional<DownloadResult> result;
    auto token = downloader.download(server.url("/drip"), "drip.bin", nullptr, [&](DownloadResult r) { result = std::move(r); });
    // Waits until the request has arrived, so that the times below are measured on a running
    // transfer.
    ASSERT_TRUE(runUntilDone([&] { return server.requestCount("/drip") == 1; }));

    // After 9.9 seconds the download must still be running; 0.2 more makes 10.1, just past the
    // total limit of 10.
    runFor(9.9);
    EXPECT_FALSE(result) << "cut off early";
    runFor(0.2);
    ASSERT_TRUE(runUntilDone([&] { return result.has_value(); }));
    ASSERT_TRUE(result->error);
    EXPECT_EQ(result->error->kind, HttpError::Kind::TimedOut);
    EXPECT_EQ(downloader.activeTransfers(), 0u);
    EXPECT_FALSE(fs::exists(AppPaths::documents() / "drip.bin"));
    // Unfinished bytes are kept in the scratch folder, so a regular file left there would be a
    // leftover of the failed download.
    for (const auto& entry : fs::directory_iterator(ScratchFolder::current()))
        EXPECT_FALSE(entry.is_regular_file()) << entry.path() << ": the partial file is gone";
    // Still one request, so a timed-out download is not tried again.
    EXPECT_EQ(server.requestCount("/drip"), 1u);
}

// A download's bytes are bounded: an endless reply stops at the limit (the
// downloader's own or the one the caller gave for what it fetches), a reply
// announced longer stops before its body, and nothing is left of either.
TEST_F(ReplyLimitTest, ADownloadStopsAtItsByteLimit)
{
    ScriptedReply endless;
    endless.endless = true;
    server.reply("/endless", endless);
    // 3 << 20 is 3145728 bytes, one mebibyte more than the 2 << 20 this reply is tested against.
    server.reply("/announced", ScriptedReply::text(std::string(3 << 20, 'x')));
    struct Case {
        const char* what;
        const char* path;
        uint64_t downloaderLimit;
        // Zero means the download sets no limit of its own and the downloader's applies.
        uint64_t ownLimit;
    };
    // The second case gives the downloader 64 MiB and the download 1 MiB, so stopping near 1 MiB
    // shows that the download's own limit is the one used.
    for (auto c : { Case { "the downloader's limit", "/endless", 2 << 20, 0 },
             Case { "a limit of the download's own", "/endless", 64 << 20, 1 << 20 },
             Case { "announced over the limit", "/announced", 2 << 20, 0 } }) {
        SCOPED_TRACE(c.what);
        Downloader downloader;
        Downloader::Limits limits;
        // Set on a default Limits object, so the time limits and the disk reserve keep their
        // defaults.
        limits.maxBytes = c.downloaderLimit;
        downloader.setLimits(limits);
        int64_t received = 0;
        std::optional<DownloadResult> result;
        auto token = downloader.download(
            server.url(c.path), "endless.mp3", [&](int64_t got, int64_t) { received = got; },
            [&](DownloadResult r) { result = std::move(r); }, mainQueue(), { c.ownLimit, {} });
        ASSERT_TRUE(runUntilDone([&] { return result.has_value(); }));
        ASSERT_TRUE(result->error);
        EXPECT_EQ(result->error->kind, HttpError::Kind::TooLarge) << result->error->message;
        EXPECT_NE(result->error->message.find("larger than"), std::string::npos) << result->error->message;
        // Data arrives in pieces, so the count may pass the limit by up to 1 MiB. In the second
        // case that allows 1 MiB + 1 MiB = 2 MiB, far below the downloader's 64 MiB.
        EXPECT_LE(received, static_cast<int64_t>((c.ownLimit ? c.ownLimit : c.downloaderLimit) + (1 << 20)));
        EXPECT_FALSE(fs::exists(AppPaths::documents() / "endless.mp3"));
        for (const auto& entry : fs::directory_iterator(ScratchFolder::current()))
            EXPECT_FALSE(entry.is_regular_file()) << entry.path() << ": the partial file is gone";
    }
    EXPECT_GT(Downloader().limits().maxBytes, 0u) << "every download has a limit";
}

// A download never takes the disk's last free space: with a reserve above
// what is free it stops at once with a clear error and leaves nothing.
TEST_F(ReplyLimitTest, ADownloadStopsBeforeTheDiskFallsUnderItsReserve)
{
    // Measured on the scratch folder, where the partial files are written.
    const auto space = fs::space(ScratchFolder::current());
    server.reply("/clip.mp3", ScriptedReply::text(std::string(100000, 'x')));
    ScriptedReply endless;
    endless.endless = true;
    server.reply("/endless", endless);
    // The reserve has to hold for a reply of 100000 bytes as well as for one without an end.
    for (const char* path : { "/clip.mp3", "/endless" }) {
        SCOPED_TRACE(path);
        Downloader downloader;
        Downloader::Limits limits;
        // The reserve is what is free now plus 1 << 40 bytes (1 TiB). The wide margin keeps it out
        // of reach even if other programs free some space during the test.
        limits.diskReserveBytes = space.available + (uint64_t { 1 } << 40);
        downloader.setLimits(limits);
        std::optional<DownloadResult> result;
        auto token = downloader.download(server.url(path), "clip.mp3", nullptr, [&](DownloadResult r) { result = std::move(r); });
        ASSERT_TRUE(runUntilDone([&] { return result.has_value(); }));
        ASSERT_TRUE(result->error);
        EXPECT_EQ(result->error->kind, HttpError::Kind::DiskFull);
        EXPECT_NE(result->error->message.find("not enough free disk space"), std::string::npos) << result->error->message;
        EXPECT_FALSE(fs::exists(AppPaths::documents() / "clip.mp3"));
        for (const auto& entry : fs::directory_iterator(ScratchFolder::current()))
            EXPECT_FALSE(entry.is_regular_file()) << entry.path() << ": the partial file is gone";
    }
    EXPECT_GT(Downloader().limits().diskReserveBytes, 0u) << "every download keeps a reserve";

    Downloader downloader; // the default reserve leaves this download be
    std::optional<DownloadResult> result;
    // The same reply that failed above now succeeds, so the failure came from the raised reserve
    // and not from the reply.
    auto token = downloader.download(server.url("/clip.mp3"), "clip.mp3", nullptr, [&](DownloadResult r) { result = std::move(r); });
    ASSERT_TRUE(runUntilDone([&] { return result.has_value(); }));
    EXPECT_FALSE(result->error) << result->error->message;
}
