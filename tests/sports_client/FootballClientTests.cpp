/*
 * Sends football requests to a loopback server and checks both sides of the exchange: the request
 * line or form body that went out, and the parsed list that came back. Match lists take their
 * address from a shared template whose marker is filled with a start time worked out from the test
 * clock, so the clock and the template must be set before a call. Replies are parsed and then
 * handed to a completion, which must run once, with an empty list on failure, or not at all if the
 * request was cancelled. To catch a second completion, tests let later requests finish before they
 * count.
 */
#include "Sports/Data/FootballAPIModel.h"

#include "Core/CMSConfig.h"
#include "SportsTestSupport.h"
#include "kit/base/Checks.h"
#include "kit/base/RunLoop.h"
#include "kit/net/CharacterSet.h"
#include "kit/testing/TestEnvironment.h"
#include "kit/testing/net/LoopbackServer.h"

#include <cmath>

using kit::testing::ScriptedReply;
using sports_testing::setLocalTime;
using sports_testing::useDeviceZone;

namespace {

// Used both for scripting the server's reply and for building the template, so the two cannot
// drift apart.
const char* const listPath = "/data/tab/important";

// The two entries differ in status so that the parsers can be told apart: the match list keeps
// both, the schedule keeps m1 alone. The late time of m1 also crosses midnight when moved to
// UTC+7.
const char* const twoMatches = R"({"list": [
    {"match_id": "m1", "status": "Fixture", "date_utc": "2024-06-01", "time_utc": "19:45:00"},
    {"match_id": "m2", "status": "Playing", "date_utc": "2024-06-01", "time_utc": "12:00:00"}]})";

enum class MatchRequest { Chooser, MatchList, Schedule };

// Gives the three match-list calls one shape so that tests can loop over them. The token must be
// detached, because dropping it cancels the request and the completion would never run.
void send(MatchRequest which, FootballAPIModel::MatchesCompletion completion)
{
    switch (which) {
    case MatchRequest::Chooser:
        return FootballAPIModel::getMatchesForChooser(std::move(completion)).detach();
    case MatchRequest::MatchList:
        return FootballAPIModel::getMatchesForMatchList(std::move(completion)).detach();
    case MatchRequest::Schedule:
        return FootballAPIModel::getScheduleMatches(std::move(completion)).detach();
    }
}

// The fields of an application/x-www-form-urlencoded body, decoded, in order.
std::vector<std::pair<std::string, std::string>> formFields(const std::string& body)
{
    auto decode = [](std::string text) {
        // Plus signs become spaces before the percent codes are decoded. In the other order an
        // escaped plus would be lost: "a+b%2Bc" must give "a b+c", not "a b c".
        std::replace(text.begin(), text.end(), '+', ' ');
        return kit::percentDecode(text);
    };
    std::vector<std::pair<std::string, std::string>> fields;
    size_t start = 0;
    // An empty body gives no fields. The test allows start to equal the size, so a trailing '&'
    // still yields a last, empty field: "a=1&" gives ("a", "1") and ("", ""), and a stray
    // separator shows up in a comparison.
    while (start <= body.size() && !body.empty()) {
        size_t end = body.find('&', start);
        auto field = body.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Splits at the first '=' alone, so further ones stay in the value. Without any '=', the
        // whole field is the name and the value is empty.
        size_t equals = field.find('=');
        fields.emplace_back(decode(field.substr(0, equals)),
            equals == std::string::npos ? std::string() : decode(field.substr(equals + 1)));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return fields;
}

} // namespace

// Points the app's live-score template at a loopback server and fixes the device's zone at UTC+7,
// so that expected dates and request lines can be written out in full.
class FootballClientTest : public kit::testing::AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        CMSConfig::settings().liveScorePath
            = server.url(std::string(listPath) + "?start=%@&version=180&platform=iOS&init=1");
        useDeviceZone(7);
    }
    void TearDown() override
    {
        // The settings and the time limit are shared by the whole process. Without these two
        // lines, a short limit or a replaced template would leak into the next test.
        CMSConfig::resetToDefaults();
        FootballAPIModel::timeLimitSeconds = 60;
        AppTest::TearDown();
    }

    // Runs one match-list request to its reply; the request line it sent.
    std::string requestLineOf(MatchRequest which, MatchList* received = nullptr)
    {
        // Remembers how many requests came before, so that the end can demand exactly one more.
        // With none or with two, the placeholder text is returned and the caller's comparison
        // fails.
        size_t before = server.requests().size();
        int calls = 0;
        send(which, [&](MatchList matches) {
            ++calls;
            if (received)
                *received = std::move(matches);
        });
        EXPECT_TRUE(runUntilDone([&] { return calls > 0; }));
        // Runs whatever is still queued on the main loop, so that a second completion already
        // waiting there is counted before the check for exactly one.
        kit::mainRunLoop().drain();
        EXPECT_EQ(calls, 1);
        auto requests = server.requests();
        return requests.size() == before + 1 ? requests.back().requestLine() : "<no request>";
    }

    // Waits for replies known to come after those under test, none of them
    // held any more: two generic GETs one after the other, the first sent
    // once the server has seen `requestsSeen` requests, the second once the
    // first is back.
    void settleAfter(size_t requestsSeen)
    {
        // With 0 this is met at once. A larger number makes sure the requests under test have
        // reached the server before the first marker request is sent.
        EXPECT_TRUE(runUntilDone([&] { return server.requests().size() >= requestsSeen; }));
        server.reply("/settle", ScriptedReply::text("{}"));
        // The second trip starts after the first has come back, so the wait spans two full round
        // trips rather than two requests racing each other.
        for (int trip = 0; trip < 2; ++trip) {
            bool settled = false;
            FootballAPIModel::requestFootballJSON<int>(
                server.url("/settle"), [](const kit::Json&) { return 0; }, [&](int) { settled = true; }).detach();
            EXPECT_TRUE(runUntilDone([&] { return settled; }));
        }
        kit::mainRunLoop().drain();
    }

    kit::testing::LoopbackServer server;
};

TEST_F(FootballClientTest, MatchListsAskFromDaysBackOnTheTwelveHourClockInUtc)
{
    server.reply(listPath, ScriptedReply::text(twoMatches));
    // The match list and the chooser ask from three days back, the schedule from one. In the first
    // case, 4 June 23:15:30 goes back to 1 June, loses its afternoon mark to become 11:15:30, and
    // less seven hours is 04:15:30 UTC. For 12:30 the time is read back as 00:30 on 1 June, which
    // is 17:30 UTC on 31 May, written 05:30.
    struct Case {
        MatchRequest request;
        int hour, minute, second; // local time on 2024-06-04 at UTC+7
        const char* start;
    } cases[] = {
        // 23:15:30 is written 11:15:30 and read back as a morning time.
        { MatchRequest::MatchList, 23, 15, 30, "2024-06-0104:15:30" },
        { MatchRequest::Chooser, 23, 15, 30, "2024-06-0104:15:30" },
        { MatchRequest::MatchList, 9, 0, 0, "2024-06-0102:00:00" },
        // 12:xx is written 12 and read back as 00:xx, 00:xx reads back unchanged.
        { MatchRequest::Chooser, 12, 30, 0, "2024-05-3105:30:00" },
        { MatchRequest::Chooser, 0, 30, 0, "2024-05-3105:30:00" },
        // 21:00 UTC is written on the 12-hour clock too.
        { MatchRequest::Chooser, 4, 0, 0, "2024-05-3109:00:00" },
        { MatchRequest::Schedule, 9, 0, 0, "2024-06-0302:00:00" },
    };
    for (const auto& c : cases) {
        // The start time is taken from the clock when the request is made, so the clock has to be
        // set before each call.
        setLocalTime(*clock, 2024, 6, 4, c.hour, c.minute, c.second);
        EXPECT_EQ(requestLineOf(c.request),
            "GET " + std::string(listPath) + "?start=" + c.start + "&version=180&platform=iOS&init=1 HTTP/1.1")
            << c.hour << ":" << c.minute;
    }
}

TEST_F(FootballClientTest, MatchListsParseTheReplyListWithTheirOwnParser)
{
    server.reply(listPath, ScriptedReply::text(twoMatches));
    MatchList all, fixtures;
    requestLineOf(MatchRequest::MatchList, &all);
    requestLineOf(MatchRequest::Schedule, &fixtures);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->matchId, "m1");
    EXPECT_EQ(all[1]->matchId, "m2");
    // 19:45 UTC plus seven hours is 02:45 on the next day, so the date moves along with the time
    // although the fields are still named for UTC.
    EXPECT_EQ(all[0]->date_utc, "2024-06-02");
    EXPECT_EQ(all[0]->time_utc, "02:45:00");
    // The schedule's parser leaves out m2, the entry whose status is "Playing".
    ASSERT_EQ(fixtures.size(), 1u);
    EXPECT_EQ(fixtures[0]->matchId, "m1");

    // An error status with a JSON body is read like any other reply.
    server.reply(listPath, ScriptedReply::text(twoMatches, 500));
    requestLineOf(MatchRequest::Chooser, &all);
    EXPECT_EQ(all.size(), 2u);
}

TEST_F(FootballClientTest, TemplatesAreFilledAtEveryMarkerAndNothingElse)
{
    // "%@" is the one marker and is replaced wherever it stands. Other percent sequences must
    // survive untouched, since addresses hold escapes: "%%20" stays as it is and is not reduced to
    // "%20" as a printf-style formatter would do.
    struct Case {
        const char* urlTemplate;
        const char* filled;
    } cases[] = {
        { "https://h/x?start=%@&v=1", "https://h/x?start=S&v=1" },
        { "https://h/%@/x?s=%@", "https://h/S/x?s=S" },
        { "https://h/x?a=%d&b=%s&c=%%20&s=%@", "https://h/x?a=%d&b=%s&c=%%20&s=S" },
        { "https://h/no-marker", "https://h/no-marker" },
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(FootballAPIModel::fillTemplate(c.urlTemplate, "S"), c.filled) << c.urlTemplate;

    // A remote template is used as it stands, its marker taking the start text unescaped.
    CMSConfig::settings().liveScorePath = server.url("/other?from=%@&flag=%25");
    // The reply is registered under the bare path, without the query that the filled template
    // adds.
    server.reply("/other", ScriptedReply::text(R"({"list": []})"));
    setLocalTime(*clock, 2024, 6, 4, 9, 0, 0);
    EXPECT_EQ(requestLineOf(MatchRequest::Chooser), "GET /other?from=2024-06-0102:00:00&flag=%25 HTTP/1.1");
}

TEST_F(FootballClientTest, EveryCallCompletesOnceEmptyForEachFault)
{
    // The address is taken while the server is running and the server is then stopped, so that
    // connecting to it is refused.
    kit::testing::LoopbackServer closed;
    std::string closedUrl = closed.url(listPath);
    closed.stop();
    // Held replies come from a server of their own: releasing them is for good.
    kit::testing::LoopbackServer holding;
    ScriptedReply late = ScriptedReply::text(twoMatches);
    late.held = true; // sent only once the time limit has passed
    ScriptedReply reset = ScriptedReply::text(R"({"list": [{"match_id": "m1"})");
    // The JSON text is itself unfinished, so even the part that arrives could not be read as a
    // list.
    reset.truncated = true;
    // The flag separates two kinds of fault. Valid JSON reaches the generic call's parser even
    // with status 500 or without a usable list; a body that is not JSON, or a failed transfer,
    // must end before the parser.
    struct Case {
        const char* name;
        std::optional<ScriptedReply> reply; // none: nobody listens
        bool getParses; // the generic GET hands the reply to its parser
    } cases[] = {
        { "HTML page", ScriptedReply::text("<html>busy</html>"), false },
        { "error page", ScriptedReply::text("Service Unavailable", 503), false },
        { "server error", ScriptedReply::text(R"({"error": "down"})", 500), true },
        { "empty body", ScriptedReply::text(""), false },
        { "no list", ScriptedReply::text(R"({"status": 200})"), true },
        { "list of numbers", ScriptedReply::text(R"({"list": [1, 2]})"), true },
        { "list is text", ScriptedReply::text(R"({"list": "none"})"), true },
        { "time-out", late, false },
        { "connection reset", reset, false },
        { "refused", std::nullopt, false },
    };
    std::vector<std::string> failedChecks;
    // Collects failed checks over all the cases. Bad data from a server is an expected condition,
    // so none of these faults may trip one of the app's own checks.
    kit::ScopedCheckFailureHandler capture([&](const std::string& message) { failedChecks.push_back(message); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string url = closedUrl;
        bool held = c.reply && c.reply->held;
        if (c.reply) {
            auto& host = held ? holding : server;
            host.reply(listPath, *c.reply);
            url = host.url(listPath);
        }
        CMSConfig::settings().liveScorePath = url + "?start=%@";
        // curl's own timer runs in real time: short only where it must fire.
        FootballAPIModel::timeLimitSeconds = held ? 0.05 : 5;

        std::vector<size_t> matchLists;
        // Five requests go out together in each case: these three, the generic GET and the
        // datasource POST. All of them get the same fault.
        for (auto which : { MatchRequest::Chooser, MatchRequest::MatchList, MatchRequest::Schedule })
            send(which, [&](MatchList list) { matchLists.push_back(list.size()); });
        std::vector<std::vector<int>> lists;
        int parses = 0;
        FootballAPIModel::requestFootballJSON<std::vector<int>>(
            url,
            [&](const kit::Json&) {
                ++parses;
                return std::vector<int> { 1 };
            },
            [&](std::vector<int> list) { lists.push_back(std::move(list)); })
            .detach();
        std::vector<size_t> videos;
        FootballAPIModel::getFootballDatasource(
            url, "10", [&](std::vector<VideoItem> list, bool) { videos.push_back(list.size()); }).detach();

        // Waits for at least the expected number and leaves the exact counts to the checks below,
        // after the marker requests, so that an extra completion is seen rather than missed.
        EXPECT_TRUE(runUntilDone([&] { return matchLists.size() >= 3 && !lists.empty() && !videos.empty(); }));
        if (held) // the late replies go out now, before the marker is asked for
            holding.releaseStalls();
        settleAfter(0);
        EXPECT_EQ(matchLists, (std::vector<size_t> { 0, 0, 0 }));
        ASSERT_EQ(lists.size(), 1u);
        EXPECT_EQ(parses, c.getParses ? 1 : 0);
        // The parser returns a list holding 1, which cannot be mistaken for the empty list that a
        // failure hands over.
        EXPECT_EQ(lists[0], c.getParses ? std::vector<int> { 1 } : std::vector<int> {});
        // Empty in the "no list" case too: its status is 200, but it has no "matchs" to read.
        EXPECT_EQ(videos, std::vector<size_t> { 0 });
    }
    // front() is evaluated only when the assertion fails, that is when the list has an entry, so
    // an empty list is never asked for its first element.
    EXPECT_TRUE(failedChecks.empty()) << failedChecks.front();
}

TEST_F(FootballClientTest, WithoutAStartDateTheListIsEmptyAndNothingIsSent)
{
    // With a clock that is not a number, no start date can be worked out, and so no address can be
    // filled.
    clock->set(std::nan(""));
    std::vector<MatchList> lists;
    FootballAPIModel::getMatchesForChooser([&](MatchList list) { lists.push_back(std::move(list)); }).detach();
    // The clock is put right before the main loop runs again. The completion is already queued by
    // then, so the empty result comes from the moment of the call.
    clock->set(1717200000);
    EXPECT_TRUE(lists.empty()); // later, on the main queue
    kit::mainRunLoop().drain();
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_TRUE(lists[0].empty());
    // The empty list must come from the missing date and not from a request that failed.
    EXPECT_EQ(server.requests().size(), 0u);
}

TEST_F(FootballClientTest, DatasourcePostsFourFormFieldsWhateverTheTotalHolds)
{
    server.reply("/datasource", ScriptedReply::text(R"({"status": 200, "matchs": []})"));
    // These totals hold characters that mean something in a form body. Unescaped, "1&store=other"
    // would add a second store field, and "%2B" in the last one would come back as a plus sign
    // instead of the three characters sent.
    for (std::string total : { "16", "20", "a \"quoted\" total", "1&store=other", "x=y&from_index=9", "ü%2B+" }) {
        int calls = 0;
        FootballAPIModel::requestFootballDatasource(
            server.url("/datasource"), total, [](const kit::Json&) { return std::vector<VideoItem> {}; },
            [&](std::vector<VideoItem>, bool) { ++calls; }).detach();
        ASSERT_TRUE(runUntilDone([&] { return calls > 0; }));

        auto request = server.requests().back();
        EXPECT_EQ(request.requestLine(), "POST /datasource HTTP/1.1");
        EXPECT_EQ(request.header("Content-Type"), "application/x-www-form-urlencoded");
        // Compares the decoded fields as an ordered list, so an extra, missing or moved field
        // fails as well as a damaged total.
        EXPECT_EQ(formFields(request.body), (std::vector<std::pair<std::string, std::string>> {
            { "app_tag", "tovrin_ios_zorvanta" }, { "store", "itunes" }, { "total", total }, { "from_index", "0" } }))
            << request.body;
    }
    // The raw body of the first request, whose total "16" needs no escaping. It pins down the
    // exact bytes, which the decoded comparison above cannot do.
    EXPECT_EQ(server.requests().front().body, "app_tag=tovrin_ios_zorvanta&store=itunes&total=16&from_index=0");
}

TEST_F(FootballClientTest, DatasourceListsVideosOnlyForStatus200)
{
    // What decides is the status inside the JSON, as a number or as text, and not the HTTP status:
    // a 502 reply whose body says 200 still lists its video. A missing status counts as failure,
    // and "matchs" must be an array, so a single object gives nothing.
    struct Case {
        ScriptedReply reply;
        std::vector<std::string> videoIds;
    } cases[] = {
        { ScriptedReply::text(R"({"status": 200, "matchs": [{"id": "v1"}, {"id": "v2"}]})"), { "v1", "v2" } },
        { ScriptedReply::text(R"({"status": "200", "matchs": [{"id": "v1"}]})"), { "v1" } },
        { ScriptedReply::text(R"({"status": 200, "matchs": [{"id": "v1"}]})", 502), { "v1" } },
        { ScriptedReply::text(R"({"status": 200})"), {} },
        { ScriptedReply::text(R"({"status": 200, "matchs": {"id": "v1"}})"), {} },
        { ScriptedReply::text(R"({"status": 500, "matchs": [{"id": "v1"}]})"), {} },
        { ScriptedReply::text(R"({"matchs": [{"id": "v1"}]})"), {} },
        { ScriptedReply::text("not json"), {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.body);
        server.reply("/datasource", c.reply);
        std::vector<std::vector<std::string>> results;
        FootballAPIModel::requestFootballDatasource(
            server.url("/datasource"), "16",
            [](const kit::Json& matchs) {
                std::vector<VideoItem> videos;
                for (const auto& item : matchs) {
                    VideoItem video;
                    video.videoId = item.value("id", "");
                    videos.push_back(video);
                }
                return videos;
            },
            [&](std::vector<VideoItem> videos, bool flag) {
                // The flag passed with the videos is false for successes and failures alike.
                EXPECT_FALSE(flag);
                std::vector<std::string> videoIds;
                for (const auto& video : videos)
                    videoIds.push_back(video.videoId.value_or(""));
                results.push_back(videoIds);
            }).detach();
        ASSERT_TRUE(runUntilDone([&] { return !results.empty(); }));
        // Gives a second completion time to arrive before the exact count is checked.
        settleAfter(0);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0], c.videoIds);
    }
}

TEST_F(FootballClientTest, SectionGetsReadTheirRepliesWithTheirParsersAndCompleteOnceEmptyOnFailure)
{
    server.reply("/news", ScriptedReply::text(R"({"data": {"items": [{"id": "n1", "title": "Derby day"}]}})"));
    server.reply("/round", ScriptedReply::text(R"({"content": {"matches": [{"match_id": "a"}, {"match_id": "b"}]}})"));
    server.reply("/menu", ScriptedReply::text(R"({"content": {"rounds": [{"name": "Round 1", "url": "https://f.example/r1"}]}})"));
    server.reply("/broken", ScriptedReply::text("<html>", 500));

    std::vector<NewsItem> news;
    MatchList round;
    std::vector<PlaylistItem> menu;
    int calls = 0;
    // The comma puts the assignment before the count, so once calls reaches 4 the four results are
    // all in place.
    FootballAPIModel::getNews(server.url("/news"), [&](std::vector<NewsItem> items) { news = items, ++calls; }).detach();
    FootballAPIModel::getRoundMatches(server.url("/round"), [&](MatchList items) { round = items, ++calls; }).detach();
    FootballAPIModel::getScheduleRounds(server.url("/menu"), [&](std::vector<PlaylistItem> items) { menu = items, ++calls; }).detach();
    // Starts with one item in it, so that finding it empty later proves the failed call handed
    // over an empty list rather than leaving the variable alone.
    std::vector<RoundItem> rounds { RoundItem {} };
    FootballAPIModel::getRankRounds(server.url("/broken"), [&](std::vector<RoundItem> items) { rounds = items, ++calls; }).detach();
    ASSERT_TRUE(runUntilDone([&] { return calls == 4; }));

    ASSERT_EQ(news.size(), 1u);
    EXPECT_EQ(news[0].title, "Derby day");
    ASSERT_EQ(round.size(), 2u);
    EXPECT_EQ(*round[1]->matchId, "b");
    ASSERT_EQ(menu.size(), 1u);
    // The address of a round becomes the key of its menu item.
    EXPECT_EQ(menu[0].key, "https://f.example/r1");
    EXPECT_TRUE(rounds.empty());
    // Runs on for another second, so that a call completing twice would push the count past 4.
    runFor(1);
    EXPECT_EQ(calls, 4);
}

// A long match list is read on a worker and handed over on the main queue,
// so reading it never holds up a turn of the main loop.
TEST_F(FootballClientTest, ATwelveThousandMatchListIsReadOnAWorkerAndHandedOverOnTheMainQueue)
{
    kit::Json list = kit::Json::array();
    for (int i = 0; i < 12000; ++i) {
        list.push_back({ { "match_id", "m" + std::to_string(i) }, { "status", "Fixture" },
            { "date_utc", "2024-06-01" }, { "time_utc", "19:45:00" }, { "team_A_name", "Home " + std::to_string(i) },
            { "team_B_name", "Away" }, { "team_B_id", "662" }, { "fs_A", "1" }, { "fs_B", "0" } });
    }
    std::string body = kit::Json { { "list", list } }.dump();
    server.reply(listPath, ScriptedReply::text(body));

    std::optional<MatchList> received;
    // Starts as false, so the check below can pass only if the completion ran and found itself on
    // the main thread.
    bool deliveredOnMain = false;
    FootballAPIModel::getMatchesForMatchList([&](MatchList matches) {
        deliveredOnMain = kit::isMainThread();
        received = std::move(matches);
    }).detach();
    ASSERT_TRUE(runUntilDone([&] { return received.has_value(); }));
    EXPECT_EQ(received->size(), 12000u);
    EXPECT_TRUE(deliveredOnMain);

    // The same reading path with a reader that says where it ran.
    std::optional<bool> readOnMain;
    // Waiting on this one, set by the completion, makes it right to look at readOnMain afterwards:
    // the reader on the worker has finished before its result is handed over.
    std::optional<size_t> read;
    FootballAPIModel::requestFootballJSON<MatchList>(
        server.url(listPath),
        [&readOnMain](const kit::Json& reply) {
            readOnMain = kit::isMainThread();
            return parseMatchList(reply["list"]);
        },
        [&read](MatchList matches) { read = matches.size(); })
        .detach();
    ASSERT_TRUE(runUntilDone([&] { return read.has_value(); }));
    EXPECT_EQ(*read, 12000u);
    // An empty value would mean that the reader never ran, which is a different failure from
    // running on the wrong thread.
    ASSERT_TRUE(readOnMain.has_value());
    EXPECT_FALSE(*readOnMain) << "the reply is read on a worker";
}

// A dropped or cancelled token ends the request: its completion never runs,
// whether the reply had not come yet or comes complete later.
TEST_F(FootballClientTest, ACancelledRequestNeverCompletes)
{
    // The reply begins and then stops partway until the stalls are released, which leaves the
    // request open for as long as the test needs.
    ScriptedReply stalled = ScriptedReply::text(twoMatches);
    stalled.stallAfter = 10;
    server.reply(listPath, stalled);
    server.reply("/news", ScriptedReply::text(R"({"list": []})"));

    int calls = 0;
    // The token is kept in a variable because letting go of it would cancel the request at once,
    // before the server had seen it.
    auto stalledLoad = FootballAPIModel::getMatchesForMatchList([&](MatchList) { ++calls; });
    FootballAPIModel::getNews(server.url("/news"), [&](std::vector<NewsItem>) { ++calls; }).cancel();
    {
        // The token is dropped at the end of this scope, which must count as a cancellation just
        // like the explicit cancel above.
        auto dropped = FootballAPIModel::getRoundMatches(server.url("/news"), [&](MatchList) { ++calls; });
    }
    // Makes sure the request is really under way, so that the cancel below meets an open transfer
    // and not one that was never sent.
    EXPECT_TRUE(runUntilDone([&] { return server.requestCount(listPath) >= 1; }));
    stalledLoad.cancel();
    // The rest of the reply is let go after the cancel, so a complete and readable answer may
    // still arrive and must be ignored.
    server.releaseStalls();
    settleAfter(server.requests().size());
    EXPECT_EQ(calls, 0);

    // Without a stall the same request completes.
    server.reply(listPath, ScriptedReply::text(twoMatches));
    // Shows that the silence above came from cancelling: the same call, its token kept alive, does
    // complete.
    auto load = FootballAPIModel::getMatchesForMatchList([&](MatchList) { ++calls; });
    EXPECT_TRUE(runUntilDone([&] { return calls == 1; }));
}

// The request and failure lines are the app's console text, unmarked on stdout.
TEST_F(FootballClientTest, TheConsoleShowsEachRequestAndFailureLineAsItsOwnText)
{
    server.reply(listPath, ScriptedReply::text(twoMatches));
    server.reply("/datasource", ScriptedReply::text(R"({"status": 500})"));
    setLocalTime(*clock, 2024, 6, 4, 9, 0, 0);
    // Capturing starts after the setup, so that just the output of the three calls below is
    // compared.
    testing::internal::CaptureStdout();
    requestLineOf(MatchRequest::Schedule);
    requestLineOf(MatchRequest::Chooser);
    bool done = false;
    FootballAPIModel::getFootballDatasource(server.url("/datasource"), "10", [&](std::vector<VideoItem>, bool) { done = true; })
        .detach();
    // The failure line is printed when the reply has come, so the capture may not end before the
    // completion has run.
    EXPECT_TRUE(runUntilDone([&] { return done; }));
    auto printed = testing::internal::GetCapturedStdout();
    auto list = server.url(std::string(listPath));
    // The whole output is compared, so an added prefix, a further line or a changed order fails.
    // The two dates also show the schedule's one day back and the chooser's three.
    EXPECT_EQ(printed,
        "link get schedule matches API - " + list + "?start=2024-06-0302:00:00&version=180&platform=iOS&init=1\n"
        "link get matches API - " + list + "?start=2024-06-0102:00:00&version=180&platform=iOS&init=1\n"
        " start getFootballDatasource\n"
        "getFootballDatasource fail\n");
}
