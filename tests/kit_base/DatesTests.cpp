/*
 * Pins how instants become text, calendar fields and relative days, and how text is read back,
 * using fixed instants whose local times can be worked out by hand. Tables of rows go through
 * formatters or calendars, often in both directions, so writing and reading check each other. The
 * fixture starts each test with a manual clock at 2020-06-01 00:00 UTC and UTC as the device zone;
 * "today" follows that clock, not real time. The current zone and locale are shared settings that
 * a formatter picks up, so tests set them before making or asking for one. The thread tests check
 * that formatters kept or made per thread do not disturb each other.
 */
#include "kit/base/Calendar.h"
#include "kit/base/DateFormatter.h"
#include "kit/base/NumberFormatter.h"
#include "kit/base/TextCase.h"
#include "kit/base/TimeZone.h"
#include "kit/testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

using namespace kit;

namespace {

class DatesTest : public kit::testing::AppTest { };

// The name must be a known zone: an unknown one gives an empty optional, which must not be
// dereferenced. Tests of bad names call TimeZone::named directly.
TimeZone zone(const char* name) { return *TimeZone::named(name); }

// Sets the six fields without any range check, so tests can describe impossible moments such as
// month 13. The weekday stays unset and puts no demand on the date.
DateComponents wallClock(int year, int month, int day, int hour, int minute, int second)
{
    DateComponents components;
    components.year = year;
    components.month = month;
    components.day = day;
    components.hour = hour;
    components.minute = minute;
    components.second = second;
    return components;
}

// 2020-06-01 18:45:30 UTC: evening in New York, already the next day in Tokyo.
constexpr double summerEvening = 1591037130;
// 2020-01-15 12:00:00 UTC: New York on standard time.
constexpr double winterNoon = 1579089600;
// 2020-03-08 07:30 UTC, just after New York skipped from 02:00 to 03:00.
constexpr double afterSpringForward = 1583652600;

} // namespace

TEST_F(DatesTest, PatternsWriteAndReadBackAcrossZones)
{
    struct Row {
        const char* zone;
        const char* pattern;
        double instant;
        const char* text;
        bool readsBack; // false: the pattern drops fields, the text cannot name the instant
    };
    // The offset depends on the instant as well as the zone. 18:45:30 UTC is 14:45:30 in New York
    // (-4) and 03:45:30 the next day in Tokyo (+9). Around the spring change, 06:30 UTC is 01:30
    // at -5 and 07:30 UTC is 03:30 at -4, so one hour of real time moves the wall clock by two.
    const Row rows[] = {
        { "UTC", "yyyy-MM-dd HH:mm:ss", summerEvening, "2020-06-01 18:45:30", true },
        { "America/New_York", "yyyy-MM-dd HH:mm:ss", summerEvening, "2020-06-01 14:45:30", true },
        { "Asia/Tokyo", "yyyy-MM-dd HH:mm:ss", summerEvening, "2020-06-02 03:45:30", true },
        { "America/New_York", "yyyy-MM-dd HH:mm:ss", winterNoon, "2020-01-15 07:00:00", true },
        { "America/New_York", "yyyy-MM-dd HH:mm:ss", afterSpringForward, "2020-03-08 03:30:00", true },
        { "America/New_York", "yyyy-MM-dd HH:mm:ss", afterSpringForward - 3600, "2020-03-08 01:30:00", true },
        { "UTC", "yyyy-MM-dd'T'HH:mm:ssZ", summerEvening, "2020-06-01T18:45:30+0000", true },
        { "America/New_York", "yyyy-MM-dd'T'HH:mm:ssZ", summerEvening, "2020-06-01T14:45:30-0400", true },
        { "America/New_York", "yyyy-MM-dd'T'HH:mm:ssZ", winterNoon, "2020-01-15T07:00:00-0500", true },
        { "Asia/Tokyo", "yyyy-MM-dd'T'HH:mm:ssZ", summerEvening, "2020-06-02T03:45:30+0900", true },
        { "UTC", "yyyy-MM-dd", summerEvening, "2020-06-01", false },
        { "UTC", "EEE MMM d", summerEvening, "Mon Jun 1", false },
        { "Asia/Tokyo", "EEE MMM d", summerEvening, "Tue Jun 2", false },
        { "Asia/Tokyo", "dd/MM/yyyy", summerEvening, "02/06/2020", false },
        { "UTC", "HH:mm", summerEvening, "18:45", false },
        { "America/New_York", "hh:mm a", summerEvening, "02:45 PM", false },
        // 12-hour hours without a day period: evening and morning write alike.
        { "America/New_York", "yyyy-MM-ddhh:mm:ss", summerEvening, "2020-06-0102:45:30", false },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.zone) + " " + row.pattern + " " + row.text);
        DateFormatter formatter(row.pattern);
        // Fixes the language of month names, weekdays and AM/PM, which would otherwise depend on
        // the current locale.
        formatter.setLocale(Locale::posix());
        formatter.setTimeZone(zone(row.zone));
        EXPECT_EQ(formatter.string(Date { row.instant }), row.text);
        auto read = formatter.date(row.text);
        // ASSERT, not EXPECT, because the value is dereferenced below. A failure leaves the whole
        // test, so later rows are not tried.
        ASSERT_TRUE(read.has_value());
        if (row.readsBack) {
            EXPECT_EQ(read->secondsSince1970, row.instant);
        }
        // Holds even for patterns that drop fields: "18:45" may read as some other day, but
        // writing that date again must give "18:45".
        EXPECT_EQ(formatter.string(*read), row.text);
    }

    // "hh" with no AM/PM reads as a morning hour.
    DateFormatter twelveHour("yyyy-MM-ddhh:mm:ss");
    twelveHour.setTimeZone(zone("America/New_York"));
    // 14:45:30 is written as 02:45:30, and without a day period that reads as 02:45:30 in the
    // morning, twelve hours early.
    EXPECT_EQ(twelveHour.date("2020-06-0102:45:30")->secondsSince1970, summerEvening - 12 * 3600);

    // An offset in the text wins over the formatter's zone.
    DateFormatter withOffset("yyyy-MM-dd'T'HH:mm:ssZ");
    withOffset.setTimeZone(zone("Asia/Tokyo"));
    // 14:45:30 at -0400 is 18:45:30 UTC. Had the formatter's Tokyo zone been used, the result
    // would be 13 hours earlier.
    EXPECT_EQ(withOffset.date("2020-06-01T14:45:30-0400")->secondsSince1970, summerEvening);
}

TEST_F(DatesTest, ReadingRefusesTextThatIsNotADate)
{
    struct Row {
        const char* zone;
        const char* pattern;
        const char* text;
    };
    // Each row breaks one demand: the text must fill the whole pattern, leave nothing over, keep
    // its literals and field order, and name a real moment. A lenient reader would roll 30
    // February 2020 over to 1 March instead of refusing it.
    const Row rows[] = {
        { "UTC", "yyyy-MM-dd HH:mm:ss", "" },
        { "UTC", "yyyy-MM-dd HH:mm:ss", "yesterday" },
        { "UTC", "yyyy-MM-dd HH:mm:ss", "2020-06-01" },
        { "UTC", "yyyy-MM-dd HH:mm:ss", "2020-06-01 18:45:30 and more" },
        { "UTC", "yyyy-MM-dd HH:mm:ss", "2020-02-30 10:00:00" },
        { "Asia/Tokyo", "yyyy-MM-dd HH:mm:ss", "2020-13-01 10:00:00" },
        { "America/New_York", "yyyy-MM-dd HH:mm:ss", "2020-06-01 25:00:00" },
        { "UTC", "yyyy-MM-dd'T'HH:mm:ssZ", "2020-06-01 18:45:30" },
        { "UTC", "yyyy-MM-dd'T'HH:mm:ssZ", "2020-06-01T18:45:30" },
        { "UTC", "dd/MM/yyyy", "2020-06-01" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.zone) + " " + row.pattern + " '" + row.text + "'");
        DateFormatter formatter(row.pattern);
        formatter.setLocale(Locale::posix());
        formatter.setTimeZone(zone(row.zone));
        EXPECT_FALSE(formatter.date(row.text).has_value());
    }
    EXPECT_FALSE(DateFormatter().date("2020-06-01").has_value()) << "no pattern, no style";
    // Writing has no failure value, so a formatter with neither pattern nor style gives an empty
    // string.
    EXPECT_EQ(DateFormatter().string(Date { summerEvening }), "");
}

TEST_F(DatesTest, StylesAndRelativeDaysFollowTheManualClock)
{
    // The manual clock reads 2020-06-01 00:00 UTC: still 31 May in New York.
    TimeZone::setCurrent(zone("America/New_York"));
    const double todayAfternoon = 1590954300; // 2020-05-31 15:45 EDT
    const double day = 86400;

    // Made after setCurrent, so that it works in New York time; no zone is set on it directly.
    DateFormatter relative;
    relative.setDateStyle(DateFormatter::Style::Long);
    relative.setTimeStyle(DateFormatter::Style::Short);
    relative.setDoesRelativeDateFormatting(true);
    EXPECT_EQ(relative.string(Date { todayAfternoon }), "Today, 3:45\u202fPM");
    EXPECT_EQ(relative.string(Date { todayAfternoon - day }), "Yesterday, 3:45\u202fPM");
    EXPECT_EQ(relative.string(Date { todayAfternoon + day }), "Tomorrow, 3:45\u202fPM");
    // Eleven days back has no word, so the plain long date returns.
    EXPECT_EQ(relative.string(Date { todayAfternoon - 11 * day }), "May 20, 2020, 3:45\u202fPM");

    // The words move with the clock, not with the real time.
    clock->advance(day);
    // The same formatter is used after the clock moved, so the day words must be worked out on
    // each call. It is now 20:00 on 1 June in New York, which makes 31 May yesterday.
    EXPECT_EQ(relative.string(Date { todayAfternoon }), "Yesterday, 3:45\u202fPM");
    EXPECT_EQ(relative.string(Date { todayAfternoon + day }), "Today, 3:45\u202fPM");

    struct Row {
        DateFormatter::Style date, time;
        const char* text;
    };
    const Row rows[] = {
        { DateFormatter::Style::Long, DateFormatter::Style::Short, "May 31, 2020 at 3:45\u202fPM" },
        { DateFormatter::Style::Short, DateFormatter::Style::Short, "5/31/20, 3:45\u202fPM" },
        { DateFormatter::Style::Medium, DateFormatter::Style::None, "May 31, 2020" },
        { DateFormatter::Style::None, DateFormatter::Style::Short, "3:45\u202fPM" },
        { DateFormatter::Style::Full, DateFormatter::Style::None, "Sunday, May 31, 2020" },
    };
    for (const auto& row : rows) {
        DateFormatter formatter;
        formatter.setDateStyle(row.date);
        formatter.setTimeStyle(row.time);
        EXPECT_EQ(formatter.string(Date { todayAfternoon }), row.text);
        auto read = formatter.date(row.text);
        ASSERT_TRUE(read.has_value()) << row.text;
        // Compares text, not instants, because the styles lose detail: "May 31, 2020" has no time
        // and "3:45 PM" has no day.
        EXPECT_EQ(formatter.string(*read), row.text);
    }

    // A pattern set after styles replaces them, and the other way round.
    DateFormatter switching;
    switching.setDateStyle(DateFormatter::Style::Medium);
    switching.setDateFormat("HH:mm");
    EXPECT_EQ(switching.string(Date { todayAfternoon }), "15:45");
    // Medium was also the last style set, yet setting it again must still push the pattern out. A
    // setter that skipped unchanged values would keep writing 15:45.
    switching.setDateStyle(DateFormatter::Style::Medium);
    EXPECT_EQ(switching.string(Date { todayAfternoon }), "May 31, 2020");
}

TEST_F(DatesTest, CalendarSplitsBuildsAndCounts)
{
    Calendar newYork(zone("America/New_York"));

    auto parts = newYork.components(Date { afterSpringForward });
    // The last value is the weekday, counted from 1 for Sunday; 8 March 2020 was a Sunday.
    EXPECT_EQ(parts, (DateComponents { 2020, 3, 8, 3, 30, 0, 0, 1 }));
    EXPECT_EQ(newYork.component(CalendarUnit::Hour, Date { summerEvening }), 14);
    EXPECT_EQ(Calendar(zone("Asia/Tokyo")).component(CalendarUnit::Day, Date { summerEvening }), 2);
    // An instant that is not a number yields components with no field set.
    EXPECT_EQ(newYork.components(Date { std::nan("") }), DateComponents {});

    // Building dates: real ones round-trip, impossible ones are refused.
    EXPECT_EQ(newYork.date(wallClock(2020, 3, 8, 3, 30, 0))->secondsSince1970, afterSpringForward);
    EXPECT_EQ(newYork.date(wallClock(2020, 2, 29, 12, 0, 0)).has_value(), true);
    // Refused rather than rolled over: 29 February outside a leap year, hour 24, minute 60 and day
    // 0 would all turn into a neighbouring date if the overflow were carried.
    const DateComponents impossible[] = {
        wallClock(2019, 2, 29, 12, 0, 0), wallClock(2020, 2, 30, 12, 0, 0), wallClock(2020, 13, 1, 0, 0, 0),
        wallClock(2020, 6, 1, 24, 0, 0), wallClock(2020, 6, 1, 12, 60, 0), wallClock(2020, 6, 0, 12, 0, 0),
        wallClock(2020, 3, 8, 2, 30, 0), // skipped by daylight saving in New York
    };
    for (const auto& components : impossible)
        EXPECT_FALSE(newYork.date(components).has_value()) << *components.month << "/" << *components.day << " " << *components.hour;

    // A day later keeps the wall clock across the change; 24 hours does not.
    const Date saturdayNoon { 1583600400 }; // 2020-03-07 12:00 EST
    // Noon Saturday to noon Sunday lasts only 23 hours, because Sunday lost the hour from 02:00 to
    // 03:00. Adding 24 real hours therefore lands on 13:00.
    EXPECT_EQ(newYork.adding(CalendarUnit::Day, 1, saturdayNoon)->timeIntervalSince(saturdayNoon), 23 * 3600);
    EXPECT_EQ(newYork.component(CalendarUnit::Hour, *newYork.adding(CalendarUnit::Hour, 24, saturdayNoon)), 13);
    // 31 January plus a month has no matching day, so it is held at the last day of February: the
    // 29th in 2020, a Saturday (7).
    EXPECT_EQ(newYork.components(*newYork.adding(CalendarUnit::Month, 1, *newYork.date(wallClock(2020, 1, 31, 9, 0, 0)))),
        (DateComponents { 2020, 2, 29, 9, 0, 0, 0, 7 }));
    EXPECT_EQ(newYork.adding(CalendarUnit::Minute, -90, saturdayNoon)->secondsSince1970, saturdayNoon.secondsSince1970 - 5400);
    // 03:30 is only 2.5 hours after midnight on this day. Subtracting the clock reading of 3.5
    // hours would land on the evening before.
    EXPECT_EQ(newYork.startOfDay(Date { afterSpringForward }).secondsSince1970, afterSpringForward - 2.5 * 3600);

    struct Span {
        double from, to;
        // Whole units count completed hours or minutes, cut toward zero. Boundaries count how many
        // minute marks lie between the two instants, however short the span.
        long long wholeHours, wholeMinutes, minuteBoundaries;
    };
    const double ten = 1590314400; // 2020-05-24 10:00:00 UTC
    // From second 59 to second 60 no minute has passed, but one mark is crossed. Backwards, from
    // 7200 to 1 is -7199 seconds: -1 whole hour and -119 whole minutes after cutting toward zero,
    // but -120 boundaries, from minute 120 to minute 0.
    const Span spans[] = {
        { ten + 59, ten + 60, 0, 0, 1 },
        { ten, ten + 59, 0, 0, 0 },
        { ten + 59, ten + 118, 0, 0, 1 },
        { ten, ten + 3599, 0, 59, 59 },
        { ten, ten + 3 * 3600 - 1, 2, 179, 179 },
        { ten + 60, ten, 0, -1, -1 },
        { ten + 7200, ten + 1, -1, -119, -120 },
    };
    Calendar utc(TimeZone::utc());
    for (const auto& span : spans) {
        SCOPED_TRACE(std::to_string(span.from - ten) + " → " + std::to_string(span.to - ten));
        EXPECT_EQ(utc.wholeHoursBetween(Date { span.from }, Date { span.to }), span.wholeHours);
        EXPECT_EQ(utc.wholeMinutesBetween(Date { span.from }, Date { span.to }), span.wholeMinutes);
        EXPECT_EQ(utc.minuteBoundariesBetween(Date { span.from }, Date { span.to }), span.minuteBoundaries);
    }
    // Only the difference of two ordinals is checked, so the starting point of the count is not
    // pinned.
    EXPECT_EQ(*utc.minuteOrdinalInEra(Date { ten + 60 }) - *utc.minuteOrdinalInEra(Date { ten + 59 }), 1);
    EXPECT_EQ(utc.minuteBoundariesBetween(Date { ten }, Date { std::nan("") }), 0);
}

TEST_F(DatesTest, TodayYesterdayTomorrowFollowTheClockInTheZone)
{
    // 2020-06-01 00:00 UTC is 31 May in New York and the morning of 1 June in Tokyo.
    Calendar utc(TimeZone::utc());
    Calendar newYork(zone("America/New_York"));
    Calendar tokyo(zone("Asia/Tokyo"));
    // One minute before the clock's time. In UTC that minute crosses midnight, so the date is
    // yesterday; New York reads 19:59 on 31 May and Tokyo 08:59 on 1 June, both still today.
    const Date lateMay31 { 1590969600 - 60 }; // 2020-05-31 23:59 UTC

    EXPECT_TRUE(utc.isDateInYesterday(lateMay31));
    EXPECT_TRUE(newYork.isDateInToday(lateMay31));
    EXPECT_TRUE(tokyo.isDateInToday(lateMay31));
    // 05:00 UTC on 1 June is 01:00 in New York, where the clock still shows 31 May.
    EXPECT_TRUE(newYork.isDateInTomorrow(Date { 1590969600 + 5 * 3600 }));

    clock->advance(24 * 3600);
    // UTC is now at 2 June, two days past the date, so "yesterday" must mean exactly one calendar
    // day. New York and Tokyo are each one day past it.
    EXPECT_FALSE(utc.isDateInYesterday(lateMay31));
    EXPECT_TRUE(newYork.isDateInYesterday(lateMay31));
    EXPECT_TRUE(tokyo.isDateInYesterday(lateMay31));
    EXPECT_FALSE(Calendar::current().isDateInToday(Date { std::nan("") }));
}

TEST_F(DatesTest, TimeZonesByNameOffsetAndDevice)
{
    EXPECT_FALSE(TimeZone::named("Mars/Olympus_Mons").has_value());
    EXPECT_FALSE(TimeZone::named("").has_value());
    // Fixed offsets have a limit: 19 hours is refused, while the 7 hours below are accepted.
    EXPECT_FALSE(TimeZone::fromSecondsFromGMT(19 * 3600).has_value());

    auto newYork = zone("America/New_York");
    EXPECT_EQ(newYork.identifier(), "America/New_York");
    // The offset is asked for an instant because it changes over the year: -4 hours in June, -5 in
    // January.
    EXPECT_EQ(newYork.secondsFromGMT(Date { summerEvening }), -4 * 3600);
    EXPECT_EQ(newYork.secondsFromGMT(Date { winterNoon }), -5 * 3600);
    EXPECT_TRUE(newYork.isDaylightSavingTime(Date { summerEvening }));
    EXPECT_EQ(newYork.abbreviation(Date { summerEvening }), "EDT");
    EXPECT_EQ(newYork.abbreviation(Date { winterNoon }), "EST");

    auto plusSeven = TimeZone::fromSecondsFromGMT(7 * 3600);
    ASSERT_TRUE(plusSeven.has_value());
    EXPECT_EQ(plusSeven->secondsFromGMT(Date { summerEvening }), 7 * 3600);
    EXPECT_EQ(plusSeven->abbreviation(Date { summerEvening }), "GMT+7");
    // Half-hour offsets keep their sign throughout: -(5 * 3600 + 1800) is -19800 seconds, not -5
    // hours plus 30 minutes.
    EXPECT_EQ(TimeZone::fromSecondsFromGMT(-(5 * 3600 + 1800))->secondsFromGMT(Date {}), -(5 * 3600 + 1800));
    EXPECT_EQ(TimeZone::utc().abbreviation(Date {}), "UTC");

    // The fixture makes UTC the device zone; new formatters pick up a change.
    EXPECT_EQ(TimeZone::current(), TimeZone::utc());
    TimeZone::setCurrent(zone("Asia/Tokyo"));
    EXPECT_EQ(DateFormatter("HH:mm").string(Date { summerEvening }), "03:45");
}

TEST_F(DatesTest, NumbersAndCase)
{
    struct Row {
        const char* locale;
        double value;
        const char* text;
    };
    // Default formatting groups by thousands and keeps at most three fraction digits, so 0.12345
    // becomes "0.123" and 999 gets no separator. German swaps the roles of point and comma.
    const Row rows[] = {
        { "en_US", 1234567, "1,234,567" },
        { "en_US", 1234.5, "1,234.5" },
        { "en_US", 0.12345, "0.123" },
        { "en_US", -9876543.21, "-9,876,543.21" },
        { "de_DE", 1234567.5, "1.234.567,5" },
        { "en_US", 999, "999" },
    };
    for (const auto& row : rows) {
        NumberFormatter formatter;
        formatter.setLocale(Locale(row.locale));
        EXPECT_EQ(formatter.string(row.value), row.text);
        // Reading back can only return what was written, so the value is first rounded to three
        // places: 0.12345 * 1000 is 123.45, which rounds to 123 and gives 0.123.
        EXPECT_EQ(formatter.number(row.text), std::round(row.value * 1000) / 1000) << row.text;
    }
    NumberFormatter fixed;
    fixed.setMinimumFractionDigits(2);
    fixed.setMaximumFractionDigits(2);
    fixed.setUsesGroupingSeparator(false);
    EXPECT_EQ(fixed.string(12345.678), "12345.68");
    // The minimum of two fraction digits applies to whole numbers as well.
    EXPECT_EQ(fixed.string(7LL), "7.00");
    // Percent multiplies by 100 and drops the fraction: 25.6 is written as 26%.
    EXPECT_EQ(NumberFormatter(NumberFormatter::Style::Percent).string(0.256), "26%");
    // The whole text must be a number; a leading 12 is not enough.
    EXPECT_FALSE(NumberFormatter().number("12 apples").has_value());
    EXPECT_FALSE(NumberFormatter().number("").has_value());

    // Folding turns ß into ss but keeps accents, so É becomes é, not e. That is why "STRASSE" and
    // "straße" compare equal below.
    EXPECT_EQ(foldCase("Straße ÉTÉ"), "strasse été");
    EXPECT_TRUE(equalsIgnoringCase("STRASSE", "straße"));
    EXPECT_TRUE(containsIgnoringCase("Manchester UNITED", "united"));
    // An empty search text is found nowhere, unlike with std::string::find, which would report a
    // match at 0.
    EXPECT_FALSE(containsIgnoringCase("Arsenal", ""));
    EXPECT_EQ(lowercased("ÀRSENAL"), "àrsenal");
    // Case mapping follows the locale: Turkish pairs i with the dotted capital İ.
    EXPECT_EQ(uppercased("istanbul", Locale("tr_TR")), "İSTANBUL");
    // The byte 0xff can never occur in UTF-8. It is replaced by U+FFFD, whose three bytes are ef
    // bf bd, and the text around it survives.
    EXPECT_EQ(lowercased("bad \xff byte"), "bad \xef\xbf\xbd byte");
}

TEST_F(DatesTest, WorkerThreadsFormatWithTheirOwnFormatters)
{
    // Zones and calendars are shared; each thread makes its own formatter.
    const auto tokyo = zone("Asia/Tokyo");
    const Calendar calendar(tokyo);
    // Workers only count mismatches, and the test thread checks the total after joining them all.
    std::atomic<int> wrong { 0 };
    std::vector<std::thread> workers;
    for (int worker = 0; worker < 4; ++worker) {
        // `worker` is captured by value because the loop changes it while the threads run. The
        // rest is captured by reference and outlives them thanks to the joins.
        workers.emplace_back([&, worker] {
            DateFormatter formatter("yyyy-MM-dd HH:mm:ss");
            // An explicit zone keeps the output steady while other workers switch the device zone.
            formatter.setTimeZone(tokyo);
            for (int i = 0; i < 200; ++i) {
                Date date { summerEvening + worker * 3600 + i * 60 };
                auto read = formatter.date(formatter.string(date));
                // Dates lie whole minutes after the start, so worker 2 at i = 30 is 9000 seconds
                // on, or 150 boundaries, which is 2 * 60 + 30.
                if (!read || *read != date || calendar.minuteBoundariesBetween(Date { summerEvening }, date) != worker * 60 + i)
                    ++wrong;
                // Changes the shared device zone in the middle of the work, at i = 0, 50, 100 and
                // 150, to show that formatters with their own zone and the shared calendar are
                // unaffected.
                if (i % 50 == 0)
                    TimeZone::setCurrent(worker % 2 ? tokyo : TimeZone::utc());
            }
        });
    }
    for (auto& worker : workers)
        worker.join();
    EXPECT_EQ(wrong.load(), 0);
}

// A thread's kept formatters: each call writes with the pattern, zone and
// locale it names, whichever were asked for before (the table runs twice,
// with more rows than a thread keeps); the same three give the same
// formatter, and another thread has its own.
TEST_F(DatesTest, AThreadsKeptFormattersFollowPatternZoneAndLocale)
{
    // Zones made once: a zone is the same while it is the same value.
    const TimeZone utc = TimeZone::utc(), newYork = zone("America/New_York"), tokyo = zone("Asia/Tokyo");
    struct Row {
        const char* pattern;
        // A reference to one of the three zones above, so rows that name the same zone pass the
        // very same value.
        const TimeZone& zone;
        const char* locale;
        const char* text;
    };
    // Seven of the nine steps between neighbouring rows change just one of pattern, zone and
    // locale. A lookup that ignored one of the three would hand back the previous row's formatter
    // and its text.
    const Row rows[] = {
        { "yyyy-MM-dd HH:mm:ss", utc, "en_US", "2020-06-01 18:45:30" },
        { "yyyy-MM-dd HH:mm:ss", newYork, "en_US", "2020-06-01 14:45:30" },
        { "yyyy-MM-dd HH:mm:ss", tokyo, "en_US", "2020-06-02 03:45:30" },
        { "yyyy-MM-dd HH:mm:ss", tokyo, "ar_EG", "٢٠٢٠-٠٦-٠٢ ٠٣:٤٥:٣٠" },
        { "EEE MMM d", tokyo, "en_US", "Tue Jun 2" },
        { "EEE MMM d", tokyo, "fr_FR", "mar. juin 2" },
        { "EEE MMM d", utc, "fr_FR", "lun. juin 1" },
        { "HH:mm", utc, "fr_FR", "18:45" },
        { "HH:mm", newYork, "fr_FR", "14:45" },
        { "dd/MM/yyyy", tokyo, "en_US", "02/06/2020" },
    };
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.pattern) + " " + row.zone.identifier() + " " + row.locale);
            // The locale is not an argument of forThisThread but is taken from the current
            // setting, so it has to be set before the call.
            Locale::setCurrent(Locale(row.locale));
            const DateFormatter& kept = DateFormatter::forThisThread(row.pattern, row.zone);
            EXPECT_EQ(kept.string(Date { summerEvening }), row.text);
            // Only this pattern holds the full date and time, so only these rows can name the
            // instant again, including the one in Arabic digits.
            if (std::string(row.pattern) == "yyyy-MM-dd HH:mm:ss") {
                // A failed read becomes the default date and shows up as a plain mismatch, with no
                // empty optional dereferenced.
                EXPECT_EQ(kept.date(row.text).value_or(Date {}).secondsSince1970, summerEvening);
            }
        }
    }

    Locale::setCurrent(Locale("en_US"));
    TimeZone::setCurrent(tokyo);
    const DateFormatter* mine = &DateFormatter::forThisThread("yyyy-MM-dd HH:mm:ss", TimeZone::current());
    // Compares addresses: asking again with the same three must return the same object, not an
    // equal one.
    EXPECT_EQ(&DateFormatter::forThisThread("yyyy-MM-dd HH:mm:ss", TimeZone::current()), mine);
    EXPECT_EQ(mine->string(Date { summerEvening }), "2020-06-02 03:45:30");
    // A new device zone is a new formatter.
    TimeZone::setCurrent(newYork);
    const DateFormatter& mineInNewYork = DateFormatter::forThisThread("yyyy-MM-dd HH:mm:ss", TimeZone::current());
    EXPECT_EQ(mineInNewYork.string(Date { summerEvening }), "2020-06-01 14:45:30");

    bool theirOwn = false;
    std::string theirText;
    std::thread worker([&] {
        const DateFormatter& theirs = DateFormatter::forThisThread("yyyy-MM-dd HH:mm:ss", TimeZone::current());
        // Compared inside the worker, while both formatters are alive; after the thread ends its
        // formatter may be gone. The worker sees the New York zone set by the test thread, so the
        // setting is shared though the formatters are not.
        theirOwn = &theirs != &mineInNewYork;
        theirText = theirs.string(Date { summerEvening });
    });
    worker.join();
    EXPECT_TRUE(theirOwn);
    EXPECT_EQ(theirText, "2020-06-01 14:45:30");
}

TEST_F(DatesTest, NextDateMatchingComponents)
{
    Calendar newYork(zone("America/New_York"));
    // Dereferences the result, so it may only be given times that exist in New York; an hour
    // skipped in spring would yield no date.
    auto at = [&](int year, int month, int day, int hour, int minute, int second) {
        return *newYork.date(wallClock(year, month, day, hour, minute, second));
    };
    // Fields left unset match anything, so with only a time given there is one match a day.
    DateComponents daily; // 18:25:00 every day
    daily.hour = 18;
    daily.minute = 25;
    daily.second = 0;
    DateComponents leapDay; // 29 February at midnight
    leapDay.month = 2;
    leapDay.day = 29;
    leapDay.hour = 0;
    leapDay.minute = 0;
    leapDay.second = 0;
    // No year has this day, so the search has to give up with no result instead of running on.
    DateComponents thirtiethOfFebruary;
    thirtiethOfFebruary.month = 2;
    thirtiethOfFebruary.day = 30;
    DateComponents sundayNoon;
    sundayNoon.weekday = 1;
    sundayNoon.hour = 12;
    sundayNoon.minute = 0;
    sundayNoon.second = 0;

    struct Case {
        const char* name;
        Date after;
        DateComponents matching;
        std::optional<Date> expected;
    };
    // Matches lie strictly after the start: from 18:25:00 the next is a day later, from 18:24:59
    // one second later. With all six fields set there is a single candidate, and once past it
    // yields nothing. The leap day asked for in 2021 is found three years on, in 2024. Across the
    // spring change 18:25 stays 18:25 on the wall clock, though only 22 hours 25 minutes after
    // 19:00 the day before.
    const Case cases[] = {
        { "same day, later", at(2020, 5, 17, 9, 0, 0), daily, at(2020, 5, 17, 18, 25, 0) },
        { "exactly at the moment is not after it", at(2020, 5, 17, 18, 25, 0), daily, at(2020, 5, 18, 18, 25, 0) },
        { "one second before", at(2020, 5, 17, 18, 24, 59), daily, at(2020, 5, 17, 18, 25, 0) },
        { "one moment ahead", at(2020, 5, 17, 9, 0, 0), wallClock(2020, 12, 31, 23, 57, 0), at(2020, 12, 31, 23, 57, 0) },
        { "one moment past", at(2020, 5, 17, 9, 0, 0), wallClock(2020, 5, 17, 8, 0, 0), std::nullopt },
        { "next leap day", at(2021, 1, 1, 0, 0, 0), leapDay, at(2024, 2, 29, 0, 0, 0) },
        { "never", at(2021, 1, 1, 0, 0, 0), thirtiethOfFebruary, std::nullopt },
        { "weekday", at(2020, 6, 1, 0, 0, 0), sundayNoon, at(2020, 6, 7, 12, 0, 0) },
        { "across spring forward", at(2020, 3, 7, 19, 0, 0), daily, at(2020, 3, 8, 18, 25, 0) },
    };
    for (const auto& test : cases) {
        auto next = newYork.nextDate(test.after, test.matching);
        // Compares optionals, so a missing date matches only an expected std::nullopt and nothing
        // is dereferenced.
        EXPECT_EQ(next, test.expected) << test.name;
    }
}
