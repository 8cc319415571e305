/*
 * Checks how dates and times are read from text and written back as text. Each test sets the
 * manual clock or the device zone it depends on, so that results such as "Today" are fixed.
 * Unreadable input has set answers too: the current moment for a date and 0 for a length of time.
 */
#include "Core/QelUtils.h"
#include "Core/Utils.h"
#include "kit/base/TimeZone.h"
#include "kit/testing/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

using DateTextTest = kit::testing::AppTest;

// 2024-03-05 15:04:05 UTC
constexpr double tuesdayAfternoon = 1709651045;

TEST_F(DateTextTest, ParsesServiceDatesAndFallsBackToNow)
{
    // Both texts name the same instant, as 12:20:30 at +0200 is 10:20:30 UTC.
    EXPECT_EQ(Utils::parseDateString("2024-03-05T10:20:30+0000").secondsSince1970, 1709634030);
    EXPECT_EQ(Utils::parseDateString("2024-03-05T12:20:30+0200").secondsSince1970, 1709634030);
    // With the clock at a known moment, the fallback to now can be compared exactly. A date in
    // another layout and an empty text both take it.
    clock->set(tuesdayAfternoon);
    EXPECT_EQ(Utils::parseDateString("05-03-2024 10:20:30").secondsSince1970, tuesdayAfternoon);
    EXPECT_EQ(Utils::parseDateString("").secondsSince1970, tuesdayAfternoon);
}

TEST_F(DateTextTest, RelativeTextFollowsTheClockAndTheDeviceZone)
{
    clock->set(tuesdayAfternoon);
    // New York is five hours behind UTC on this date, so now is 10:04 on the 5th. The day is
    // compared in local time: 02:00 UTC on the 5th is 21:00 on the 4th and reads as yesterday.
    kit::TimeZone::setCurrent(kit::TimeZone::named("America/New_York"));
    const struct {
        const char* input;
        const char* expected;
    } rows[] = {
        { "2024-03-05T10:20:30+0000", "Today, 5:20\u202FAM" },
        { "2024-03-05T02:00:00+0000", "Yesterday, 9:00\u202FPM" }, // still the 4th in New York
        { "2024-03-06T18:00:00+0000", "Tomorrow, 1:00\u202FPM" },
        { "2024-02-29T12:00:00+0000", "February 29, 2024, 7:00\u202FAM" },
        { "garbage", "Today, 10:04\u202FAM" }, // the current moment
    };
    // ICU puts a narrow no-break space before the day period.
    for (const auto& row : rows)
        EXPECT_EQ(Utils::relativeDateText(row.input), row.expected) << row.input;
}

TEST_F(DateTextTest, CurrentTimeIs24HourAndCurrentDateKeepsThe12HourClock)
{
    clock->set(tuesdayAfternoon);
    // Tokyo is nine hours ahead, which moves 15:04:05 on the 5th to 00:04:05 on the 6th. Midnight
    // is where the two clocks differ most visibly, 00 against 12.
    kit::TimeZone::setCurrent(kit::TimeZone::named("Asia/Tokyo")); // 2024-03-06 00:04:05
    EXPECT_EQ(Utils::currentTimeString(), "2024-03-06 00:04:05");
    EXPECT_EQ(QelUtils::currentDateString(), "2024-03-06 12:04:05");

    kit::TimeZone::setCurrent(kit::TimeZone::utc());
    EXPECT_EQ(Utils::currentTimeString(), "2024-03-05 15:04:05");
    EXPECT_EQ(QelUtils::currentDateString(), "2024-03-05 03:04:05") << "no AM/PM marker";
}

// Seconds are dropped from both times before they are compared. 10:00:59 to 10:01:00 is one second
// but crosses a minute and gives 1, while 10:00:00 to 10:00:59 gives 0. The result is negative
// when the second time is earlier.
TEST_F(DateTextTest, MinutesBetweenCountsMinuteBoundaries)
{
    const kit::Date tenOClock { 1709632800 }; // 10:00:00 UTC
    EXPECT_EQ(Utils::minutesBetween(tenOClock.addingTimeInterval(59), tenOClock.addingTimeInterval(60)), 1);
    EXPECT_EQ(Utils::minutesBetween(tenOClock, tenOClock.addingTimeInterval(59)), 0);
    EXPECT_EQ(Utils::minutesBetween(tenOClock, tenOClock.addingTimeInterval(3600)), 60);
    EXPECT_EQ(Utils::minutesBetween(tenOClock.addingTimeInterval(300), tenOClock), -5);
}

// Two pieces are minutes and seconds, three are hours, minutes and seconds, so "1:02:03" is 3600 +
// 120 + 3 = 3723. Text that does not fit gives 0, which a caller cannot tell from a real "00:00".
TEST_F(DateTextTest, SecondsFromTimeStringReadsMinutesOrHours)
{
    const struct {
        const char* input;
        long long expected;
    } rows[] = {
        { "01:30", 90 },
        { "1:30", 90 },
        { "0:05", 5 },
        { "1:02:03", 3723 },
        { "59:59", 3599 },
        { "01:02:03", 3723 },
        { "23:59:59", 86399 },
        { "00:00", 0 },
        { "abc", 0 },
        { "", 0 },
        { "01:30:", 0 }, // two pieces, but not "mm:ss" as a whole
        { "61:00", 0 },
        { "1:2:3:4", 0 },
    };
    // The same answers whatever zone the device is in.
    for (const char* zone : { "UTC", "Asia/Kolkata", "Europe/London" }) {
        // A reading tied to a calendar date could slip by the zone's offset, for instance 19800
        // seconds in Asia/Kolkata at 5:30 ahead of UTC.
        kit::TimeZone::setCurrent(kit::TimeZone::named(zone));
        for (const auto& row : rows)
            EXPECT_EQ(QelUtils::secondsFromTimeString(row.input), row.expected) << row.input << " in " << zone;
    }
}

} // namespace
