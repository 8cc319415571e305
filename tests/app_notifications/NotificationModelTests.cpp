/*
 * Checks how a match becomes a reminder in the notification centre, from the text of its day and
 * time to the request that fires five minutes before kick-off. The early tests look at the
 * computed components and the built request directly; the later ones add or remove matches and
 * then read the centre's pending list, so what counts is what the centre holds. Whether a reminder
 * is still ahead depends on the test environment's manual clock. The last test goes the other way:
 * it loads matches from data snapshots and marks those whose ids are pending.
 */
#include "Sports/Reminder/NotificationModel.h"

#include "kit/base/Bundle.h"
#include "kit/base/Queue.h"
#include "kit/base/TimeZone.h"
#include "kit/services/UserNotificationCenter.h"
#include "kit/testing/TestEnvironment.h"
#include "tests/app_notifications/NotificationTestSupport.h"

#include <atomic>

using notify_testing::match;
using notify_testing::pendingIdentifiers;
using notify_testing::pendingRequests;

namespace {

// Sets the six fields from year to second and leaves the rest of the components at their defaults,
// which the comparisons with the model's result rely on.
kit::DateComponents wallClock(int year, int month, int day, int hour, int minute, int second)
{
    kit::DateComponents components;
    components.year = year;
    components.month = month;
    components.day = day;
    components.hour = hour;
    components.minute = minute;
    components.second = second;
    return components;
}

// Overrides nothing, since the test that uses it compares only the pointer.
struct DelegateProbe : kit::UserNotificationCenterDelegate { };

} // namespace

class NotificationModelTest : public kit::testing::AppTest { };

TEST_F(NotificationModelTest, ReminderFallsFiveMinutesBeforeKickOffAcrossBoundaries)
{
    struct Case {
        const char* zone;
        const char* date;
        const char* time;
        kit::DateComponents expected;
    };
    // Each row crosses a different boundary. 00:04:59 on 1 June goes back to 23:59:59 on 31 May,
    // and 00:01 on 1 March 2020 lands on 29 February because that is a leap year. In Berlin the
    // clock jumps from 02:00 to 03:00, so five elapsed minutes before 03:02 is 01:57.
    const Case cases[] = {
        { "UTC", "2020-05-17", "18:30:00", wallClock(2020, 5, 17, 18, 25, 0) },
        { "UTC", "2020-05-18", "00:02:00", wallClock(2020, 5, 17, 23, 57, 0) },
        { "UTC", "2020-06-01", "00:04:59", wallClock(2020, 5, 31, 23, 59, 59) },
        { "UTC", "2021-01-01", "00:00:00", wallClock(2020, 12, 31, 23, 55, 0) },
        { "UTC", "2020-03-01", "00:01:00", wallClock(2020, 2, 29, 23, 56, 0) },
        // The device's own zone: the hour skipped by daylight saving is not counted.
        { "Europe/Berlin", "2020-03-29", "03:02:00", wallClock(2020, 3, 29, 1, 57, 0) },
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(std::string(item.zone) + " " + item.date + " " + item.time);
        // The zone is not an argument of reminderComponents but process-wide state, so it must be
        // set before each call.
        kit::TimeZone::setCurrent(kit::TimeZone::named(item.zone));
        EXPECT_EQ(NotificationModel::reminderComponents(item.date, item.time), item.expected);
    }
}

TEST_F(NotificationModelTest, TheReminderCarriesTitleBodySoundIconAndAOneMomentTrigger)
{
    auto request = NotificationModel::reminderRequest(match("1234", "2020-05-17", "18:30:00"));
    ASSERT_TRUE(request);
    EXPECT_EQ(request->identifier, "1234");
    EXPECT_EQ(request->content.title, "Upcomming matches in 5 minutes");
    EXPECT_EQ(request->content.body, "L: A Vs B");
    EXPECT_TRUE(request->content.defaultSound);
    ASSERT_EQ(request->content.attachments.size(), 1u);
    EXPECT_EQ(request->content.attachments[0].identifier, "Icon-40");
    EXPECT_EQ(request->content.attachments[0].file.filename(), "Icon-40.png");
    ASSERT_TRUE(request->trigger);
    // The trigger is marked as repeating, yet its components name the year as well as the time, a
    // moment that comes round only once.
    EXPECT_TRUE(request->trigger->repeats);
    EXPECT_EQ(request->trigger->dateComponents, wallClock(2020, 5, 17, 18, 25, 0));

    // Without the icon in the bundle the reminder still goes out, bare.
    auto resources = kit::Bundle::main().root();
    // The main bundle's root is swapped just for this one call and put back before the checks, so
    // a failed assertion cannot leave the wrong root behind.
    kit::Bundle::setMainRoot(home);
    request = NotificationModel::reminderRequest(match("1234", "2020-05-17", "18:30:00"));
    kit::Bundle::setMainRoot(resources);
    ASSERT_TRUE(request);
    EXPECT_TRUE(request->content.attachments.empty());
}

TEST_F(NotificationModelTest, ADayOrTimeThatIsNotThreeNumbersSchedulesNothing)
{
    // The text must split into exactly three numbers and must also name a real moment. "18::00"
    // fails on its empty middle part, "18: 30:00" on the space, and 2021-02-29 because 2021 is not
    // a leap year.
    const std::pair<const char*, const char*> cases[] = {
        { "2020-06-10", "18:30" },       // no seconds
        { "2020-06", "18:30:00" },
        { "2020-06-10-1", "18:30:00" },
        { "2020-06-10", "18:30:00:00" },
        { "2020-06-xx", "18:30:00" },    // not a number
        { "2020-06-10", "18: 30:00" },
        { "2020-06-10", "18::00" },
        { "", "" },
        { "2020-13-10", "18:30:00" },    // no such moment
        { "2021-02-29", "18:30:00" },
        { "2020-06-10", "24:00:00" },
    };
    for (const auto& [date, time] : cases) {
        SCOPED_TRACE(std::string(date) + " " + time);
        EXPECT_FALSE(NotificationModel::reminderComponents(date, time));
        // The same input goes through the public entry point too, so a bad time is shown to be
        // dropped there and not passed on to the centre.
        NotificationModel::addMatchNotification(match("m", date, time));
    }
    EXPECT_TRUE(pendingIdentifiers().empty());
}

TEST_F(NotificationModelTest, AMatchWithoutIdOrNamesGetsNoReminder)
{
    // Each of these matches lacks a single thing and is otherwise valid, so no case can hide
    // behind another. The id is empty here, while the other fields are reset to hold no value.
    auto noId = match("", "2020-06-10", "18:30:00");
    auto noLeague = match("m2", "2020-06-10", "18:30:00");
    noLeague.leagueName.reset();
    auto noTeam = match("m3", "2020-06-10", "18:30:00");
    noTeam.team_B_name.reset();
    auto noTime = match("m4", "2020-06-10", "18:30:00");
    noTime.time_utc.reset();
    for (const auto& item : { noId, noLeague, noTeam, noTime })
        NotificationModel::addMatchNotification(item);
    EXPECT_TRUE(pendingIdentifiers().empty());
}

TEST_F(NotificationModelTest, AddingTheSameMatchTwiceLeavesOneReminderWithTheLatestTime)
{
    // The manual clock stands at 2020-06-01.
    NotificationModel::addMatchNotification(match("m1", "2020-06-10", "18:30:00"));
    NotificationModel::addMatchNotification(match("m2", "2020-06-11", "20:00:00"));
    // Same id with a later kick-off: the new request takes the place of the old one, so m1 is due
    // at 18:55 and no longer at 18:25, while m2 stays untouched.
    NotificationModel::addMatchNotification(match("m1", "2020-06-10", "19:00:00"));

    auto pending = pendingRequests();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].identifier, "m1");
    EXPECT_EQ(pending[0].trigger->dateComponents, wallClock(2020, 6, 10, 18, 55, 0));
    EXPECT_EQ(pending[1].identifier, "m2");
}

TEST_F(NotificationModelTest, RemovingTakesOnlyThatMatchAndAnAbsentOneChangesNothing)
{
    NotificationModel::addMatchNotification(match("m1", "2020-06-10", "18:30:00"));
    NotificationModel::addMatchNotification(match("m2", "2020-06-11", "20:00:00"));

    // Neither an unknown id nor an empty one may disturb the two pending reminders.
    NotificationModel::removeMatchNotification(match("absent", "2020-06-10", "18:30:00"));
    NotificationModel::removeMatchNotification(match("", "2020-06-10", "18:30:00"));
    EXPECT_EQ(pendingIdentifiers(), (std::vector<std::string> { "m1", "m2" }));

    // Removal goes by the id alone: the empty day and time could not be turned into a reminder,
    // yet m1 is still found.
    NotificationModel::removeMatchNotification(match("m1", "", ""));
    EXPECT_EQ(pendingIdentifiers(), std::vector<std::string> { "m2" });
}

TEST_F(NotificationModelTest, AReminderTimeAlreadyPastIsNotKept)
{
    // The day and time are well formed, but 17 May lies before the manual clock's 1 June, so the
    // request does not stay pending.
    NotificationModel::addMatchNotification(match("old", "2020-05-17", "18:30:00"));
    EXPECT_TRUE(pendingIdentifiers().empty());
}

TEST_F(NotificationModelTest, AddingLeavesTheCentresDelegateAlone)
{
    // The local pointer keeps the probe alive until the comparison, whatever kind of reference the
    // centre holds.
    auto delegate = std::make_shared<DelegateProbe>();
    kit::UserNotificationCenter::current().setDelegate(delegate);
    NotificationModel::addMatchNotification(match("m1", "2020-06-10", "18:30:00"));
    EXPECT_EQ(kit::UserNotificationCenter::current().delegate(), delegate);
}

TEST_F(NotificationModelTest, TheReminderFiresFiveMinutesBeforeKickOff)
{
    NotificationModel::addMatchNotification(match("m1", "2020-06-01", "01:00:00"));
    // The clock starts at midnight and the reminder is due at 00:55, which is 3300 seconds on. At
    // 3299 it is still pending, and one second later it is gone.
    runFor(55 * 60 - 1);
    EXPECT_EQ(pendingIdentifiers(), std::vector<std::string> { "m1" });
    runFor(1);
    EXPECT_TRUE(pendingIdentifiers().empty());
}

TEST_F(NotificationModelTest, ScheduledIdsMarkUpcomingMatchesOnTheMainQueue)
{
    // Here day and time come in one string, unlike the separate fields that the match helper
    // fills.
    auto record = [](const std::string& id) {
        return kit::Json { { "start_play", "2020-06-20 18:00:00" }, { "match_id", id }, { "competition_name", "L" },
            { "team_A_name", "A" }, { "team_B_name", "B" }, { "priority", 1 } };
    };
    std::vector<kit::DataSnapshot> children { { "a", record("m1") }, { "b", record("m2") } };

    // Loads the same two records afresh and returns their marks in list order, so a mark cannot be
    // left over from an earlier load.
    auto load = [&] {
        std::optional<MatchList> result;
        bool onMain = false;
        int calls = 0;
        NotificationModel::loadScheduledMatchIds(children, std::make_shared<MatchList>(), 20, [&](MatchList list) {
            ++calls;
            onMain = kit::isMainThread();
            result = std::move(list);
        });
        EXPECT_TRUE(runUntilDone([&] { return result.has_value(); }));
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(onMain);
        std::vector<bool> marks;
        // If no result came, the marks are empty and differ from both expected lists.
        for (const auto& item : result.value_or(MatchList {}))
            marks.push_back(item->isAddedNoti);
        return marks;
    };

    EXPECT_EQ(load(), (std::vector<bool> { false, false }));
    // Only the centre's pending list changes between the two loads, so the mark on m2 must come
    // from there.
    NotificationModel::addMatchNotification(match("m2", "2020-06-20", "18:00:00"));
    EXPECT_EQ(load(), (std::vector<bool> { false, true }));
}
