/*
 * Drives the sample service over real HTTP through the app's own request and parsing code, and
 * checks that what it serves is what the app can read. Most tests ask for an address, run the loop
 * until the parsed list arrives and then look at its contents; others render the world directly or
 * call the service with a bare client. The service picks its port at run time, so addresses are
 * built from its base or taken from the run bundle's settings, which must be switched to first.
 * Dates are rendered from the service's clock, which a test can move forward.
 */
#include "SampleFixture.h"

#include "Sports/Data/FootballAPIModel.h"
#include "Sports/Data/FootballUtils.h"
#include "Sports/Data/HighlightParsing.h"
#include "Sports/Data/NewsParsing.h"
#include "Sports/Data/StandingsParsing.h"
#include "kit/base/AppPaths.h"
#include "kit/base/DateFormatter.h"
#include "kit/base/Locale.h"
#include "kit/base/TimeZone.h"

#include <httplib.h>

#include <set>

namespace {

class SampleServiceTest : public SampleFixture {
protected:
    // Detaches the request and runs the loop until the parsed list is stored. The return value is
    // empty only if nothing arrived in time, so an answer that parses to an empty list can be told
    // apart from no answer.
    template <class List>
    std::optional<List> getJson(const std::string& url, std::function<List(const kit::Json&)> parser)
    {
        std::optional<List> result;
        FootballAPIModel::requestFootballJSON<List>(url, std::move(parser), [&](List list) { result = std::move(list); }).detach();
        EXPECT_TRUE(runUntilDone([&] { return result.has_value(); }));
        return result;
    }

    std::string settingsURL(const std::optional<PlaylistItems>& items, const std::string& title)
    {
        if (items) {
            for (const auto& item : *items)
                if (item.title == title)
                    return item.key;
        }
        // An ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // here and an empty address is returned.
        ADD_FAILURE() << "no item " << title;
        return {};
    }
};

// The fixed locale keeps the digits and the calendar plain whatever the machine is set to, so the
// text can be compared directly with the dates of the matches.
std::string localToday()
{
    kit::DateFormatter formatter("yyyy-MM-dd");
    formatter.setLocale(kit::Locale::posix());
    return formatter.string(kit::Date::now());
}

TEST_F(SampleServiceTest, MatchListThroughTheManifestTemplateHasTodayInEveryState)
{
    // Evening at UTC+7: local days and UTC days differ for some matches.
    kit::TimeZone::setCurrent(kit::TimeZone::fromSecondsFromGMT(7 * 3600));
    useRunBundle();
    // Only the part up to "start=" is compared, because the value after it is filled in
    // separately.
    ASSERT_EQ(CMSConfig::settings().liveScorePath.rfind(service->baseURL() + "/data/tab/important?start=", 0), 0u)
        << CMSConfig::settings().liveScorePath;

    std::optional<MatchList> matches;
    FootballAPIModel::getMatchesForMatchList([&](MatchList list) { matches = std::move(list); }).detach();
    ASSERT_TRUE(runUntilDone([&] { return matches.has_value(); }));

    std::set<std::string> todaysStates;
    std::set<std::string> allStates;
    for (const auto& match : *matches) {
        ASSERT_TRUE(match->status && match->date_utc && match->time_utc && match->team_A_name);
        allStates.insert(*match->status);
        // Playing, Fixture and Played must all occur today, while Cancelled and Postponed may fall
        // on any day of the list; hence the two sets.
        if (*match->date_utc == localToday())
            todaysStates.insert(*match->status);
        if (*match->status == "Playing") {
            ASSERT_TRUE(match->playingTime);
            // The conversion reads the leading digits, so "45+2" counts as 45, and text without a
            // leading number throws and fails the test.
            EXPECT_GT(std::stoi(*match->playingTime), 0);
        }
    }
    EXPECT_TRUE(todaysStates.contains("Playing"));
    EXPECT_TRUE(todaysStates.contains("Fixture"));
    EXPECT_TRUE(todaysStates.contains("Played"));
    EXPECT_TRUE(allStates.contains("Cancelled"));
    EXPECT_TRUE(allStates.contains("Postponed"));
    EXPECT_GE(matches->size(), 10u);
}

TEST_F(SampleServiceTest, DatesFollowTheDayTheServiceRunsOn)
{
    // The same template, day 0 at 18:00, is rendered before and after the service's clock moves
    // three days, so any difference in the result comes from the clock alone.
    auto first = service->renderer().render(kit::Json { { "@kickoff", { { "day", 0 }, { "time", "18:00" } } } });
    clock->advance(3 * 24 * 3600);
    auto later = service->renderer().render(kit::Json { { "@kickoff", { { "day", 0 }, { "time", "18:00" } } } });
    auto firstStart = FootballUtils::dateValue(FootballUtils::toLocalTime(first.at("start_play").get<std::string>()));
    auto laterStart = FootballUtils::dateValue(FootballUtils::toLocalTime(later.at("start_play").get<std::string>()));
    EXPECT_NEAR(laterStart.timeIntervalSince(firstStart), 3 * 24 * 3600, 3600); // a daylight-saving change at most
    // The first 11 characters are the date and the space after it: "2030-05-01 18:00:00" leaves
    // "18:00:00". Back in local time the kickoff must still be the hour the template gave, even if
    // daylight saving changed in between.
    EXPECT_EQ(FootballUtils::shortTime(FootballUtils::toLocalTime(later.at("start_play").get<std::string>()).substr(11)),
        "18:00");
    EXPECT_EQ(later.at("start_play").get<std::string>(),
        later.at("date_utc").get<std::string>() + " " + later.at("time_utc").get<std::string>());
    // Unreadable moments leave the members out rather than inventing a date.
    auto broken = service->renderer().render(kit::Json { { "@kickoff", { { "day", "x" } } }, { "id", "{{service}}/a" } });
    // The whole object is compared, so a leftover date or time member would fail too. It also
    // shows that one bad member does not stop the address beside it from being filled in.
    EXPECT_EQ(broken, (kit::Json { { "id", service->baseURL() + "/a" } }));
}

TEST_F(SampleServiceTest, EveryLeagueTableOfTheSettingsParses)
{
    useRunBundle();
    const auto& leagues = CMSConfig::settings().leagueRank;
    ASSERT_TRUE(leagues && !leagues->empty());
    for (const auto& league : *leagues) {
        SCOPED_TRACE(league.title);
        ASSERT_EQ(league.key.rfind(service->baseURL(), 0), 0u) << league.key;
        auto rounds = getJson<std::vector<RoundItem>>(league.key, parseRankRounds);
        ASSERT_TRUE(rounds && !rounds->empty());
        for (const auto& round : *rounds) {
            // Only these two kinds must carry a table. Group headings, aggregates and plain
            // matches have other contents and are passed over here.
            if (round.templateType == TemplateType::regular || round.templateType == TemplateType::groupItem) {
                ASSERT_TRUE(round.rankItems);
                EXPECT_GE(round.rankItems->size(), 4u);
                EXPECT_EQ(round.rankItems->front().rankNumber, 1);
            }
        }
    }

    auto cup = getJson<std::vector<RoundItem>>(settingsURL(leagues, "Champions League"), parseRankRounds);
    std::vector<TemplateType> kinds;
    for (const auto& round : *cup)
        kinds.push_back(round.templateType);
    // The order counts as well as the kinds: a heading, its two group tables, the two-legged ties
    // and then a single match round.
    EXPECT_EQ(kinds, (std::vector<TemplateType> { TemplateType::group, TemplateType::groupItem, TemplateType::groupItem,
                         TemplateType::aggregate, TemplateType::match }));
    // Index 3 is the aggregate round in the order just checked. Each tie gives a total and two
    // legs, so two ties make 2 * 3 = 6 items.
    ASSERT_TRUE(cup->at(3).matchItems);
    EXPECT_EQ(cup->at(3).matchItems->size(), 6u); // two ties of total and two legs
}

TEST_F(SampleServiceTest, RoundsMenuLeadsToRoundMatches)
{
    auto menu = getJson<std::vector<PlaylistItem>>(service->url("/data/league/premier-league/schedule"), parseScheduleRounds);
    ASSERT_TRUE(menu && menu->size() == 2);
    EXPECT_EQ(menu->front().type, "schedule");
    // The key of a menu entry is itself the address of that round's matches, so it is requested as
    // it stands.
    auto round = getJson<MatchList>(menu->front().key, parseRoundMatches);
    ASSERT_TRUE(round && round->size() == 4);
    EXPECT_EQ(round->front()->status, "Played");

    auto missing = getJson<std::vector<RoundItem>>(service->url("/data/league/no-such-league/rounds"), parseRankRounds);
    // An unknown league still has to complete, with a list that is present but empty; a request
    // that never answered would leave no list at all.
    EXPECT_TRUE(missing && missing->empty());
}

TEST_F(SampleServiceTest, NewsAndHighlightsParse)
{
    auto news = getJson<std::vector<NewsItem>>(service->url("/data/news"), parseNewsItems);
    ASSERT_TRUE(news && news->size() >= 3);
    for (const auto& item : *news) {
        EXPECT_NE(item.contentHtml.value_or("").find("<p>"), std::string::npos);
        EXPECT_TRUE(item.thumbnail && item.newsDescription);
    }

    std::optional<std::vector<VideoItem>> videos;
    FootballAPIModel::requestFootballDatasource(service->url("/data/highlights"), "3", parseDatasourceVideos,
        [&](std::vector<VideoItem> list, bool) { videos = std::move(list); }).detach();
    ASSERT_TRUE(runUntilDone([&] { return videos.has_value(); }));
    ASSERT_EQ(videos->size(), 3u);
    EXPECT_EQ(videos->front().videoURL, service->url("/media/highlight.mp4")); // the daily_motion entry is skipped
    EXPECT_NE(videos->front().videoTitle.value_or("").find(" vs "), std::string::npos);
}

// Walks arrays and objects to any depth, taking the values of objects but not their member names.
// Only a string that begins with the base is collected, so an address in the middle of a longer
// text, such as an article's HTML, is not. The set keeps an address used many times from being
// requested more than once.
void collectServiceURLs(const kit::Json& value, const std::string& base, std::set<std::string>& urls)
{
    if (value.is_string() && value.get_ref<const std::string&>().rfind(base, 0) == 0)
        urls.insert(value.get<std::string>());
    if (value.is_structured())
        for (const auto& element : value)
            collectServiceURLs(element, base, urls);
}

TEST_F(SampleServiceTest, EveryAddressTheSampleNamesAnswers)
{
    std::string error;
    auto world = SampleWorld::load(resources / "SampleData", error);
    auto renderer = service->renderer();
    std::set<std::string> urls;
    // The service's own renderer fills in the addresses, so they carry the port that is listening
    // now.
    collectServiceURLs(world->database(renderer), service->baseURL(), urls);
    collectServiceURLs(world->news(renderer), service->baseURL(), urls);
    collectServiceURLs(world->highlights(std::nullopt, renderer), service->baseURL(), urls);
    collectServiceURLs(world->matchList(renderer), service->baseURL(), urls);
    for (const char* league : { "premier-league", "la-liga", "serie-a", "bundesliga" }) {
        auto menu = world->schedule(league, renderer);
        ASSERT_TRUE(menu) << league;
        collectServiceURLs(*menu, service->baseURL(), urls);
    }
    // Left in the set, this address would be requested below and held to a 200 like the others.
    urls.erase(service->url("/media/unused.mp4")); // the entry the highlight parser skips
    ASSERT_GE(urls.size(), 6u);

    httplib::Client client("127.0.0.1", service->port());
    for (const auto& url : urls) {
        if (url.find("/media/radio/") != std::string::npos) {
            // A station never ends: its first kilobyte is enough.
            int status = 0;
            size_t received = 0;
            client.Get(
                url.substr(service->baseURL().size()),
                [&](const httplib::Response& response) {
                    status = response.status;
                    return true;
                },
                [&](const char*, size_t length) { return (received += length) < 1024; });
            EXPECT_EQ(status, 200) << url;
            EXPECT_GE(received, 1024u) << url;
            continue;
        }
        auto reply = client.Get(url.substr(service->baseURL().size()));
        ASSERT_TRUE(reply) << url;
        EXPECT_EQ(reply->status, 200) << url;
        EXPECT_FALSE(reply->body.empty()) << url;
    }
    // Both ends of a byte range are included, so 0-99 is 100 bytes, and 206 is the status for a
    // partial answer.
    auto video = client.Get("/media/highlight.mp4", { { "Range", "bytes=0-99" } });
    ASSERT_TRUE(video);
    EXPECT_EQ(video->status, 206);
    EXPECT_EQ(video->body.size(), 100u);
}

TEST_F(SampleServiceTest, RunBundleRewritesOnlyTheServicesAndRefusesForeignFolders)
{
    auto bundle = useRunBundle();
    auto manifest = kit::Json::parse(*kit::readFile(bundle / "Branding" / "manifest.json"));
    EXPECT_EQ(manifest.dump().find("football.kickmora.app"), std::string::npos);
    // The "%@" has to survive the rewriting, because it marks the place where an id goes in later;
    // only the host in front of it changes.
    EXPECT_EQ(manifest["matchDetailSegmentItems"][0]["key"], service->url("/match/%@/stats"));
    EXPECT_EQ(manifest["itunesURL"], "https://apps.apple.com/app/id1490000001");
    EXPECT_EQ(manifest["youtubeAPI"]["videoURL"], service->url("/watch?v=%@&pbj=1"));
    EXPECT_EQ(manifest["youtubeAPI"]["searchURL"], service->url("/results?search_query=%@&pbj=1"));
    // Files that need no rewriting can be links, so the test looks at the entry itself and not at
    // what it points to.
    EXPECT_TRUE(std::filesystem::is_symlink(bundle / "Info.plist"));
    EXPECT_TRUE(kit::Bundle::main().path("CloudConfig", "plist"));

    // A second run replaces the bundle; a folder it did not make is left alone.
    std::string error;
    auto world = SampleWorld::load(resources / "SampleData", error);
    EXPECT_TRUE(RunBundle::write(resources, bundle, *world, service->renderer(), service->baseURL(), error)) << error;
    auto foreign = home / "Documents";
    std::filesystem::create_directories(foreign);
    kit::writeFileAtomically(foreign / "keep.txt", "mine");
    // The refusal must come before anything is removed or written, which is why the file inside is
    // read again afterwards.
    EXPECT_FALSE(RunBundle::write(resources, foreign, *world, service->renderer(), service->baseURL(), error));
    EXPECT_EQ(kit::readFile(foreign / "keep.txt"), "mine");
}

} // namespace
