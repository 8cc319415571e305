/*
 * Opens media through Asset and checks what comes back: track facts, the status of loaded keys,
 * refusal of locations that may not be read, and prompt errors for playlists that cannot play.
 * Fixtures are written to local folders or offered by loopback servers, one that answers from a
 * script and one that keeps the open waiting. Asynchronous cases share a pattern: start the load,
 * turn the run loop until a captured counter or flag changes, then read the key's status. Those
 * captures are references to locals, so a case waits for its callback before it ends.
 */
#include "MediaFixtures.h"

#include "kit/base/AppPaths.h"
#include "kit/base/Bundle.h"
#include "kit/base/Queue.h"
#include "kit/media/Asset.h"
#include "kit/media/MediaAccess.h"
#include "kit/testing/HangWatch.h"
#include "kit/testing/TestEnvironment.h"

#include "kit/testing/net/DrippingServer.h"
#include "kit/testing/net/LoopbackServer.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <sched.h>

using namespace kit;

class AssetTest : public kit::testing::AppTest {};

TEST_F(AssetTest, DescribesAFilesTracks)
{
    // The picture size and the two seconds given here are the figures the checks below expect
    // back.
    std::string path = kit::testing::makeColourVideo("clip.mp4", 320, 240, {{0, 0xffff0000}, {1, 0xff00ff00}}, 2.0, 2.0);
    auto asset = Asset::make("file://" + path);
    // The asset as a whole gets more room than its video track, 0.03 s against 0.01 s. Compressed
    // sound ends on a block boundary, and an AAC block of 1024 frames at 44100 Hz is about 0.023
    // s.
    EXPECT_NEAR(asset->duration().seconds(), 2.0, 0.03);
    auto video = asset->tracks(MediaType::Video);
    // ASSERT and not EXPECT, because video[0] is read next and an empty list must end the test
    // here.
    ASSERT_EQ(video.size(), 1u);
    EXPECT_EQ(video[0].naturalSize, (Size{320, 240}));
    EXPECT_TRUE(video[0].preferredTransform.isIdentity());
    EXPECT_NEAR(video[0].timeRange.duration().seconds(), 2.0, 0.01);
    EXPECT_GT(video[0].estimatedDataRate, 0);
    auto audio = asset->tracks(MediaType::Audio);
    ASSERT_EQ(audio.size(), 1u);
    EXPECT_EQ(audio[0].sampleRate, 44100);
    EXPECT_TRUE(asset->isPlayable());
    EXPECT_FALSE(asset->hasProtectedContent());
    EXPECT_FALSE(asset->hasLegibleGroup());
}

TEST_F(AssetTest, LoadsKeysOffTheMainThreadAndAnswersOnMain)
{
    std::string good = kit::testing::makeTone("tone.m4a", 1.0);
    // Present, readable and in Documents, so the failure comes from its contents and not from a
    // missing file or a refused location.
    std::string broken = (AppPaths::documents() / "broken.m4a").string();
    std::ofstream(broken) << "this is not media at all";

    struct Case {
        std::string path;
        Asset::KeyStatus expected;
    };
    // Both outcomes go through the same checks: a load that fails must call back once on the main
    // thread just as a good one does.
    for (const Case& c : {Case{good, Asset::KeyStatus::Loaded}, Case{broken, Asset::KeyStatus::Failed}}) {
        auto asset = Asset::make(c.path);
        int calls = 0;
        bool onMain = false;
        asset->loadValuesAsynchronously({"playable", "hasProtectedContent", "duration", "tracks"}, [&] {
            ++calls;
            onMain = isMainThread();
        });
        ASSERT_TRUE(runUntilDone([&] { return calls > 0; }));
        // Keeps the run loop turning a little longer, so that a second callback would be counted
        // before the check for exactly one.
        runFor(0.1);
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(onMain);
        MediaError error;
        EXPECT_EQ(asset->statusOfValue("playable", &error), c.expected) << c.path;
        EXPECT_EQ(asset->statusOfValue("hasProtectedContent"), c.expected);
        if (c.expected == Asset::KeyStatus::Failed)
            EXPECT_FALSE(error.message.empty());
        else
            EXPECT_TRUE(asset->isPlayable());
    }
}

TEST_F(AssetTest, OpensOnlyAllowedFilesAndProtocols)
{
    std::string tone = kit::testing::makeTone("tone.wav", 0.5);
    // A copy of a playable tone, so that its location is the one thing that can be refused.
    auto outside = std::filesystem::temp_directory_path() / "kickmora-outside-media.wav";
    std::filesystem::copy_file(tone, outside, std::filesystem::copy_options::overwrite_existing);
    // A real file outside by plain path and by file URL, three protocol forms that FFmpeg
    // understands, and a relative path. Two of them wrap the permitted tone: an acceptable file at
    // the end must not make the protocol around it acceptable.
    for (const std::string& url : {outside.string(), "file://" + outside.string(), std::string("concat:") + tone,
             std::string("pipe:0"), std::string("subfile:,,start,0,end,0,,:") + tone, std::string("relative.wav")}) {
        auto asset = Asset::make(url);
        auto error = asset->loadError();
        ASSERT_TRUE(error) << url;
        // The code is compared, since an ordinary failure to open would also leave an error and
        // prove nothing about permission.
        EXPECT_EQ(error->code, MediaError::Code::NotAllowed) << url;
        EXPECT_FALSE(asset->isPlayable());
    }
    std::filesystem::remove(outside);
    // The counter-check: the same sound opens from its own place, so the refusals above were not
    // about its contents.
    EXPECT_TRUE(Asset::make(tone)->isPlayable());
}

TEST_F(AssetTest, RemotePlaylistCannotReachLocalFiles)
{
    // A tone made this way opens when asked for directly, as the case above shows. Here the
    // refusal has to come from who names it, a playlist that arrived over HTTP.
    std::string tone = kit::testing::makeTone("secret.wav", 0.5);
    kit::testing::LoopbackServer server;
    // One segment and an end tag make the playlist complete, which leaves the file URL as the
    // reason it cannot play.
    std::string playlist = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n#EXTINF:0.5,\nfile://" + tone
        + "\n#EXT-X-ENDLIST\n";
    server.reply("/list.m3u8", kit::testing::ScriptedReply::text(playlist));
    auto asset = Asset::make(server.url("/list.m3u8"));
    EXPECT_FALSE(asset->isPlayable());
    EXPECT_TRUE(asset->tracks(MediaType::Audio).empty());
    EXPECT_EQ(server.requestCount("/list.m3u8"), 1u); // the playlist was fetched, the local file was not
}

TEST_F(AssetTest, TheBundlesLinksReadWhereverTheyLeadOtherLinksDoNot)
{
    std::string tone = kit::testing::makeTone("linked.wav", 0.5);
    // The home folder's name goes into the file name, so tests with different homes do not
    // overwrite each other's copy in the shared temporary folder.
    auto outside = std::filesystem::temp_directory_path() / ("kickmora-linked-" + home.filename().string() + ".wav");
    std::filesystem::copy_file(tone, outside, std::filesystem::copy_options::overwrite_existing);
    // The main bundle's root is shared state. It is saved as the restorer is built, before
    // setMainRoot() below, and the destructor puts it back even when an ASSERT leaves the test
    // early.
    struct RootRestorer {
        std::filesystem::path saved = Bundle::main().root();
        ~RootRestorer() { Bundle::setMainRoot(saved); }
    } restorer;
    auto bundle = home / "bundle";
    std::filesystem::create_directories(bundle);
    // Both links lead to the same outside file, so the different results below can come only from
    // where the link itself sits.
    std::filesystem::create_symlink(outside, bundle / "music.wav");
    std::filesystem::create_symlink(outside, AppPaths::documents() / "music.wav");
    Bundle::setMainRoot(bundle);

    EXPECT_TRUE(Asset::make((bundle / "music.wav").string())->isPlayable()) << "the bundle's own link";
    EXPECT_TRUE(Asset::make("file://" + (bundle / "music.wav").string())->isPlayable());
    auto escape = Asset::make((AppPaths::documents() / "music.wav").string());
    ASSERT_TRUE(escape->loadError()) << "a link in Documents leads outside";
    EXPECT_EQ(escape->loadError()->code, MediaError::Code::NotAllowed);
    // From home/bundle two steps up leave the home folder, so the path begins with the bundle's
    // root yet names a place outside it.
    auto climb = Asset::make((bundle / ".." / ".." / outside.filename()).string());
    EXPECT_FALSE(climb->isPlayable()) << "out of the bundle by name";
    std::filesystem::remove(outside);
}

TEST_F(AssetTest, CancellingALoadThatWaitsOnTheNetworkReturnsAtOnce)
{
    kit::testing::DrippingServer server; // never gets anywhere, nor times out
    // Twice the guard's time, so the open's own time-out does not end the wait and pass for a
    // working cancel.
    MediaAccess::setOpenTimeout(2 * kit::testing::hangGuardSeconds);
    auto asset = Asset::make(server.url("/dead.mp3"));
    int calls = 0;
    asset->loadValuesAsynchronously({"playable", "duration"}, [&] { ++calls; });
    // A connection shows that the worker has reached the network. Cancelling earlier could meet a
    // load that had not begun to wait.
    ASSERT_TRUE(runUntilDone([&] { return server.connections() == 1; }));

    // The worker now waits inside the open; the main thread must not: only
    // the server's end would free a cancel that waits for it.
    kit::testing::HangWatch watch([&] { server.stop(); });
    EXPECT_EQ(asset->statusOfValue("playable"), Asset::KeyStatus::Loading);
    asset->cancelLoading();
    // Dismissed before the verdict is read, so that it covers the status read and the cancel but
    // not the waiting further down.
    watch.dismiss();
    EXPECT_FALSE(watch.fired()) << "a blocked cancel waits for the server";
    // The status changes with the cancel itself, without waiting for the callback.
    EXPECT_EQ(asset->statusOfValue("playable"), Asset::KeyStatus::Cancelled);
    // And the worker comes back soon after, once.
    ASSERT_TRUE(runUntilDone([&] { return calls > 0; }));
    runFor(0.1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(asset->statusOfValue("duration"), Asset::KeyStatus::Cancelled);
}

namespace {

// A cpu_set_t has no == of its own. As an ordered set, two masks can be compared directly, and
// begin() gives the lowest processor number.
std::set<int> processorsIn(const cpu_set_t& set)
{
    std::set<int> processors;
    for (int processor = 0; processor < CPU_SETSIZE; ++processor)
        if (CPU_ISSET(processor, &set))
            processors.insert(processor);
    return processors;
}

// How many of this process's threads may run exactly on `processors`.
int threadsAllowedOnly(const std::set<int>& processors)
{
    int count = 0;
    // Linux lists a process's threads here as folders named by thread id, which is the number
    // sched_getaffinity() takes.
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        cpu_set_t set;
        CPU_ZERO(&set);
        // A thread may end between the listing and this call, which then fails and leaves it
        // uncounted. Otherwise the comparison adds 1 for an exact match and 0 for a wider or
        // narrower mask.
        if (sched_getaffinity(std::stoi(task.path().filename().string()), sizeof set, &set) == 0)
            count += processorsIn(set) == processors;
    }
    return count;
}

} // namespace

// The main thread asks for a clip's facts as it starts to bring the player
// in: they are read on a processor other than the one it was on, and the
// pool's thread is given back its processors once they are read.
TEST_F(AssetTest, ReadsAClipsFactsOffTheProcessorOfTheThreadThatAsked)
{
    cpu_set_t before;
    CPU_ZERO(&before);
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    // With a single processor there would be no other one to read on, so the test is skipped
    // below.
    const auto allowed = processorsIn(before);
    if (allowed.size() < 2)
        GTEST_SKIP() << "the test may run on one processor only";
    // The pool's threads begun where the whole test may run, then the asker held to one.
    globalQueue();
    // With processors 0 to 3 allowed, the asker is held to 0 and `elsewhere` becomes {1, 2, 3}.
    const int asker = *allowed.begin();
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(asker, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    // The narrowed mask would stay on this thread for later tests, so it is undone on each way
    // out, a failed ASSERT included.
    struct Restore {
        cpu_set_t set;
        ~Restore() { sched_setaffinity(0, sizeof set, &set); }
    } restore { before };
    auto elsewhere = allowed;
    elsewhere.erase(asker);
    // Some threads may have this mask already, so the checks compare against a count taken
    // beforehand. Threads this one starts from here on inherit its single processor and do not add
    // to the count.
    const int keptOffBefore = threadsAllowedOnly(elsewhere);

    kit::testing::DrippingServer server; // holds the reading inside the open
    MediaAccess::setOpenTimeout(2 * kit::testing::hangGuardSeconds);
    auto asset = Asset::make(server.url("/clip.mp4"));
    int calls = 0;
    asset->loadValuesAsynchronously({ "playable", "duration" }, [&] { ++calls; });
    ASSERT_TRUE(runUntilDone([&] { return server.connections() == 1; }));
    EXPECT_EQ(threadsAllowedOnly(elsewhere), keptOffBefore + 1) << "the thread reading the facts";

    // Cancelling frees the worker from the open. The count is taken once the callback has arrived,
    // so the thread's mask has to be back by then.
    asset->cancelLoading();
    ASSERT_TRUE(runUntilDone([&] { return calls > 0; }));
    EXPECT_EQ(threadsAllowedOnly(elsewhere), keptOffBefore) << "the pool's thread may run where it could again";
}

TEST_F(AssetTest, APlaylistThatNamesItselfFailsSoon)
{
    kit::testing::LoopbackServer server;
    // The variant's relative name resolves to the address of the playlist itself, so following it
    // fetches the same list again.
    kit::testing::ScriptedReply playlist = kit::testing::ScriptedReply::text(
        "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=100000\nself.m3u8\n");
    playlist.headers = {{"Content-Type", "application/vnd.apple.mpegurl"}};
    server.reply("/self.m3u8", playlist);
    auto asset = Asset::make(server.url("/self.m3u8"));
    bool done = false;
    asset->loadValuesAsynchronously({"playable"}, [&] { done = true; });
    ASSERT_TRUE(runUntilDone([&] { return done; }));
    MediaError error;
    EXPECT_EQ(asset->statusOfValue("playable", &error), Asset::KeyStatus::Failed);
    EXPECT_NE(error.message.find("leads nowhere"), std::string::npos) << error.message;
    // A ceiling and not an exact count: some repeated fetches are accepted, an endless round is
    // not.
    EXPECT_LE(server.requestCount("/self.m3u8"), 100u);
}

// Playlists the HLS reader would stand still on fail at once with a clear
// error: segment lengths no media has (here or from a server), and a
// playlist on this device without an end tag, which cannot grow. A sound
// playlist still plays.
TEST_F(AssetTest, PlaylistsThatCannotPlayFailAtOnce)
{
    const auto folder = AppPaths::documents();
    const std::string segment = (folder / "a.ts").string();
    // One second of AAC in an MPEG transport stream. A non-zero result covers a missing ffmpeg as
    // well as a failed run, and either skips the test.
    if (std::system(("ffmpeg -v error -nostdin -y -f lavfi -i sine=d=1 -c:a aac -f mpegts '" + segment + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "the ffmpeg command line is needed to make the fixtures";
    kit::testing::LoopbackServer server;
    // The same bytes under the same name, so that a.ts resolves beside the playlist both on disk
    // and on the server.
    server.reply("/a.ts", kit::testing::ScriptedReply::text(*readFile(segment)));
    // The lengths are text and go in unchanged, which lets "nan" or "1e308" reach the playlist
    // reader as written. list({ "1" }, true) gives three header lines, one segment and the end
    // tag.
    auto list = [](const std::vector<std::string>& lengths, bool ended) {
        std::string text = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:10\n";
        for (const auto& length : lengths)
            text += "#EXTINF:" + length + ",\na.ts\n";
        return ended ? text + "#EXT-X-ENDLIST\n" : text;
    };
    struct Row {
        const char* what;
        std::string playlist;
        bool remote;
        const char* says; // nullptr: it plays
    };
    // 1e308 is still a finite double, but two of them add up to more than a double can hold, about
    // 1.8e308, so the sum needs its own row beside the single value.
    const Row rows[] = {
        { "a length beyond any number", list({ "1e308" }, true), false, "impossible lengths" },
        { "two of them", list({ "1e308", "1e308" }, true), false, "impossible lengths" },
        { "a negative length", list({ "-5" }, true), false, "impossible lengths" },
        { "not a number", list({ "nan" }, true), false, "impossible lengths" },
        { "infinite", list({ "inf" }, true), false, "impossible lengths" },
        { "impossible lengths from a server", list({ "-5" }, true), true, "impossible lengths" },
        { "no end tag on this device", list({ "10" }, false), false, "no end tag" },
        { "no end tag and no segment on this device", [&] {
             // The four characters of a.ts give way to a name no file has, so this playlist lacks
             // both its end tag and a segment to open. Its error differs from that of the row
             // above.
             auto text = list({ "10" }, false);
             return text.replace(text.find("a.ts"), 4, "missing.ts");
         }(), false, "cannot grow" },
        { "a sound playlist", list({ "1" }, true), false, nullptr },
        { "a sound playlist from a server", list({ "1" }, true), true, nullptr },
    };
    int index = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // A name of its own for each row, so no row can meet the playlist of an earlier one.
        const std::string name = "list" + std::to_string(index++) + ".m3u8";
        std::string url;
        if (row.remote) {
            server.reply("/" + name, kit::testing::ScriptedReply::text(row.playlist));
            url = server.url("/" + name);
        } else {
            ASSERT_TRUE(writeFileAtomically(folder / name, row.playlist));
            url = (folder / name).string();
        }
        // The time covers both make() and loadError(), so it does not matter which of them does
        // the opening.
        const auto start = std::chrono::steady_clock::now();
        auto asset = Asset::make(url);
        auto error = asset->loadError();
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(took, 5.0) << "not at the open time-out (15 s)";
        if (row.says) {
            // Without an error there is nothing to dereference below. The row is marked as failed
            // and the loop goes on, since rows do not depend on each other.
            if (!error) {
                ADD_FAILURE() << "opened, " << asset->duration().seconds() << " s long";
                continue;
            }
            EXPECT_EQ(error->code, MediaError::Code::CannotOpen);
            EXPECT_NE(error->message.find(row.says), std::string::npos) << error->message;
            EXPECT_FALSE(asset->isPlayable());
        } else {
            // The message is evaluated just when this check fails, and then there is an error to
            // read it from.
            EXPECT_FALSE(error) << error->message;
            EXPECT_TRUE(asset->isPlayable());
            EXPECT_NEAR(asset->duration().seconds(), 1.0, 0.1);
        }
    }
}
