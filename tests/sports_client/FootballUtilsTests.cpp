#include "Sports/Data/FootballUtils.h"

#include "SportsTestSupport.h"
#include "kit/base/Locale.h"
#include "kit/testing/TestEnvironment.h"

using sports_testing::setLocalTime;
using sports_testing::useDeviceZone;

class FootballUtilsTest : public kit::testing::AppTest { };

TEST_F(FootballUtilsTest, DayTitleLabelsYesterdayTodayAndTomorrowOnly)
{
    useDeviceZone(7);
    setLocalTime(*clock, 2024, 6, 1, 10, 0, 0);
    struct Case {
        const char* day;
        const char* title;
    } cases[] = {
        { "2024-06-01", "Today, Sat Jun 1" },
        { "2024-05-31", "Yesterday, Fri May 31" },
        { "2024-06-02", "Tomorrow, Sun Jun 2" },
        { "2024-06-03", "Mon, Jun 3" },
        { "2024-05-30", "Thu, May 30" },
        { "2025-06-01", "Sun, Jun 1" },
        { "", "" },
        { "June 1", "June 1" },
        { "2024-02-30", "2024-02-30" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(FootballUtils::dayTitle(c.day), c.title) << c.day;
}

TEST_F(FootballUtilsTest, DayTitleFollowsTheDeviceMidnightAndLanguage)
{
    // 2024-05-31 20:00 UTC is already 1 June, 03:00, at UTC+7.
    useDeviceZone(7);
    clock->set(1717185600);
    EXPECT_EQ(FootballUtils::dayTitle("2024-06-01"), "Today, Sat Jun 1");
    EXPECT_EQ(FootballUtils::dayTitle("2024-05-31"), "Yesterday, Fri May 31");

    useDeviceZone(-5);
    EXPECT_EQ(FootballUtils::dayTitle("2024-05-31"), "Today, Fri May 31");

    // Names follow the device language; the label stays English.
    kit::Locale::setCurrent(kit::Locale("fr_FR"));
    EXPECT_EQ(FootballUtils::dayTitle("2024-05-31"), "Today, ven. mai 31");
    EXPECT_EQ(FootballUtils::dayTitle("2024-06-02"), "dim., juin 2");
}

TEST_F(FootballUtilsTest, ShortTimeKeepsHoursAndMinutes)
{
    struct Case {
        const char* text;
        const char* shortTime;
    } cases[] = {
        { "19:45:00", "19:45" }, { "19:45", "19:45" }, { "TBD", "TBD" }, { "", "" }, { "1:2:3:4", "1:2" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(FootballUtils::shortTime(c.text), c.shortTime) << c.text;
}

TEST_F(FootballUtilsTest, ZoneConversions)
{
    struct Case {
        int deviceHours;
        const char* text;
        const char* format; // toUTC only; null: toLocalTime
        const char* result;
    } cases[] = {
        { 2, "2024-06-01 23:30:00", nullptr, "2024-06-02 01:30:00" },
        { -5, "2024-06-01 03:00:00", nullptr, "2024-05-31 22:00:00" },
        { 2, "not a date", nullptr, "not a date" },
        // No zone field: the wall-clock time of the same instant in UTC.
        { 7, "2024-06-01 03:00", "yyyy-MM-dd HH:mm", "2024-05-31 20:00" },
        { 7, "2024-06-0108:15:30", "yyyy-MM-ddhh:mm:ss", "2024-06-0101:15:30" },
        // 14:00 UTC is written on the 12-hour clock.
        { -2, "2024-06-0112:00:00", "yyyy-MM-ddHH:mm:ss", "2024-06-0114:00:00" },
        { -2, "2024-06-0112:00:00", "yyyy-MM-ddhh:mm:ss", "2024-06-0102:00:00" },
        { 7, "garbage", "yyyy-MM-dd", "garbage" },
    };
    for (const auto& c : cases) {
        useDeviceZone(c.deviceHours);
        auto result = c.format ? FootballUtils::toUTC(c.text, c.format) : FootballUtils::toLocalTime(c.text);
        EXPECT_EQ(result, c.result) << c.text << " at UTC" << c.deviceHours;
    }
}

TEST_F(FootballUtilsTest, LocalizeMatchTimeMovesKickOffIntoTheDeviceZone)
{
    setLocalTime(*clock, 2020, 6, 1, 8, 30, 0);
    struct Case {
        int deviceHours;
        std::optional<std::string> day, time;
        std::optional<std::string> localDay, localTime;
    } cases[] = {
        { 7, "2024-06-01", "19:45:00", "2024-06-02", "02:45:00" },
        { -5, "", "", "2016-12-31", "19:00:00" },
        { 0, "2024-06-01", "12:00:00", "2024-06-01", "12:00:00" },
        // Unreadable: the current instant (08:30 UTC) in the device zone.
        { 2, "2024-13-01", "19:45:00", "2020-06-01", "10:30:00" },
        // Nothing to move without both fields.
        { 7, std::nullopt, "19:45:00", std::nullopt, "19:45:00" },
        { 7, "2024-06-01", std::nullopt, "2024-06-01", std::nullopt },
    };
    for (const auto& c : cases) {
        useDeviceZone(c.deviceHours);
        Match match;
        match.date_utc = c.day;
        match.time_utc = c.time;
        FootballUtils::localizeMatchTime(match);
        EXPECT_EQ(match.date_utc, c.localDay) << c.day.value_or("-") << " " << c.time.value_or("-");
        EXPECT_EQ(match.time_utc, c.localTime) << c.day.value_or("-") << " " << c.time.value_or("-");
    }
}

TEST_F(FootballUtilsTest, DateValueReadsLocalTimeElseNow)
{
    useDeviceZone(7);
    EXPECT_EQ(FootballUtils::dateValue("2024-06-01 07:00:00").secondsSince1970, 1717200000);
    EXPECT_EQ(FootballUtils::dateValue("tomorrow").secondsSince1970, clock->now());
}

TEST_F(FootballUtilsTest, JsonDictionaryGivesObjectsOnly)
{
    EXPECT_EQ(FootballUtils::jsonDictionary(R"({"total":"16","n":2})"), kit::Json({ { "total", "16" }, { "n", 2 } }));
    for (const char* text : { "[1,2]", "12", "\"text\"", "not json", R"({"total":"1"6"})", "" })
        EXPECT_EQ(FootballUtils::jsonDictionary(text), std::nullopt) << text;
}

// The kick-off readers and writers are kept between calls: each call still
// reads and writes in the device zone and language of the moment, whatever
// the calls before it used (the table runs twice, so every row follows
// another zone and language).
TEST_F(FootballUtilsTest, KickOffsFollowTheDeviceZoneAndLanguageOfEachCall)
{
    clock->set(1700000000);
    struct Row {
        const char* locale;
        const char* zone;
        const char* utc;
        const char* local;
        double instant; // 0: unreadable, read as now
    } rows[] = {
        { "en_US", "Europe/London", "2024-06-01 23:30:00", "2024-06-02 00:30:00", 1717284600 },
        { "en_US", "Europe/London", "2024-01-15 23:30:00", "2024-01-15 23:30:00", 1705361400 },
        // Half an hour after the clocks went forward.
        { "en_US", "America/New_York", "2024-03-10 07:30:00", "2024-03-10 03:30:00", 1710055800 },
        // The device language's own digits.
        { "bn_BD", "Asia/Dhaka", "2024-06-01 23:30:00", "২০২৪-০৬-০২ ০৫:৩০:০০", 1717284600 },
        { "ar_EG", "Asia/Riyadh", "2024-06-01 23:30:00", "٢٠٢٤-٠٦-٠٢ ٠٢:٣٠:٠٠", 1717284600 },
        { "fr_FR", "UTC", "2024-06-01 23:30:00", "2024-06-01 23:30:00", 1717284600 },
        // The service's text is Gregorian whatever the device's calendar; the
        // device's text is in its own.
        { "th_TH", "Asia/Bangkok", "2024-06-01 23:30:00", "2567-06-02 06:30:00", 1717284600 },
        { "fa_IR", "Asia/Dubai", "2024-06-01 23:30:00", "۱۴۰۳-۰۳-۱۳ ۰۳:۳۰:۰۰", 1717284600 },
        { "bn_BD", "Asia/Dhaka", "TBD", "TBD", 0 },
    };
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.locale) + " " + row.zone + " " + row.utc);
            kit::Locale::setCurrent(kit::Locale(row.locale));
            kit::TimeZone::setCurrent(kit::TimeZone::named(row.zone));
            EXPECT_EQ(FootballUtils::toLocalTime(row.utc), row.local);
            EXPECT_EQ(FootballUtils::dateValue(row.local).secondsSince1970, row.instant ? row.instant : clock->now());
            if (!row.instant)
                continue;
            const std::string local = row.local;
            const size_t blank = local.find(' ');
            Match match;
            match.date_utc = std::string(row.utc).substr(0, 10);
            match.time_utc = std::string(row.utc).substr(11);
            FootballUtils::localizeMatchTime(match);
            EXPECT_EQ(match.date_utc, local.substr(0, blank));
            EXPECT_EQ(match.time_utc, local.substr(blank + 1));
            // And back, as the match list's request writes its start.
            EXPECT_EQ(FootballUtils::toUTC(row.local, "yyyy-MM-dd HH:mm:ss"), row.utc);
        }
    }
}
