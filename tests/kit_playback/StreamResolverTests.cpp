/*
 * Follows a video id to a playable stream: the watch reply is parsed into addresses by format
 * number, one of them is chosen, and an embedded player loads and plays it. The parsing tests use
 * replies built in memory, while the others serve them from a loopback server and look at the
 * requests it received. The media.test addresses are only compared as text; the player test serves
 * a real clip instead. Results come through callbacks on the run loop, so each request is followed
 * by a wait on a counter.
 */
#include "kit/playback/EmbeddedVideoPlayer.h"
#include "kit/playback/StreamResolver.h"
#include "kit/testing/TestEnvironment.h"
#include "kit/testing/net/LoopbackServer.h"

#include "../kit_media/MediaFixtures.h"

#include <fstream>
#include <sstream>

using namespace kit;

namespace {

class StreamResolverTest : public kit::testing::AppTest {
protected:
    // A watch reply as the page sends it: the player response in the second element.
    static Json watchReply(Json streamingData, std::string status = "OK")
    {
        // The reason is present whatever the status, so a reply with status OK must be accepted in
        // spite of it. Only a different status makes it an error message.
        return Json::array({
            Json{{"page", "watch"}},
            Json{{"playerResponse",
                {{"playabilityStatus", {{"status", status}, {"reason", "This video is private."}}},
                    {"videoDetails", {{"videoId", "abcdefghijk"}, {"title", "Derby highlights"}}},
                    {"streamingData", std::move(streamingData)}}}},
        });
    }
    static Json format(int itag, std::string url) { return Json{{"itag", itag}, {"url", std::move(url)}}; }
};

TEST_F(StreamResolverTest, ReadsFormatsAndPicksTheStreamInOrder)
{
    struct Case {
        std::vector<int> formats;
        bool live;
        std::string picked;
    };
    // Taken together the rows fix the order: 18 first, then 22, then the live playlist, then 36.
    // The first row has a live address and still picks 18. Format 140 alone gives an empty string,
    // as it is not a choice for the video player.
    const std::vector<Case> cases = {
        {{22, 18, 140}, true, "https://media.test/18"},
        {{22, 36}, false, "https://media.test/22"},
        {{36}, true, "https://media.test/live.m3u8"},
        {{36}, false, "https://media.test/36"},
        {{140}, false, ""},
    };
    for (const auto& c : cases) {
        Json formats = Json::array();
        Json adaptive = Json::array();
        // Format 140 goes into the adaptive list and the others into the plain one, so both lists
        // of the reply get read.
        for (int itag : c.formats)
            (itag == 140 ? adaptive : formats).push_back(format(itag, "https://media.test/" + std::to_string(itag)));
        Json data = {{"formats", formats}, {"adaptiveFormats", adaptive}};
        if (c.live)
            data["hlsManifestUrl"] = "https://media.test/live.m3u8";
        auto streams = StreamResolver::parseWatchReply(watchReply(data));
        ASSERT_TRUE(streams);
        EXPECT_EQ(streams->videoId, "abcdefghijk");
        EXPECT_EQ(streams->title, "Derby highlights");
        EXPECT_EQ(EmbeddedVideoPlayer::chooseStream(*streams), c.picked);
    }

    // The sound-only format, and enciphered or non-web addresses left out.
    Json data = {{"formats", Json::array({Json{{"itag", 18}, {"signatureCipher", "s=xyz&url=https%3A..."}},
                                  format(22, "file:///etc/passwd")})},
        {"adaptiveFormats", Json::array({format(140, "https://media.test/140")})}};
    auto streams = StreamResolver::parseWatchReply(watchReply(data));
    ASSERT_TRUE(streams);
    EXPECT_EQ(streams->url(140), "https://media.test/140");
    // Format 18 has a cipher but no plain address, and 22 has one that is not a web address. Each
    // is dropped by itself, without failing the whole reply.
    EXPECT_FALSE(streams->url(18));
    EXPECT_FALSE(streams->url(22));
}

TEST_F(StreamResolverTest, BadRepliesAreErrors)
{
    MediaError error;
    // Three ways to be wrong: an object where an array is expected, an array without the player
    // response, and a well-formed reply whose status is a refusal. The error is reused, so the
    // message checked at the end is from the last.
    EXPECT_FALSE(StreamResolver::parseWatchReply(Json{{"playerResponse", Json::object()}}, &error));
    EXPECT_FALSE(StreamResolver::parseWatchReply(Json::array({Json{{"page", "watch"}}}), &error));
    EXPECT_FALSE(StreamResolver::parseWatchReply(watchReply(Json::object(), "LOGIN_REQUIRED"), &error));
    EXPECT_NE(error.message.find("This video is private."), std::string::npos);
}

TEST_F(StreamResolverTest, ResolvesOverHttpAndRejectsBadIds)
{
    kit::testing::LoopbackServer server;
    Json data = {{"formats", Json::array({format(18, "https://media.test/18")})}};
    server.reply("/watch", kit::testing::ScriptedReply::text(watchReply(data).dump()));
    // This address has no placeholder, so the id is appended to its end.
    StreamResolver resolver(server.url("/watch?pbj=1&v="), {{"x-client-name", "7"}, {"x-client-version", "1.2.3"}});
    std::optional<VideoStreams> result;
    std::optional<MediaError> failure;
    int calls = 0;
    // The callback overwrites both result and failure on every call, so nothing of an earlier
    // request is left when a later one is checked. The counter runs on through the test, which is
    // why each wait expects the next number.
    auto token = resolver.resolve("abcdefghijk", [&](auto streams, auto error) {
        result = streams;
        failure = error;
        ++calls;
    });
    ASSERT_TRUE(runUntilDone([&] { return calls == 1; }));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->url(18), "https://media.test/18");
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].query, "pbj=1&v=abcdefghijk");
    EXPECT_EQ(requests[0].header("x-client-name"), "7") << "the configured headers go with the request";
    EXPECT_EQ(requests[0].header("x-client-version"), "1.2.3");

    // An id that would reach into the URL never leaves the machine.
    auto badToken = resolver.resolve("../x?y=1&zzz", [&](auto streams, auto error) {
        result = streams;
        failure = error;
        ++calls;
    });
    // Even an id refused up front is reported through the callback, so callers have a single path
    // for errors.
    ASSERT_TRUE(runUntilDone([&] { return calls == 2; }));
    EXPECT_FALSE(result);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, MediaError::Code::InvalidArgument);
    // Still only the first request: the bad id did not reach the server.
    EXPECT_EQ(server.requests().size(), 1u);

    // The settings' address form names where the id goes with "%@".
    StreamResolver formatted(server.url("/watch?v=%@&pbj=1"));
    auto formattedToken = formatted.resolve("abcdefghijk", [&](auto streams, auto error) {
        result = streams;
        failure = error;
        ++calls;
    });
    ASSERT_TRUE(runUntilDone([&] { return calls == 3; }));
    EXPECT_TRUE(result);
    ASSERT_EQ(server.requests().size(), 2u);
    // The id replaces the placeholder where it stands and is not added to the end as well.
    EXPECT_EQ(server.requests()[1].query, "v=abcdefghijk&pbj=1");

    // A resolver with no configured address asks nobody.
    StreamResolver unconfigured;
    auto lostToken = unconfigured.resolve("abcdefghijk", [&](auto streams, auto error) {
        result = streams;
        failure = error;
        ++calls;
    });
    ASSERT_TRUE(runUntilDone([&] { return calls == 4; }));
    EXPECT_FALSE(result);
    ASSERT_TRUE(failure);
    // A missing address is told apart from a bad id, which gave InvalidArgument above.
    EXPECT_EQ(failure->code, MediaError::Code::NotAllowed);
    EXPECT_EQ(server.requests().size(), 2u);
}

TEST_F(StreamResolverTest, EmbeddedPlayerGoesThroughItsStates)
{
    kit::testing::LoopbackServer server;
    // Opened as binary so that the sound data is copied byte for byte.
    std::ifstream file(kit::testing::makeTone("clip.wav", 2.0), std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    auto media = kit::testing::ScriptedReply::text(bytes.str());
    // The reply was built by the text helper, so its headers are replaced to declare the bytes as
    // audio.
    media.headers = {{"Content-Type", "audio/wav"}};
    server.reply("/clip.wav", media);
    // Format 18 is the first choice, so the player is led to the clip on this server.
    Json data = {{"formats", Json::array({format(18, server.url("/clip.wav"))})}};
    server.reply("/watch", kit::testing::ScriptedReply::text(watchReply(data).dump()));

    auto player = EmbeddedVideoPlayer::make(StreamResolver(server.url("/watch?pbj=1&v=")), AudioOutput::makeNull());
    std::vector<EmbeddedVideoPlayer::State> states;
    int ready = 0;
    int errors = 0;
    player->onStateChange = [&](auto state) { states.push_back(state); };
    player->onReady = [&] { ++ready; };
    player->onError = [&](const MediaError&) { ++errors; };
    player->load("abcdefghijk");
    // Waits for either outcome, so a failure ends the wait at once and shows in the next check.
    ASSERT_TRUE(runUntilDone([&] { return ready + errors > 0; }));
    ASSERT_EQ(ready, 1);
    // The clip is remote: let it be read through, so the clock alone decides the states.
    auto item = player->player()->currentItem();
    // The clip is two seconds long, so it is complete once the last loaded range reaches 2.0. No
    // ranges at all means that nothing has arrived yet.
    ASSERT_TRUE(runUntilDone([&] {
        auto ranges = item->loadedTimeRanges();
        return !ranges.empty() && ranges.back().end().seconds() >= 2.0;
    }));
    player->play();
    // One second played, then five paused, then up to 1.5 more. The clip has only one second left
    // after the pause, so it ends during the last run; if the pause didn't hold, Ended would come
    // too early in the list.
    runFor(1);
    player->pause();
    runFor(5);
    player->play();
    runFor(1.5);
    using S = EmbeddedVideoPlayer::State;
    EXPECT_EQ(states, (std::vector<S>{S::Loading, S::Ready, S::Playing, S::Paused, S::Playing, S::Ended}));

    // A video without streams ends in one error.
    server.reply("/watch", kit::testing::ScriptedReply::text(watchReply(Json::object()).dump()));
    // The same player takes a second video, so an error must also be reported after a successful
    // load.
    player->load("zyxwvutsrqp");
    ASSERT_TRUE(runUntilDone([&] { return errors > 0; }));
    // Leaves time for a second error to show up before the count is checked.
    runFor(1);
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(player->state(), S::Error);
}

} // namespace
