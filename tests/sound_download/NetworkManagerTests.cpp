// Sound and video-audio downloads into Documents against a loopback server.
#include "../kit_media/MediaFixtures.h"
#include "Core/CMSConfig.h"
#include "Sounds/NetworkManager.h"
#include "kit/base/AppPaths.h"
#include "kit/base/ScratchFolder.h"
#include "kit/base/UserDefaults.h"
#include "kit/cloud/Analytics.h"
#include "kit/cloud/MemoryAnalyticsSink.h"
#include "kit/testing/TestEnvironment.h"
#include "kit/testing/net/LoopbackServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

using kit::testing::LoopbackServer;
using kit::testing::ScriptedReply;
namespace fs = std::filesystem;

// What a completion reported. The count tells three states apart: 0 means still waiting, 1 is
// right, and more means the completion ran again.
struct Outcome {
    int calls = 0;
    bool success = false;
    std::string fileName;
};

// Reads in binary mode so that audio bytes come back unchanged. A file that cannot be opened gives
// an empty string, so a missing file fails a comparison with real content.
std::string contents(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The bytes of a short tone file (codec by extension), made outside Documents.
std::string toneBytes(const std::string& name, double seconds)
{
    const fs::path made = kit::testing::makeTone(name, seconds);
    std::string bytes = contents(made);
    // Just the bytes are wanted. Removing the file keeps it from being mistaken for something a
    // download left behind.
    fs::remove(made);
    return bytes;
}

// Runs the real manager and downloader against a loopback server. A test scripts a reply for a
// path, starts a download with record() as its completion and waits with waitFor(). It then
// compares the reported name with the files in Documents, the requests the server counted, the
// stored records and the logged events.
class NetworkManagerTest : public kit::testing::AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // One second long, which the decoding test later checks by counting samples.
        sound = toneBytes("fixture-sound.mp3", 1.0);
        m4a = toneBytes("fixture-audio.m4a", 1.0);
        CMSConfig::resetToDefaults();
        kit::Analytics::addSink(sink);
        server = std::make_unique<LoopbackServer>();
        // The manager gets a downloader of its own here instead of the shared one, so tests do not
        // share transfers.
        downloader = std::make_unique<kit::Downloader>();
        manager = std::make_unique<NetworkManager>(*downloader);
    }
    void TearDown() override
    {
        // The manager was built on the downloader, so it goes first, and the server goes last as
        // the end that both talk to.
        manager.reset();
        downloader.reset();
        server.reset();
        AppTest::TearDown();
    }

    // The completion writes to the outcome by reference, so the outcome has to outlive the
    // transfer. Tests keep it as a local and wait before they leave its scope.
    NetworkManager::Completion record(Outcome& outcome)
    {
        return [&outcome](bool success, std::string fileName) {
            ++outcome.calls;
            outcome.success = success;
            outcome.fileName = std::move(fileName);
        };
    }
    // Runs on for a second after the first call, so that a completion called twice is caught. It
    // suits transfers that finish later; one that completes at once is checked directly, without
    // running the loop.
    void waitFor(const Outcome& outcome)
    {
        ASSERT_TRUE(runUntilDone([&] { return outcome.calls > 0; }));
        runFor(1);
        EXPECT_EQ(outcome.calls, 1);
    }
    // The content type of each logged event, in order. An event without one adds an empty string,
    // so an empty list means that nothing was logged.
    std::vector<std::string> actions() const
    {
        std::vector<std::string> names;
        for (const auto& event : sink->events())
            names.push_back(event.parameters.value("content_type", ""));
        return names;
    }
    std::vector<std::string> documents() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(kit::AppPaths::documents()))
            names.push_back(entry.path().filename().string());
        // Directory order is not defined, so the names are sorted. In byte order "-" comes before
        // ".", which puts "song-2.mp3" ahead of "song.mp3" in the expected lists.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Shared with the analytics registry: events are written there and read back here.
    std::shared_ptr<kit::MemoryAnalyticsSink> sink = std::make_shared<kit::MemoryAnalyticsSink>();
    // Real sound, as the manager keeps only audio that decodes.
    std::string sound, m4a;
    std::unique_ptr<LoopbackServer> server;
    std::unique_ptr<kit::Downloader> downloader;
    std::unique_ptr<NetworkManager> manager;
};

// The name is the last path segment, decoded, without query or fragment. A slash that appears by
// decoding becomes "_", as does each byte that is not valid UTF-8, so %FF%FE gives "__". A segment
// that is empty or only dots gives "download", and a URL that is invalid or not http(s) gives an
// empty name.
TEST(NetworkManagerNames, FileNameTable)
{
    struct Row {
        std::string url;
        std::string sound;
        std::string audio;
    };
    // The endings follow different rules. A sound gets ".mp3" unless the name has it anywhere, so
    // "clip.mp3.wav" stays, and case counts, so "clip.MP3" becomes "clip.MP3.mp3". Audio gets
    // ".m4a" unless it has it, after a known ".mp3" too. One lowercase word is replaced in sound
    // names only.
    const Row rows[] = {
        { "https://host/a/clip.mp3?token=1#x", "clip.mp3", "clip.mp3.m4a" },
        { "https://host/a/clip", "clip.mp3", "clip.m4a" },
        { "https://host/a/clip.MP3", "clip.MP3.mp3", "clip.MP3.m4a" },
        { "https://host/a/clip.mp3.wav", "clip.mp3.wav", "clip.mp3.wav.m4a" },
        { "https://host/a/clip.m4a", "clip.m4a.mp3", "clip.m4a" },
        { "https://host/freesfx-boom-freesfx.mp3", "sounds-boom-sounds.mp3", "freesfx-boom-freesfx.mp3.m4a" },
        { "https://host/FREESFX-boom.mp3", "FREESFX-boom.mp3", "FREESFX-boom.mp3.m4a" },
        { "https://host/a/my%20clip.mp3", "my clip.mp3", "my clip.mp3.m4a" },
        { "https://host/a/..%2F..%2Fetc%2Fpasswd", ".._.._etc_passwd.mp3", ".._.._etc_passwd.m4a" },
        { "https://host/a/%2E%2E", "download.mp3", "download.m4a" },
        { "https://host/a/%FF%FEbad.mp3", "__bad.mp3", "__bad.mp3.m4a" },
        { "https://host/a/caf%C3%A9%C3.mp3", "caf\u00e9_.mp3", "caf\u00e9_.mp3.m4a" },
        { "https://host/", "download.mp3", "download.m4a" },
        { "http://host", "download.mp3", "download.m4a" },
        { "not a url", "", "" },
        { "https://host/a b.mp3", "", "" },
        { "file:///etc/clip.mp3", "", "" },
        { "ftp://host/clip.mp3", "", "" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.url);
        EXPECT_EQ(NetworkManager::soundFileName(row.url), row.sound);
        EXPECT_EQ(NetworkManager::audioFileName(row.url, std::nullopt), row.audio);
    }
    // A given name takes the place of the one from the URL. It is cleaned the same way, so "../up"
    // cannot leave the folder, and an ending that is already there is not added twice.
    EXPECT_EQ(NetworkManager::audioFileName("https://host/x", "goal-abc"), "goal-abc.m4a");
    EXPECT_EQ(NetworkManager::audioFileName("https://host/x", "../up"), ".._up.m4a");
    EXPECT_EQ(NetworkManager::audioFileName("https://host/x", "done.m4a"), "done.m4a");
}

TEST_F(NetworkManagerTest, DownloadsRunWithAnIdleAndATotalLimit)
{
    // A server trickling a few bytes a second keeps a download alive past any idle limit: only a total one ends it.
    const auto limits = downloader->limits();
    // Bounds are checked instead of exact values, so the limits can be tuned within them. Zero is
    // excluded for both.
    EXPECT_GT(limits.idleSeconds, 0);
    EXPECT_LE(limits.idleSeconds, 60);
    EXPECT_GT(limits.totalSeconds, 0);
    EXPECT_LE(limits.totalSeconds, 600);
    // The app's own manager sets them on the shared downloader.
    NetworkManager::shared();
    EXPECT_EQ(kit::Downloader::shared().limits().totalSeconds, NetworkManager::downloadLimits.totalSeconds);
}

// The reply is scripted by path alone, and the query in the URL affects neither the match nor the
// file name.
TEST_F(NetworkManagerTest, DownloadsOnceAndThenFindsTheFileWithoutARequest)
{
    server->reply("/s/clip.mp3", ScriptedReply::text(sound));
    Outcome first;
    manager->downloadSound(server->url("/s/clip.mp3?x=1"), record(first));
    waitFor(first);
    EXPECT_TRUE(first.success);
    EXPECT_EQ(first.fileName, "clip.mp3");
    EXPECT_EQ(contents(kit::AppPaths::documents() / "clip.mp3"), sound);

    Outcome again;
    manager->downloadSound(server->url("/s/clip.mp3?x=1"), record(again));
    // Checked before the run loop turns again, so the completion must have been called inside
    // downloadSound itself.
    EXPECT_EQ(again.calls, 1) << "an existing file completes at once";
    EXPECT_TRUE(again.success);
    EXPECT_EQ(again.fileName, "clip.mp3");
    EXPECT_EQ(server->requestCount("/s/clip.mp3"), 1u);
}

// Both calls complete before they return and nothing reaches the server. They differ in logging: a
// refused sound logs nothing, a refused video audio logs an error event.
TEST_F(NetworkManagerTest, NotAURLFailsAtOnceWithAnEmptyName)
{
    Outcome sound;
    manager->downloadSound("not a url", record(sound));
    EXPECT_EQ(sound.calls, 1);
    EXPECT_FALSE(sound.success);
    EXPECT_EQ(sound.fileName, "");
    EXPECT_TRUE(actions().empty());

    Outcome audio;
    manager->downloadAudio("file:///etc/passwd", "x", record(audio));
    EXPECT_EQ(audio.calls, 1);
    EXPECT_FALSE(audio.success);
    EXPECT_EQ(audio.fileName, "");
    EXPECT_EQ(actions(), (std::vector<std::string> { "download-vid-error" }));
    EXPECT_TRUE(server->requests().empty());
}

TEST_F(NetworkManagerTest, OnlyA2xxReplyIsStored)
{
    // Queued replies are used up in order, so the first request gets the 404 and the retry gets
    // the sound.
    server->enqueue("/s/clip.mp3", ScriptedReply::text("<html>Not found</html>", 404));
    server->enqueue("/s/clip.mp3", ScriptedReply::text(sound));
    Outcome failed;
    manager->downloadSound(server->url("/s/clip.mp3"), record(failed));
    waitFor(failed);
    EXPECT_FALSE(failed.success);
    // A failed transfer still reports the name it was meant for, unlike a URL that was refused,
    // which reports an empty one.
    EXPECT_EQ(failed.fileName, "clip.mp3");
    EXPECT_TRUE(documents().empty()) << "no error page and no partial file in Documents";
    for (const auto& entry : fs::directory_iterator(kit::ScratchFolder::current()))
        EXPECT_FALSE(entry.is_regular_file()) << entry.path() << ": no partial file is left";

    Outcome retried;
    manager->downloadSound(server->url("/s/clip.mp3"), record(retried));
    waitFor(retried);
    EXPECT_TRUE(retried.success);
    // The name is "clip.mp3" again and not a numbered one, so the failure must have released it.
    EXPECT_EQ(retried.fileName, "clip.mp3");
    EXPECT_EQ(contents(kit::AppPaths::documents() / "clip.mp3"), sound);
}

// A file already under the sound's name counts as downloaded (no request,
// no "-2" copy); only a different sound whose name collides is numbered.
TEST_F(NetworkManagerTest, AFileAlreadyThereCountsAsDownloadedAndCollidingSoundsGetNumberedFiles)
{
    // Written without the manager, so no URL is on record for it. Its text is not audio either,
    // which shows that a file already in place is accepted without being decoded.
    ASSERT_TRUE(kit::writeFileAtomically(kit::AppPaths::documents() / "song.mp3", "downloaded before"));
    // Different lengths give different bytes, so the contents show which sound ended up in which
    // file.
    const std::string secondSound = toneBytes("second.mp3", 0.5), thirdSound = toneBytes("third.mp3", 0.7);
    server->reply("/a/song.mp3", ScriptedReply::text(sound));
    server->reply("/b/song.mp3", ScriptedReply::text(secondSound));
    server->reply("/c/song.mp3", ScriptedReply::text(thirdSound));

    Outcome first;
    // The first request takes the existing file for its own URL. That has to come before the other
    // two, which then count as different sounds with the same name.
    manager->downloadSound(server->url("/a/song.mp3"), record(first));
    EXPECT_EQ(first.calls, 1) << "a file already there completes at once";
    EXPECT_TRUE(first.success);
    EXPECT_EQ(first.fileName, "song.mp3");
    EXPECT_EQ(server->requestCount("/a/song.mp3"), 0u);
    EXPECT_EQ(contents(kit::AppPaths::documents() / "song.mp3"), "downloaded before");

    Outcome second;
    manager->downloadSound(server->url("/b/song.mp3"), record(second));
    waitFor(second);
    Outcome third;
    manager->downloadSound(server->url("/c/song.mp3"), record(third));
    waitFor(third);
    EXPECT_EQ(second.fileName, "song-2.mp3");
    EXPECT_EQ(third.fileName, "song-3.mp3");
    EXPECT_EQ(contents(kit::AppPaths::documents() / "song.mp3"), "downloaded before");
    EXPECT_EQ(contents(kit::AppPaths::documents() / "song-2.mp3"), secondSound);
    EXPECT_EQ(contents(kit::AppPaths::documents() / "song-3.mp3"), thirdSound);
    EXPECT_EQ(documents(), (std::vector<std::string> { "song-2.mp3", "song-3.mp3", "song.mp3" }));

    Outcome repeat;
    // Each URL must find its own file again, /a the plain name and /c the one numbered 3, and the
    // request counts stay where they were.
    manager->downloadSound(server->url("/a/song.mp3"), record(repeat));
    EXPECT_EQ(repeat.calls, 1);
    EXPECT_EQ(repeat.fileName, "song.mp3");
    Outcome repeatThird;
    manager->downloadSound(server->url("/c/song.mp3"), record(repeatThird));
    EXPECT_EQ(repeatThird.calls, 1);
    EXPECT_EQ(repeatThird.fileName, "song-3.mp3");
    EXPECT_EQ(server->requestCount("/a/song.mp3"), 0u);
    EXPECT_EQ(server->requestCount("/c/song.mp3"), 1u);
}

// A name of bytes that are not UTF-8 (the settings store keeps only UTF-8)
// is stored, remembered and found again like any other.
TEST_F(NetworkManagerTest, ANameOfRawBytesDownloadsAndIsRemembered)
{
    // The literal is split because b, a and d are hex digits: written in one piece, they would be
    // read as part of the \xfe escape.
    const std::string decodedPath = "/s/\xff\xfe" "bad.mp3"; // the server's scripts go by decoded paths
    server->reply(decodedPath, ScriptedReply::text(sound));
    Outcome first;
    manager->downloadSound(server->url("/s/%FF%FEbad.mp3"), record(first));
    waitFor(first);
    EXPECT_TRUE(first.success);
    EXPECT_EQ(first.fileName, "__bad.mp3");
    EXPECT_EQ(documents(), (std::vector<std::string> { "__bad.mp3" }));
    // The shared defaults object is reset before reading, so the check does not depend on the
    // object the manager wrote through.
    kit::UserDefaults::resetStandard();
    auto records = kit::UserDefaults::standard().dictionaryForKey(NetworkManager::recordsKey);
    ASSERT_TRUE(records);
    // The record maps the cleaned file name to the URL. The URL keeps its percent encoding, so
    // both sides are valid UTF-8 although the decoded name is not.
    EXPECT_EQ(records->value("__bad.mp3", ""), server->url("/s/%FF%FEbad.mp3"));

    Outcome again;
    manager->downloadSound(server->url("/s/%FF%FEbad.mp3"), record(again));
    EXPECT_EQ(again.calls, 1);
    EXPECT_EQ(again.fileName, "__bad.mp3");
    EXPECT_EQ(server->requestCount(decodedPath), 1u);
}

// The second request for a URL joins the running transfer: both callers get the same name, one
// request is made and no numbered copy appears.
TEST_F(NetworkManagerTest, ASecondCallerSharesTheTransferInFlight)
{
    server->reply("/s/clip.mp3", ScriptedReply::text(sound));
    Outcome first, second;
    manager->downloadSound(server->url("/s/clip.mp3"), record(first));
    manager->downloadSound(server->url("/s/clip.mp3"), record(second));
    EXPECT_EQ(second.calls, 0) << "the second caller waits for the transfer";
    waitFor(first);
    waitFor(second);
    EXPECT_TRUE(first.success && second.success);
    EXPECT_EQ(first.fileName, "clip.mp3");
    EXPECT_EQ(second.fileName, "clip.mp3");
    EXPECT_EQ(server->requestCount("/s/clip.mp3"), 1u);
    EXPECT_EQ(documents(), (std::vector<std::string> { "clip.mp3" }));
}

// Failures on the way, such as a server error or a cut-off body, log no event. The refused URL in
// an earlier test does log one, so the event stands for a bad address and not for a failed
// transfer.
TEST_F(NetworkManagerTest, VideoAudioEvents)
{
    struct Row {
        const char* what;
        ScriptedReply reply;
        bool blockTarget;
        bool success;
        std::vector<std::string> actions;
    };
    const Row rows[] = {
        { "stored", ScriptedReply::text(m4a), false, true, {} },
        { "server error logs nothing", ScriptedReply::text("oops", 500), false, false, {} },
        { "cut-off body logs nothing", [this] {
             auto reply = ScriptedReply::text(m4a);
             reply.truncated = true;
             return reply;
         }(),
            false, false, {} },
        { "a folder came into being at the name: the next free name", [this] {
             auto reply = ScriptedReply::text(m4a);
             reply.held = true; // until the folder is there
             return reply;
         }(),
            true, true, {} },
    };
    int index = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // The sink lives for the whole test, so events of the row before have to be cleared.
        sink->clear();
        std::string path = "/v/" + std::to_string(index);
        std::string name = "video-" + std::to_string(index++);
        server->reply(path, row.reply);
        Outcome outcome;
        manager->downloadAudio(server->url(path), name, record(outcome));
        // The name was free when the download began and is taken before the held reply is let go.
        // This tests the moment of storing, not the choice of name at the start.
        if (row.blockTarget) { // a folder that came into being at the destination
            fs::create_directories(kit::AppPaths::documents() / (name + ".m4a") / "inside");
            server->releaseStalls();
        }
        waitFor(outcome);
        EXPECT_EQ(outcome.success, row.success);
        // A clash found while storing is numbered with a space, so the fourth row ends as "video-3
        // 2.m4a". Clashes known at the start get a hyphen, as in "song-2.mp3".
        EXPECT_EQ(outcome.fileName, row.blockTarget ? name + " 2.m4a" : name + ".m4a");
        if (outcome.success) {
            EXPECT_EQ(contents(kit::AppPaths::documents() / outcome.fileName), m4a);
        }
        EXPECT_EQ(actions(), row.actions);
    }
}

// A download counts only as the sound its name says: a body sent
// gzip-encoded is stored decoded, and what is not audio that decodes to its
// end (an error page sent as 200, compressed bytes, a cut-off file) fails,
// leaving nothing in Documents and freeing its name.
TEST_F(NetworkManagerTest, OnlySoundThatDecodesIsStored)
{
    const fs::path plain = home / "sound.mp3";
    ASSERT_TRUE(kit::writeFileAtomically(plain, sound));
    // The options leave name and time out of the header (-n), keep the input file (-k) and
    // overwrite an old result (-f).
    ASSERT_EQ(std::system(("gzip -nkf '" + plain.string() + "'").c_str()), 0) << "the gzip command makes the fixture";
    const std::string gzipped = contents(plain.string() + ".gz");
    struct Row {
        const char* what;
        std::string body;
        kit::HttpHeaders headers;
        bool stored;
    };
    // The first two rows send the same bytes. Only the Content-Encoding header tells the client to
    // unpack them, so without it they are stored as they came, fail to decode and are dropped.
    const Row rows[] = {
        { "gzip-encoded sound", gzipped, { { "Content-Encoding", "gzip" } }, true },
        { "compressed bytes under a sound's name", gzipped, {}, false },
        { "an error page sent as a success", "<html><body>Not found</body></html>", { { "Content-Type", "text/html" } }, false },
        { "a sound cut at half", sound.substr(0, sound.size() / 2), {}, false },
        { "nothing", "", {}, false },
    };
    int index = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // A path per row gives a file name per row, from take0.mp3 on, so one result cannot be
        // taken for another.
        const std::string path = "/s/take" + std::to_string(index++) + ".mp3";
        ScriptedReply reply = ScriptedReply::text(row.body);
        reply.headers = row.headers;
        server->reply(path, reply);
        Outcome outcome;
        manager->downloadSound(server->url(path), record(outcome));
        waitFor(outcome);
        EXPECT_EQ(outcome.success, row.stored);
        const fs::path file = kit::AppPaths::documents() / outcome.fileName;
        if (row.stored) {
            // Compared inside EXPECT_TRUE, so a mismatch does not print the binary contents of
            // both sides.
            EXPECT_TRUE(contents(file) == sound) << "the sound itself, not its compressed bytes";
            // Samples divided by 44100 give seconds: 44100 samples are 1.0. The tolerance of 0.1
            // accepts about 39690 to 48510, which leaves room for codec padding.
            EXPECT_NEAR(static_cast<double>(kit::testing::decodeAll(file.string()).size()) / 44100, 1.0, 0.1);
        } else {
            EXPECT_FALSE(fs::exists(file));
            auto records = kit::UserDefaults::standard().dictionaryForKey(NetworkManager::recordsKey);
            // Either nothing was ever recorded or there is no entry for this name. An entry left
            // behind would keep the name tied to a file that does not exist.
            EXPECT_TRUE(!records || !records->contains(outcome.fileName)) << "the name is free again";
        }
    }
    for (const auto& entry : fs::directory_iterator(kit::ScratchFolder::current()))
        EXPECT_FALSE(entry.is_regular_file()) << entry.path() << ": no partial file is left";
}

// A sound or a video's audio has a byte limit fit for it: an endless reply
// stops there with a failure, not when the disk is full.
TEST_F(NetworkManagerTest, AnEndlessReplyStopsAtTheLimitOfWhatIsFetched)
{
    EXPECT_LT(NetworkManager::maxSoundBytes, NetworkManager::maxVideoAudioBytes);
    // 512 shifted left by 20 bits is 512 MiB, or 536870912 bytes.
    EXPECT_LE(NetworkManager::maxVideoAudioBytes, 512ull << 20);
    ScriptedReply endless;
    endless.endless = true;
    server->reply("/s/endless.mp3", endless);
    Outcome outcome;
    manager->downloadSound(server->url("/s/endless.mp3"), record(outcome));
    // The wait has a limit of its own, so a download that never stopped would fail here instead of
    // hanging the test.
    ASSERT_TRUE(runUntilDone([&] { return outcome.calls > 0; }));
    EXPECT_FALSE(outcome.success);
    EXPECT_FALSE(fs::exists(kit::AppPaths::documents() / "endless.mp3"));
    for (const auto& entry : fs::directory_iterator(kit::ScratchFolder::current()))
        EXPECT_FALSE(entry.is_regular_file()) << entry.path() << ": no partial file is left";
}

} // namespace
