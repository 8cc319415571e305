/*
 * Checks how a JSON array of matches becomes a MatchList, both through parseMatchList, which keeps
 * each object, and parseFixtureList, which keeps those whose status is exactly "Fixture". Tests
 * start from one complete sample object, change or erase members, and parse the result. Parsing
 * also moves the kick-off into the device zone, so the zone has to be set before a list is parsed;
 * the test class sets UTC+7 for each test, and the midnight test replaces it row by row.
 */
#include "Sports/Data/MatchListParsing.h"

#include "SportsTestSupport.h"
#include "kit/testing/TestEnvironment.h"

using sports_testing::useDeviceZone;

namespace {

// Builds a complete match in which each value is a string, returned by value so a test can alter
// its own copy. At UTC+7 the 19:45 kick-off falls on the next day, so a skipped conversion shows
// in the date as well as the time.
kit::Json matchObject(const std::string& id, const std::string& status)
{
    return {
        { "match_id", id }, { "competition_id", "17" }, { "competition_name", "Premier League" },
        { "status", status }, { "playing_time", "67" }, { "date_utc", "2024-06-01" }, { "time_utc", "19:45:00" },
        { "start_play", "2024-06-01 19:45:00" }, { "team_A_id", "661" }, { "team_A_name", "Arden" },
        { "team_A_logo", "https://img.example/661.png" }, { "team_B_id", "662" }, { "team_B_name", "Brook" },
        { "team_B_logo", "https://img.example/662.png" }, { "fs_A", "2" }, { "fs_B", "1" }, { "ets_A", "0" },
        { "ets_B", "0" }, { "ps_A", "4" }, { "ps_B", "3" }, { "tv_source", "Channel 5" },
    };
}

// Gives the match ids in list order. The "<absent>" mark keeps a match without an id in the result
// and apart from one whose id is an empty string.
std::vector<std::string> ids(const MatchList& matches)
{
    std::vector<std::string> result;
    for (const auto& match : matches)
        result.push_back(match->matchId.value_or("<absent>"));
    return result;
}

} // namespace

class MatchListParsingTest : public kit::testing::AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        useDeviceZone(7);
    }
};

TEST_F(MatchListParsingTest, EveryMemberLandsInItsFieldWithTheKickOffMadeLocal)
{
    kit::Json list = kit::Json::array({ matchObject("m1", "Fixture") });
    for (bool fixtures : { false, true }) {
        auto matches = fixtures ? parseFixtureList(list) : parseMatchList(list);
        ASSERT_EQ(matches.size(), 1u);
        Match expected;
        expected.matchId = "m1";
        expected.leagueId = "17";
        expected.leagueName = "Premier League";
        expected.status = "Fixture";
        expected.playingTime = "67";
        // 19:45 plus seven hours is 02:45 on the following day.
        expected.date_utc = "2024-06-02";
        expected.time_utc = "02:45:00";
        // The start_play text is passed on as received; only date_utc and time_utc are moved to
        // the device zone.
        expected.start_play = "2024-06-01 19:45:00";
        expected.team_A_id = "661";
        expected.team_A_name = "Arden";
        expected.team_A_logo = "https://img.example/661.png";
        expected.team_B_id = "662";
        expected.team_B_name = "Brook";
        expected.team_B_logo = "https://img.example/662.png";
        expected.fs_A = "2";
        expected.fs_B = "1";
        expected.ets_A = "0";
        expected.ets_B = "0";
        expected.ps_A = "4";
        expected.ps_B = "3";
        // Only the match list keeps the unshifted kick-off and the channel. For fixtures these
        // fields stay unset in the expected value, although the input carries the same members.
        if (!fixtures) {
            expected.dateUTC = "2024-06-01";
            expected.timeUTC = "19:45:00";
            expected.tvChannel = "Channel 5";
        }
        EXPECT_EQ(*matches[0], expected) << (fixtures ? "fixture list" : "match list");
    }
}

TEST_F(MatchListParsingTest, OnlyJsonStringsCount)
{
    // A member of the wrong type and a missing member can differ: a numeric match_id leaves the
    // field unset, while a missing one gives an empty string. The same default holds for
    // team_A_id, but a missing fs_A or tv_source stays unset.
    struct Case {
        const char* member;
        kit::Json value; // discarded: the member is left out
        // The pointer to member lets one table check different fields, provided they are optional
        // strings. That is why team_B_id is tested separately below.
        std::optional<std::string> Match::*field;
        std::optional<std::string> expected;
    } cases[] = {
        { "fs_A", 2, &Match::fs_A, std::nullopt },
        { "fs_A", "2", &Match::fs_A, "2" },
        { "fs_A", nullptr, &Match::fs_A, std::nullopt },
        { "fs_A", kit::Json::value_t::discarded, &Match::fs_A, std::nullopt },
        { "match_id", 1234, &Match::matchId, std::nullopt },
        { "match_id", kit::Json::value_t::discarded, &Match::matchId, "" },
        { "team_A_id", kit::Json::value_t::discarded, &Match::team_A_id, "" },
        { "team_A_name", kit::Json::array({ "x" }), &Match::team_A_name, std::nullopt },
        { "competition_name", kit::Json::object(), &Match::leagueName, std::nullopt },
        { "tv_source", kit::Json::value_t::discarded, &Match::tvChannel, std::nullopt },
        { "playing_time", 90, &Match::playingTime, std::nullopt },
    };
    for (const auto& c : cases) {
        auto object = matchObject("m1", "Fixture");
        // The discarded value is only a marker and never goes into the object; erasing the member
        // tests absence, which is a different case from an explicit null.
        if (c.value.is_discarded())
            object.erase(c.member);
        else
            object[c.member] = c.value;
        for (bool fixtures : { false, true }) {
            // The fixture parser leaves tvChannel unset even when tv_source is a string, so this
            // row would prove nothing there.
            if (fixtures && std::string(c.member) == "tv_source")
                continue;
            auto list = kit::Json::array({ object });
            auto matches = fixtures ? parseFixtureList(list) : parseMatchList(list);
            ASSERT_EQ(matches.size(), 1u) << c.member;
            EXPECT_EQ((*matches[0]).*c.field, c.expected) << c.member << " = " << c.value.dump()
                                                         << (fixtures ? " (fixtures)" : "");
        }
    }

    // team_B_id cannot be absent: anything but text leaves it empty.
    for (kit::Json value : { kit::Json(662), kit::Json(nullptr), kit::Json("662") }) {
        auto object = matchObject("m1", "Fixture");
        object["team_B_id"] = value;
        EXPECT_EQ(parseMatchList(kit::Json::array({ object }))[0]->team_B_id, value.is_string() ? "662" : "");
    }
}

TEST_F(MatchListParsingTest, FixturesAreTheExactFixtureStatusInInputOrder)
{
    // A match with no status, or with a number as its status, still belongs in the full list but
    // is no fixture.
    auto noStatus = matchObject("m6", "");
    noStatus.erase("status");
    auto numberStatus = matchObject("m7", "");
    numberStatus["status"] = 1;
    // The lower-case "fixture" of m4 must not match, and the last two elements are not objects, so
    // both parsers drop them without disturbing the order of the rest.
    kit::Json list = kit::Json::array({ matchObject("m1", "Fixture"), matchObject("m2", "Playing"),
        matchObject("m3", "Fixture"), matchObject("m4", "fixture"), matchObject("m5", "Played"), noStatus, numberStatus,
        "not an object", 7 });

    EXPECT_EQ(ids(parseMatchList(list)), (std::vector<std::string> { "m1", "m2", "m3", "m4", "m5", "m6", "m7" }));
    EXPECT_EQ(ids(parseFixtureList(list)), (std::vector<std::string> { "m1", "m3" }));
    EXPECT_TRUE(parseMatchList(kit::Json::array()).empty());
    EXPECT_TRUE(parseFixtureList(kit::Json::array()).empty());
    // A root that is an object instead of an array gives an empty list.
    EXPECT_TRUE(parseMatchList(kit::Json::object()).empty());
}

TEST_F(MatchListParsingTest, KickOffShiftsAcrossMidnightInTheDeviceZone)
{
    // The rows sit around midnight: 16:59:59 plus seven hours is 23:59:59, still the same day,
    // while 00:30 on 1 January minus five hours falls in the previous year. Empty day and time
    // read as 2017-01-01 00:00 UTC, hence 19:00 on 31 December 2016 at UTC-5.
    struct Case {
        int deviceHours;
        const char* day;
        const char* time;
        const char* localDay;
        const char* localTime;
    } cases[] = {
        { 7, "2024-06-01", "19:45:00", "2024-06-02", "02:45:00" },
        { 7, "2024-06-01", "16:59:59", "2024-06-01", "23:59:59" },
        { -5, "2024-06-01", "03:00:00", "2024-05-31", "22:00:00" },
        { -5, "2024-01-01", "00:30:00", "2023-12-31", "19:30:00" },
        { 0, "2024-06-01", "19:45:00", "2024-06-01", "19:45:00" },
        { -5, "", "", "2016-12-31", "19:00:00" },
    };
    for (const auto& c : cases) {
        // Replaces the zone from SetUp and must come before the parsers run, since they convert
        // the kick-off while parsing.
        useDeviceZone(c.deviceHours);
        auto object = matchObject("m1", "Fixture");
        object["date_utc"] = c.day;
        object["time_utc"] = c.time;
        auto list = kit::Json::array({ object });
        auto listed = parseMatchList(list);
        auto fixture = parseFixtureList(list);
        ASSERT_EQ(listed.size(), 1u);
        ASSERT_EQ(fixture.size(), 1u);
        for (const auto& match : { listed[0], fixture[0] }) {
            EXPECT_EQ(match->date_utc, c.localDay) << c.day << " " << c.time << " at UTC" << c.deviceHours;
            EXPECT_EQ(match->time_utc, c.localTime) << c.day << " " << c.time << " at UTC" << c.deviceHours;
        }
        // The match list keeps the received UTC text beside the local one, even when it is empty;
        // the fixture list leaves both fields unset.
        EXPECT_EQ(listed[0]->dateUTC, c.day);
        EXPECT_EQ(listed[0]->timeUTC, c.time);
        EXPECT_EQ(fixture[0]->dateUTC, std::nullopt);
        EXPECT_EQ(fixture[0]->timeUTC, std::nullopt);
    }
}
