/*
 * Runs downloads against a scripted loopback server and checks both what the caller hears and what
 * is left on disk. The fixture's helper records the callbacks of a download in an Outcome; a test
 * then runs the main loop until a result is there, and drains it where a second result must show
 * up. A finished file belongs in the documents folder under the name asked for, while the scratch
 * folder must be empty again after success, failure or cancellation. Tokens are kept in scope on
 * purpose, since dropping one withdraws its caller from the transfer.
 */
#include "kit/base/AppPaths.h"
#include "kit/base/RunLoop.h"
#include "kit/base/ScratchFolder.h"
#include "kit/net/Downloader.h"
#include "kit/testing/TestEnvironment.h"
#include "kit/testing/net/LoopbackServer.h"

#include <cstdlib>

using namespace kit;
using kit::testing::ScriptedReply;
namespace fs = std::filesystem;

class DownloaderTest : public kit::testing::AppTest {
protected:
    // Keeps results in a list instead of a single slot, so that a completion called twice shows as
    // a size of 2 and does not overwrite the first.
    struct Outcome {
        std::vector<DownloadResult> results;
        std::vector<std::pair<int64_t, int64_t>> progress;
    };

    // Both callbacks hold the outcome by reference. Declare the Outcome before the token, so that
    // the token goes first and cancels whatever could still write to it.
    RequestToken start(Downloader& downloader, const std::string& url, const std::string& name, Outcome& outcome)
    {
        return downloader.download(
            url, name, [&outcome](int64_t received, int64_t expected) { outcome.progress.emplace_back(received, expected); },
            [&outcome](DownloadResult result) { outcome.results.push_back(std::move(result)); });
    }

    // Looks at the top level only: files in subfolders are not listed. The folder must exist, as
    // directory_iterator throws otherwise.
    static std::vector<fs::path> filesIn(const fs::path& folder)
    {
        std::vector<fs::path> files;
        for (auto& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file())
                files.push_back(entry.path());
        return files;
    }

    kit::testing::LoopbackServer server;
};

TEST_F(DownloaderTest, MovesTheFileIntoDocumentsWithProgress)
{
    std::string body(200000, 'x');
    server.reply("/clip.mp4", ScriptedReply::text(body));
    Downloader downloader;
    Outcome outcome;
    auto token = start(downloader, server.url("/clip.mp4"), "clip.mp4", outcome);
    ASSERT_TRUE(runUntilDone([&] { return !outcome.results.empty(); }));
    mainRunLoop().drain();

    ASSERT_EQ(outcome.results.size(), 1u);
    auto& result = outcome.results[0];
    ASSERT_FALSE(result.error) << result.error->message;
    EXPECT_EQ(*result.path, AppPaths::documents() / "clip.mp4");
    EXPECT_EQ(readFile(*result.path), body);
    ASSERT_FALSE(outcome.progress.empty());
    // Only an upper bound is checked here: a reported count may not exceed the 200000 bytes of the
    // body.
    EXPECT_LE(outcome.progress.back().first, static_cast<int64_t>(body.size()));
    // The bytes must not stay behind in the scratch folder once the file is in documents.
    EXPECT_TRUE(filesIn(ScratchFolder::current()).empty());
}

TEST_F(DownloaderTest, FailedDownloadLeavesNoFile)
{
    ScriptedReply truncated = ScriptedReply::text("half a file");
    truncated.truncated = true;
    server.reply("/gone.mp4", ScriptedReply::text("error page", 404));
    server.reply("/cut.mp4", truncated);
    Downloader downloader;

    struct Case {
        std::string url;
        std::string name;
        HttpError::Kind kind;
    };
    // The third case asks for the same 404 address as the first but expects File, not BadStatus: a
    // name that climbs out of the documents folder is the error reported, whatever the server
    // would have answered.
    for (auto& [url, name, kind] : std::vector<Case> {
             { server.url("/gone.mp4"), "gone.mp4", HttpError::Kind::BadStatus },
             { server.url("/cut.mp4"), "cut.mp4", HttpError::Kind::Transport },
             { server.url("/gone.mp4"), "../escape.mp4", HttpError::Kind::File },
         }) {
        Outcome outcome;
        auto token = start(downloader, url, name, outcome);
        ASSERT_TRUE(runUntilDone([&] { return !outcome.results.empty(); })) << name;
        mainRunLoop().drain();
        ASSERT_EQ(outcome.results.size(), 1u) << name;
        ASSERT_TRUE(outcome.results[0].error) << name;
        EXPECT_EQ(outcome.results[0].error->kind, kind) << name;
        EXPECT_FALSE(outcome.results[0].path) << name;
    }
    EXPECT_TRUE(filesIn(AppPaths::documents()).empty());
    EXPECT_FALSE(fs::exists(AppPaths::home() / "escape.mp4"));
    EXPECT_TRUE(filesIn(ScratchFolder::current()).empty());
}

TEST_F(DownloaderTest, SameUrlAtOnceSharesOneTransfer)
{
    // Holding the reply keeps the transfer open until all three callers have joined it and one has
    // left.
    ScriptedReply slow = ScriptedReply::text("song bytes");
    slow.held = true;
    server.reply("/song.mp3", slow);
    Downloader downloader;
    Outcome first, second, dropped;
    auto a = start(downloader, server.url("/song.mp3"), "a.mp3", first);
    auto b = start(downloader, server.url("/song.mp3"), "b.mp3", second);
    {
        // Dropping this token removes one waiter only. The transfer goes on for the other two, so
        // the active count below is still 1.
        auto c = start(downloader, server.url("/song.mp3"), "c.mp3", dropped);
    }
    EXPECT_EQ(downloader.activeTransfers(), 1u);
    server.releaseStalls();
    ASSERT_TRUE(runUntilDone([&] { return !first.results.empty() && !second.results.empty(); }));
    mainRunLoop().drain();

    // Callers are joined by URL and not by file name: one request reaches the server, yet each
    // remaining waiter gets its own file with the full bytes.
    EXPECT_EQ(server.requestCount("/song.mp3"), 1u);
    EXPECT_EQ(readFile(AppPaths::documents() / "a.mp3"), "song bytes");
    EXPECT_EQ(readFile(AppPaths::documents() / "b.mp3"), "song bytes");
    EXPECT_TRUE(dropped.results.empty());
    EXPECT_FALSE(fs::exists(AppPaths::documents() / "c.mp3"));
    EXPECT_EQ(downloader.activeTransfers(), 0u);
}

TEST_F(DownloaderTest, CancellingTheOnlyWaiterStopsTheTransfer)
{
    ScriptedReply slow = ScriptedReply::text("late bytes");
    slow.held = true;
    server.reply("/big.mp4", slow);
    Downloader downloader;
    Outcome outcome;
    {
        auto token = start(downloader, server.url("/big.mp4"), "big.mp4", outcome);
        // Makes sure the cancel hits a transfer the server has already seen, not one that has yet
        // to start.
        ASSERT_TRUE(runUntilDone([&] { return server.requestCount("/big.mp4") == 1; }));
    }
    // Read before the main loop is drained, so dropping the last token has to end the transfer at
    // once and not through a block queued on main.
    EXPECT_EQ(downloader.activeTransfers(), 0u);
    mainRunLoop().drain();
    EXPECT_TRUE(outcome.results.empty());
    EXPECT_TRUE(filesIn(AppPaths::documents()).empty());
    EXPECT_TRUE(filesIn(ScratchFolder::current()).empty());
}

// A body sent content-encoded is stored as what it encoded, not as the
// compressed bytes under the file's name; a caller's check of the finished
// file decides whether it is placed.
TEST_F(DownloaderTest, AnEncodedBodyIsStoredDecodedAndCheckedBeforeItIsPlaced)
{
    // The text starts with "ID3", which the check below looks for. Its gzipped form starts with
    // gzip's own header instead, so the check can tell the two apart.
    std::string sound;
    for (int i = 0; i < 20000; ++i)
        sound += "ID3 frame " + std::to_string(i) + "\n";
    const fs::path plain = home / "sound.bin";
    ASSERT_TRUE(writeFileAtomically(plain, sound));
    // The flag k keeps sound.bin beside the new sound.bin.gz, n leaves the name and time out of
    // the archive, and f overwrites an older one without asking.
    ASSERT_EQ(std::system(("gzip -nkf '" + plain.string() + "'").c_str()), 0) << "the gzip command makes the fixture";
    const std::string gzipped = *readFile(plain.string() + ".gz");
    ASSERT_NE(gzipped, sound);

    ScriptedReply encoded = ScriptedReply::text(gzipped);
    // This header is what separates the two replies: the bytes sent are the same, but only here do
    // they count as an encoding to be undone before the file is checked and stored.
    encoded.headers = { { "Content-Encoding", "gzip" }, { "Content-Type", "audio/mpeg" } };
    server.reply("/encoded.mp3", encoded);
    server.reply("/compressed.mp3", ScriptedReply::text(gzipped)); // a .gz file that only says it is a sound

    // Returning nullopt accepts the file; a returned text refuses it and becomes the message of
    // the WrongContent error. A file that cannot be read is refused too.
    Downloader::Check soundOnly = [](const fs::path& file) -> std::optional<std::string> {
        auto bytes = readFile(file);
        if (bytes && bytes->starts_with("ID3"))
            return std::nullopt;
        return "not a sound";
    };
    struct Case {
        const char* what;
        const char* path;
        bool placed;
    };
    for (auto c : { Case { "gzip-encoded", "/encoded.mp3", true }, Case { "compressed bytes", "/compressed.mp3", false } }) {
        SCOPED_TRACE(c.what);
        Downloader downloader;
        std::optional<DownloadResult> result;
        auto token = downloader.download(server.url(c.path), "sound.mp3", nullptr,
            [&](DownloadResult r) { result = std::move(r); }, mainQueue(), { 0, soundOnly });
        ASSERT_TRUE(runUntilDone([&] { return result.has_value(); }));
        if (c.placed) {
            ASSERT_FALSE(result->error) << result->error->message;
            EXPECT_EQ(readFile(*result->path), sound);
            // Both cases save as sound.mp3. If the first file stayed, the second case would find
            // it and fail its check that nothing was placed.
            fs::remove(*result->path);
        } else {
            ASSERT_TRUE(result->error);
            EXPECT_EQ(result->error->kind, HttpError::Kind::WrongContent);
            EXPECT_EQ(result->error->message, "not a sound");
            EXPECT_FALSE(fs::exists(AppPaths::documents() / "sound.mp3"));
        }
        EXPECT_TRUE(filesIn(ScratchFolder::current()).empty()) << "no partial file is left";
    }
}
