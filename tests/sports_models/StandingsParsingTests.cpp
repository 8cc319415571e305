/*
 * Feeds hand-built JSON replies to the parsers for standings, two-legged ties, single matches and
 * round menus, and compares the typed results. The small builders at the top supply the JSON: the
 * full standings reply is assembled from the row and match builders, so changing a default in
 * either one moves expectations in several tests. The fixture fixes the device time zone before
 * each test, because kick-off texts come out in local time. The last test checks the template
 * names on their own and needs no fixture.
 */
#include "Sports/Data/StandingsParsing.h"

#include "kit/testing/TestEnvironment.h"
#include "tests/sports_client/SportsTestSupport.h"

#include <algorithm>

using sports_testing::useDeviceZone;

namespace {

// Numbers and numeric texts are mixed, since a row may hold either: the draws go in as the number
// 2 and are expected back as the text "2". The id and logo are derived from the team name, so
// "Arden" gives "t-Arden" and "Arden.png".
kit::Json row(int rank, const std::string& team)
{
    return { { "rank", rank }, { "team_id", "t-" + team }, { "team_name", team }, { "team_logo", team + ".png" },
        { "matches_won", "8" }, { "matches_draw", 2 }, { "matches_lost", "1" }, { "goals_pro", "12" },
        { "goals_against", 5 }, { "points", "26" }, { "matches_total", "11" } };
}

// There are no logo or league members here, and the tests of missing fields rely on that. The
// status "Played" matters too, as the tie test needs to see it replaced for a total and kept for a
// leg.
kit::Json matchObject(const std::string& id)
{
    return { { "match_id", id }, { "fs_A", "1" }, { "fs_B", "0" }, { "status", "Played" }, { "team_A_id", "1" },
        { "team_A_name", "Arden" }, { "team_B_id", "2" }, { "team_B_name", "Brook" },
        { "start_play", "2024-06-01 19:45:00" } };
}

kit::Json standingsReply()
{
    // The data of a group entry holds whole tables, each with its own name and rows, unlike a
    // regular entry whose data holds the rows themselves.
    kit::Json group = { { "template", "team_point_ranking_group" },
        { "content",
            { { "name", "Group stage" },
                { "data",
                    { { { "name", "Group A" }, { "data", { row(1, "Arden") } } },
                        { { "name", "Group B" }, { "data", { row(1, "Brook"), row(2, "Cove") } } } } } } } };
    kit::Json tie = { { "total", matchObject("t") }, { "match1", matchObject("m1") }, { "match2", matchObject("m2") } };
    // The six entries cover each path through the flattening: rows, nested tables, a group item
    // sent directly by the reply, ties with a stray text among them, an unknown template, and a
    // match list whose name is null.
    return { { "content",
        { { "rounds",
            { { { "template", "team_point_ranking_regular" },
                  { "content", { { "name", "League" }, { "data", { row(1, "Arden"), row(2, "Brook") } } } } },
                group,
                { { "template", "team_point_ranking_group_item" }, { "content", { { "name", "sent item" } } } },
                { { "template", "team_point_ranking_aggregate" },
                    { "content", { { "name", "Final" }, { "data", { tie, "not a tie" } } } } },
                { { "template", "team_point_ranking_knockout" }, { "content", { { "name", "dropped" } } } },
                { { "template", "team_point_ranking_match" },
                    { "content", { { "name", nullptr }, { "data", { matchObject("x") } } } } } } } } } };
}

std::string note(const std::shared_ptr<Match>& match) { return match->note.value_or("<none>"); }

} // namespace

class StandingsParsingTest : public kit::testing::AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Puts local time seven hours ahead of UTC, so 19:45 on 1 June is expected as 02:45 on 2
        // June. The shift crosses midnight, which makes the date part change as well as the time.
        useDeviceZone(7);
    }
};

// Six entries go in and six rounds come out, but not one for one: the group becomes a heading plus
// two tables, while the directly sent group item and the knockout entry give nothing, so 1 + 3 + 0
// + 1 + 0 + 1.
TEST_F(StandingsParsingTest, RoundsAreFlattenedInReplyOrderAndUnknownTemplatesDropped)
{
    auto rounds = parseRankRounds(standingsReply());
    std::vector<std::pair<TemplateType, std::string>> shape;
    for (const auto& round : rounds)
        shape.emplace_back(round.templateType, round.name);
    // The group items listed here come from the tables nested in the group, and the null name of
    // the match entry reads as an empty text.
    std::vector<std::pair<TemplateType, std::string>> expected { { TemplateType::regular, "League" },
        { TemplateType::group, "Group stage" }, { TemplateType::groupItem, "Group A" },
        { TemplateType::groupItem, "Group B" }, { TemplateType::aggregate, "Final" }, { TemplateType::match, "" } };
    // Stops the test on a mismatch, because the checks below index the rounds by these positions.
    ASSERT_EQ(shape, expected);

    EXPECT_EQ(rounds[0].rankItems->size(), 2u);
    EXPECT_FALSE(rounds[0].matchItems.has_value());
    EXPECT_FALSE(rounds[1].rankItems.has_value()) << "a group heading carries no rows";
    EXPECT_FALSE(rounds[1].matchItems.has_value());
    EXPECT_EQ(rounds[2].rankItems->size(), 1u);
    ASSERT_EQ(rounds[3].rankItems->size(), 2u);
    EXPECT_EQ((*rounds[3].rankItems)[1].teamName, "Cove");
    EXPECT_FALSE(rounds[4].rankItems.has_value());
    ASSERT_EQ(rounds[5].matchItems->size(), 1u);
    EXPECT_EQ(*(*rounds[5].matchItems)[0]->matchId, "x");
    for (const auto& round : rounds)
        EXPECT_FALSE(round.rankContentItem.has_value());
}

TEST_F(StandingsParsingTest, TieMembersAreNotedAndTheTotalMarked)
{
    // The second tie has one known leg and a member under another name, so the parser has to keep
    // a match it cannot label.
    kit::Json content = { { "data",
        { { { "total", matchObject("t") }, { "match1", matchObject("m1") }, { "match2", matchObject("m2") } },
            { { "match1", matchObject("n1") }, { "replay", matchObject("r") } } } } };
    auto matches = parseAggregateTies(content);
    ASSERT_EQ(matches.size(), 5u);

    // Looking matches up by id keeps the note checks independent of the order in which the members
    // of one tie come out.
    std::map<std::string, std::shared_ptr<Match>> byId;
    for (const auto& match : matches)
        byId[*match->matchId] = match;
    EXPECT_EQ(note(byId["t"]), "Total score");
    // The total loses the "Played" it was sent with and takes the status "total". It is not
    // counted as a leg either, which is why the notes beside it say "of 2" and not "of 3".
    EXPECT_EQ(byId["t"]->status, "total");
    EXPECT_EQ(note(byId["m1"]), "Leg 1 of 2");
    EXPECT_EQ(byId["m1"]->status, "Played");
    EXPECT_EQ(note(byId["m2"]), "Leg 2 of 2");
    EXPECT_EQ(note(byId["r"]), "<none>") << "a member of another name is kept without a note";

    // Ties keep their order even though members within one may not.
    auto firstOfSecondTie = std::find_if(matches.begin(), matches.end(),
        [](const auto& match) { return *match->matchId == "n1" || *match->matchId == "r"; });
    // The first tie contributes three matches, at positions 0 to 2, so whichever member of the
    // second tie comes first must stand at 3.
    EXPECT_EQ(firstOfSecondTie - matches.begin(), 3);
}

TEST_F(StandingsParsingTest, StandingsRowFieldsRankAndGoals)
{
    RankItem expected;
    expected.rankNumber = 3;
    expected.teamId = "t-Arden";
    expected.teamName = "Arden";
    expected.teamLogo = "Arden.png";
    expected.win = "8";
    expected.draw = "2";
    expected.lose = "1";
    // Goals for and against are joined with a dash: the text "12" and the number 5 give "12-5".
    // With both missing, as in the bare row below, the dash alone remains.
    expected.rankFA = "12-5";
    expected.point = "26";
    expected.mathNumber = "11";
    EXPECT_EQ(parseRankItem(row(3, "Arden")), expected);

    RankItem bare = parseRankItem(kit::Json::object());
    EXPECT_EQ(bare.rankNumber, 0) << "a row without rank reads 0, not the starting 20";
    EXPECT_EQ(bare.rankFA, "-");
    EXPECT_EQ(bare.teamName, "");
}

TEST_F(StandingsParsingTest, MatchObjectsTakeTextsAndLocalKickOff)
{
    auto match = parseMatchItem(matchObject("m"));
    EXPECT_EQ(match->start_play, "2024-06-02 02:45:00");
    EXPECT_EQ(match->date_utc, "2024-06-02");
    EXPECT_EQ(match->time_utc, "02:45:00");
    EXPECT_EQ(match->team_B_id, "2");
    EXPECT_FALSE(match->team_A_logo.has_value()) << "missing member keeps its start";
    EXPECT_FALSE(match->dateUTC.has_value());
    EXPECT_EQ(match->leagueName, "");

    // A null member counts as missing, a number becomes text, and a kick-off that is no date is
    // copied unchanged into the full, date and time fields.
    auto odd = parseMatchItem({ { "fs_A", nullptr }, { "fs_B", 2 }, { "start_play", "TBD" } });
    EXPECT_FALSE(odd->fs_A.has_value());
    EXPECT_EQ(odd->fs_B, "2");
    EXPECT_EQ(odd->start_play, "TBD");
    EXPECT_EQ(odd->date_utc, "TBD");
    EXPECT_EQ(odd->time_utc, "TBD");
}

TEST_F(StandingsParsingTest, RoundMatchesAndRoundsMenu)
{
    kit::Json matches = { { "content", { { "matches", { matchObject("a"), matchObject("b") } } } } };
    auto parsed = parseRoundMatches(matches);
    ASSERT_EQ(parsed.size(), 2u);
    EXPECT_EQ(*parsed[1]->matchId, "b");

    // A menu entry is turned into a playlist item: its name becomes the title and its address the
    // key.
    kit::Json menu = { { "content", { { "rounds", { { { "name", "Round 1" }, { "url", "https://f.example/r1" } } } } } } };
    PlaylistItem expected;
    expected.title = "Round 1";
    expected.key = "https://f.example/r1";
    expected.type = "schedule";
    expected.priority = 1;
    EXPECT_EQ(parseScheduleRounds(menu), std::vector<PlaylistItem> { expected });

    // Replies of the wrong shape, an array in place of the object or a text in place of the
    // content, give an empty list and no exception.
    EXPECT_TRUE(parseRankRounds(kit::Json::array()).empty());
    EXPECT_TRUE(parseRoundMatches({ { "content", "none" } }).empty());
}

TEST(TemplateTypeTest, RawValuesRoundTripAndOtherTextGivesNone)
{
    // A new template type has to be added to this list by hand, or its round trip goes unchecked.
    for (auto type : { TemplateType::regular, TemplateType::aggregate, TemplateType::group, TemplateType::groupItem,
             TemplateType::match })
        EXPECT_EQ(templateTypeFromRaw(rawValue(type)), type);
    EXPECT_EQ(rawValue(TemplateType::groupItem), "team_point_ranking_group_item");
    // One capital letter is enough to miss, so the raw names are compared case-sensitively.
    EXPECT_EQ(templateTypeFromRaw("Team_point_ranking_regular"), std::nullopt);
    EXPECT_EQ(templateTypeFromRaw(""), std::nullopt);
}
