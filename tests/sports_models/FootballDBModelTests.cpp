/*
 * Checks how FootballDBModel turns database snapshots into ordered lists of videos and upcoming
 * matches. Most tests build a JSON node, pass it to a loader and gather the answer through
 * collect, which requires the completion to run exactly once before the loader returns. Match
 * tests depend on the fixture's clock and zone, since start times arrive in UTC and are compared
 * and stored in local time. Reminder ids come from a lookup passed as the last argument; the tests
 * answer it at once, answer it later, pass none, or leave the argument out to use the notification
 * centre.
 */
#include "Sports/Data/FootballDBModel.h"

#include "kit/base/Queue.h"
#include "kit/services/UserNotificationCenter.h"
#include "kit/testing/TestEnvironment.h"
#include "tests/sports_client/SportsTestSupport.h"

#include <atomic>

using sports_testing::setLocalTime;
using sports_testing::useDeviceZone;

namespace {

// Live by default, so only the record meant to be filtered out has to say otherwise.
kit::Json video(const std::string& id, long long priority, bool isLive = true)
{
    return { { "priority", priority }, { "videoId", id }, { "videoTitle", "Title " + id }, { "channelID", "c" },
        { "videoDescription", "" }, { "isLive", isLive }, { "isShowVideoAd", false } };
}

std::vector<std::string> videoIds(const std::vector<VideoItem>& videos)
{
    std::vector<std::string> ids;
    for (const auto& item : videos)
        ids.push_back(item.videoId.value_or("<absent>"));
    return ids;
}

std::vector<std::string> matchIds(const MatchList& matches)
{
    std::vector<std::string> ids;
    for (const auto& match : matches)
        ids.push_back(match->matchId.value_or("<absent>"));
    return ids;
}

// Turns a loader with a completion into a plain return value. It suits only loaders that answer
// before returning: the completion writes to this function's locals, which are gone afterwards.
template <class List>
List collect(const std::function<void(std::function<void(List)>)>& call)
{
    int calls = 0;
    List result;
    call([&](List list) {
        ++calls;
        result = std::move(list);
    });
    // Catches an answer that never came, came twice, or has not come yet.
    EXPECT_EQ(calls, 1);
    return result;
}

// Leaves out "priority" on purpose, so tests that do not set it see the default of 1. startUTC is
// two hours behind the local time the fixture uses.
kit::Json upcoming(const std::string& id, const std::string& startUTC)
{
    return { { "start_play", startUTC }, { "match_id", id }, { "competition_id", "17" },
        { "competition_name", "Premier League" }, { "status", "Fixture" }, { "team_A_id", "1" },
        { "team_A_name", "Arden" }, { "team_A_logo", "a.png" }, { "team_B_id", "2" }, { "team_B_name", "Brook" },
        { "team_B_logo", "b.png" } };
}

} // namespace

class FootballDBModelTest : public kit::testing::AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Device two hours east of UTC, half a second into 12:00:00 local.
        useDeviceZone(2);
        setLocalTime(*clock, 2024, 6, 1, 12, 0, 0);
        // The half second shows whether now is cut to whole seconds: a match at 12:00:00 has
        // already begun by 0.5 s but must still count as upcoming.
        clock->advance(0.5);
    }

    // The lookup answers immediately with the given ids, which lets collect see the result before
    // the loader returns.
    MatchList loadUpcoming(const kit::Json& node, long long limit, std::vector<std::string> reminderIds = {})
    {
        return collect<MatchList>([&](auto completion) {
            FootballDBModel::loadUpcomingMatches(kit::DataSnapshot("upnext", node), std::make_shared<MatchList>(), limit,
                completion, [reminderIds](FootballDBModel::ReminderIdsCompletion answer) { answer(reminderIds); });
        });
    }
};

TEST_F(FootballDBModelTest, PriorityVideosHighestFirstKeepingKeyOrder)
{
    // Priorities are 3, 0, 5 and 3. The 0 and the string are dropped, c leads with 5, and a stays
    // ahead of d because k1 comes before k4.
    kit::Json node = { { "k1", video("a", 3) }, { "k2", video("b", 0) }, { "k3", video("c", 5) },
        { "k4", video("d", 3) }, { "k5", "not a record" } };
    auto videos = collect<std::vector<VideoItem>>(
        [&](auto completion) { FootballDBModel::loadPriorityVideos(kit::DataSnapshot("hl", node), completion); });
    EXPECT_EQ(videoIds(videos), (std::vector<std::string> { "c", "a", "d" }));
}

TEST_F(FootballDBModelTest, LiveVideosNewestKeyFirstAndEmptyRecordsDropped)
{
    // Priority still comes first: top has 4 and leads although -Na4 is a later key. The key
    // decides only between equals, so new (-Na4) precedes old (-Na1), both at 1.
    kit::Json node = { { "-Na1", video("old", 1) }, { "-Na2", video("notLive", 9, false) }, { "-Na3", video("top", 4) },
        { "-Na4", video("new", 1) }, { "-Na5", video("empty", 0) }, { "-Na6", { { "priority", 2 } } } };
    auto videos = collect<std::vector<VideoItem>>(
        [&](auto completion) { FootballDBModel::loadLiveVideos(kit::DataSnapshot("live", node), completion); });
    EXPECT_EQ(videoIds(videos), (std::vector<std::string> { "top", "new", "old" }));
}

TEST_F(FootballDBModelTest, MissingNodeGivesEmptyListAtOnce)
{
    kit::DataSnapshot missing("none", nullptr);
    EXPECT_TRUE(collect<std::vector<VideoItem>>([&](auto c) { FootballDBModel::loadPriorityVideos(missing, c); }).empty());
    EXPECT_TRUE(collect<std::vector<VideoItem>>([&](auto c) { FootballDBModel::loadLiveVideos(missing, c); }).empty());

    // Holds one match already, so returning the holder's list can be told apart from returning an
    // empty one.
    auto holder = std::make_shared<MatchList>(MatchList { std::make_shared<Match>() });
    bool askedForReminders = false;
    auto matches = collect<MatchList>([&](auto completion) {
        FootballDBModel::loadUpcomingMatches(missing, holder, 20, completion,
            [&](FootballDBModel::ReminderIdsCompletion answer) {
                askedForReminders = true;
                answer({});
            });
    });
    EXPECT_EQ(matches.size(), 1u) << "the holder's current list";
    EXPECT_FALSE(askedForReminders);
}

TEST_F(FootballDBModelTest, UpcomingMatchesDropPastOnesAndMarkReminders)
{
    // 23:30 UTC is 01:30 the next day locally, so the date has to roll over along with the time.
    kit::Json late = upcoming("m4", "2024-06-01 23:30:00");
    late["priority"] = 7;
    kit::Json hidden = upcoming("m5", "2024-06-02 10:00:00");
    // Priority 0 hides a match even when its start lies ahead.
    hidden["priority"] = 0;
    // In local time m1 starts at 11:59:59, one second too early, and m2 at 12:00:00, the current
    // second. The bare number under "f" is not a record.
    kit::Json node = { { "a", upcoming("m1", "2024-06-01 09:59:59") }, { "b", upcoming("m2", "2024-06-01 10:00:00") },
        { "c", upcoming("m3", "2024-06-01 12:00:00") }, { "d", late }, { "e", hidden }, { "f", 12 } };
    // m1 is no longer in the list and the empty id belongs to no match, so only m3 may end up
    // marked.
    auto matches = loadUpcoming(node, 20, { "m3", "m1", "" });
    ASSERT_EQ(matchIds(matches), (std::vector<std::string> { "m2", "m3", "m4" }))
        << "the past second is dropped, the current one kept";

    EXPECT_FALSE(matches[0]->isAddedNoti);
    EXPECT_TRUE(matches[1]->isAddedNoti);
    EXPECT_FALSE(matches[2]->isAddedNoti);
    EXPECT_EQ(matches[0]->priority, 1) << "no priority reads 1";
    EXPECT_EQ(matches[2]->priority, 7);

    Match expected;
    expected.matchId = "m4";
    expected.leagueId = "17";
    expected.leagueName = "Premier League";
    expected.status = "Fixture";
    expected.start_play = "2024-06-02 01:30:00";
    expected.date_utc = "2024-06-02";
    expected.time_utc = "01:30:00";
    expected.team_A_id = "1";
    expected.team_A_name = "Arden";
    expected.team_A_logo = "a.png";
    expected.team_B_id = "2";
    expected.team_B_name = "Brook";
    expected.team_B_logo = "b.png";
    expected.priority = 7;
    EXPECT_EQ(*matches[2], expected);
}

TEST_F(FootballDBModelTest, UpcomingLimitLetsOneMoreThrough)
{
    kit::Json node = kit::Json::object();
    // Thirty records whose two-digit numbers keep text order and number order the same, so k10 is
    // the first key.
    for (int index = 10; index < 40; ++index)
        node["k" + std::to_string(index)] = upcoming("m" + std::to_string(index), "2024-06-03 10:00:00");
    // The list holds limit + 1 matches: 20 gives 21, 0 gives 1 and -1 gives none.
    EXPECT_EQ(loadUpcoming(node, 20).size(), 21u);
    EXPECT_EQ(matchIds(loadUpcoming(node, 0)), std::vector<std::string> { "m10" });
    EXPECT_TRUE(loadUpcoming(node, -1).empty());
}

TEST_F(FootballDBModelTest, UpcomingAnswersWhenTheReminderLookupDoes)
{
    kit::Json node = { { "a", upcoming("m1", "2024-06-03 10:00:00") } };
    // Keeps the lookup's answer open, so the test can see that the loader returned without calling
    // its completion.
    FootballDBModel::ReminderIdsCompletion pendingAnswer;
    int calls = 0;
    MatchList result;
    FootballDBModel::loadUpcomingMatches(kit::DataSnapshot("upnext", node), std::make_shared<MatchList>(), 20,
        [&](MatchList list) {
            ++calls;
            result = std::move(list);
        },
        [&](FootballDBModel::ReminderIdsCompletion answer) { pendingAnswer = std::move(answer); });
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(pendingAnswer);
    pendingAnswer({ "m1" });
    ASSERT_EQ(calls, 1);
    ASSERT_EQ(result.size(), 1u);
    EXPECT_TRUE(result[0]->isAddedNoti);

    // Without a lookup there are no reminders, and the answer comes at once.
    auto matches = collect<MatchList>([&](auto completion) {
        // An explicit nullptr means no lookup at all. Leaving the argument out is different: then
        // the notification centre is asked.
        FootballDBModel::loadUpcomingMatches(kit::DataSnapshot("upnext", node), std::make_shared<MatchList>(), 20,
            completion, nullptr);
    });
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_FALSE(matches[0]->isAddedNoti);
}

TEST_F(FootballDBModelTest, IsUpcomingCutsNowToTheSecond)
{
    EXPECT_TRUE(FootballDBModel::isUpcoming("2024-06-01 12:00:00"));
    EXPECT_FALSE(FootballDBModel::isUpcoming("2024-06-01 11:59:59"));
    // Text that cannot be read as a time counts as upcoming, so undecided fixtures are kept.
    EXPECT_TRUE(FootballDBModel::isUpcoming("TBD"));

    // 09:00 UTC is 11:00 local, an hour ago. The start is still converted, but the priority
    // becomes 0, the value that keeps a match out of the list.
    Match past = FootballDBModel::parseMatchRecord(upcoming("m1", "2024-06-01 09:00:00"));
    EXPECT_EQ(past.priority, 0);
    EXPECT_EQ(past.start_play, "2024-06-01 11:00:00");
    EXPECT_EQ(past.matchId, "") << "nothing else is read";
}

TEST_F(FootballDBModelTest, TheAppsLoaderReadsTheCentresPendingRemindersOffTheMainQueue)
{
    // The centre is shared between tests, so it is reset here as well as at the end; a failed
    // ASSERT returns early and would skip the last reset.
    kit::UserNotificationCenter::reset();
    kit::NotificationRequest reminder;
    // A reminder is tied to its match by using the match id as its identifier.
    reminder.identifier = "m2";
    // 11:55 is five minutes before m2's local start, 10:00 UTC being 12:00 here.
    reminder.trigger = kit::CalendarTrigger { kit::DateComponents { 2024, 6, 3, 11, 55, 0, {}, {} }, false };
    std::atomic<bool> added = false;
    kit::UserNotificationCenter::current().add(reminder, [&](auto) { added = true; });
    // Adding finishes through a callback, so wait for it; loading sooner could miss the reminder.
    ASSERT_TRUE(runUntilDone([&] { return added.load(); }));

    kit::Json node = { { "a", upcoming("m1", "2024-06-03 10:00:00") }, { "b", upcoming("m2", "2024-06-03 10:00:00") } };
    std::atomic<bool> done = false;
    // Starts true, so the check below passes only if the completion really ran and stored false.
    std::atomic<bool> onMain = true;
    MatchList result;
    FootballDBModel::loadUpcomingMatches(kit::DataSnapshot("upnext", node), std::make_shared<MatchList>(), 20,
        [&](MatchList list) {
            onMain = kit::isMainThread();
            result = std::move(list);
            // Set last, because the waiting test reads result as soon as it sees done.
            done = true;
        });
    ASSERT_TRUE(runUntilDone([&] { return done.load(); }));
    EXPECT_FALSE(onMain.load()) << "callers must move to the main queue themselves";
    ASSERT_EQ(matchIds(result), (std::vector<std::string> { "m1", "m2" }));
    EXPECT_FALSE(result[0]->isAddedNoti);
    EXPECT_TRUE(result[1]->isAddedNoti);
    kit::UserNotificationCenter::reset();
}
