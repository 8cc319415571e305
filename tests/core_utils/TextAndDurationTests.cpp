/*
 * Checks the helpers that turn text and numbers into other text: file names, random strings,
 * durations, video addresses and filled-in formats. They need no store, clock or device, so plain
 * tests without a fixture are enough. Most are tables of input and expected output, weighted
 * towards limits and unusable input, where the answer is a fixed text or no value and never an
 * error.
 */
#include "Core/Constant.h"
#include "Core/QelUtils.h"
#include "Core/Utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Letters become lower case, and spaces and colons become dashes, so "My Song: Live" ends up with
// two dashes in a row. Only runs of three are shortened: in "a----b" the first three become one
// and the fourth stays. A name made up of dropped characters comes out empty, so callers must be
// ready for that.
TEST(SanitizeFileName, KeepsOnlyPlainLettersDigitsAndDashes)
{
    const struct {
        const char* input;
        const char* expected;
    } rows[] = {
        { "My Song: Live", "my-song--live" },
        { "a - b", "a-b" }, // " - " → "---" → "-"
        { "Track.mp3", "trackmp3" }, // dots go, no extension is kept
        { "Crème brûlée", "crme-brle" },
        { "ÄÖÜ éè", "-" },
        { "日本語の歌", "" },
        { "../../etc/passwd", "etcpasswd" },
        { "Under_Score 2024", "under_score-2024" },
        { "a----b", "a--b" }, // one pass from left to right
        { "", "" },
    };
    for (const auto& row : rows)
        EXPECT_EQ(Utils::sanitizeFileName(row.input), row.expected) << row.input;
}

TEST(RandomString, HasTheCountFromTheAlphabet)
{
    // A count of zero or less gives an empty text, so a negative count never becomes a huge size.
    EXPECT_EQ(Utils::randomString(0), "");
    EXPECT_EQ(Utils::randomString(-3), "");
    const auto text = QelUtils::randomString(64);
    // The length is settled before the loop, which would pass on an empty text without checking
    // anything.
    ASSERT_EQ(text.size(), 64u);
    for (char c : text)
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << text;
    EXPECT_NE(Utils::randomString(5), Utils::randomString(5)); // one in 916 million to fail
}

// Hours appear from 3600 seconds on, so 7325 is 2 hours, 2 minutes and 5 seconds. They are not
// wrapped into days, and 360000 reads 100:00:00. Negative values give zero, including the smallest
// long long, whose sign cannot be flipped without overflow.
TEST(FormatDuration, MinutesBelowAnHourThenHours)
{
    const struct {
        long long seconds;
        const char* expected;
    } rows[] = {
        { 0, "00:00" },
        { 59, "00:59" },
        { 3599, "59:59" },
        { 3600, "01:00:00" },
        { 7325, "02:02:05" },
        { 360000, "100:00:00" },
        { -1, "00:00" },
        { std::numeric_limits<long long>::min(), "00:00" },
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Utils::formatDuration(row.seconds), row.expected) << row.seconds;
        // Both helpers are held to the same table, so a change to one has to be made in the other.
        EXPECT_EQ(QelUtils::formatTime(row.seconds), row.expected) << row.seconds;
    }
}

// The days form starts at 90000 seconds, which is 25 hours, and not at 86400. One second less
// still reads 24:59:59, while 90000 splits into 86400 + 3600, one day and one hour.
TEST(FormatCountdown, SwitchesToDaysAtTwentyFiveHours)
{
    const struct {
        long long seconds;
        const char* expected;
    } rows[] = {
        { 59, "00:59" },
        { 3600, "01:00:00" },
        { 86400, "24:00:00" },
        { 89999, "24:59:59" },
        { 90000, "1 days, 01:00:00" },
        { 2 * 86400 + 3 * 3600 + 4 * 60 + 5, "2 days, 03:04:05" },
        { -90000, "00:00" },
    };
    for (const auto& row : rows)
        EXPECT_EQ(Utils::formatCountdown(row.seconds), row.expected) << row.seconds;
}

// Milliseconds are cut and not rounded, so 0.0009 gives .000. The other fractions, such as .25 and
// .125, are exact in binary and leave no doubt about the last digit. NaN, the infinities and 1e300
// do not fit an integer, so they have to be caught before any conversion.
TEST(FormatTimeWithMilliseconds, CutsTowardZeroAndGivesZeroForBadInput)
{
    const struct {
        double seconds;
        const char* expected;
    } rows[] = {
        { 65.25, "01:05.250" },
        { 0, "00:00.000" },
        { 3600.5, "01:00:00.500" },
        { 0.0009, "00:00.000" },
        { 7325.125, "02:02:05.125" },
        { -0.0, "00:00.000" },
        { -1.5, "00:00.000" },
        { std::nan(""), "00:00.000" },
        { std::numeric_limits<double>::infinity(), "00:00.000" },
        { -std::numeric_limits<double>::infinity(), "00:00.000" },
        { 1e300, "00:00.000" },
    };
    for (const auto& row : rows)
        EXPECT_EQ(QelUtils::formatTimeWithMilliseconds(row.seconds), row.expected) << row.seconds;
}

// Missing parts are filled with 00, so "PT1H5S" becomes 01:00:05. Minutes are not carried over
// into hours, and "PT100M" stays 100:00. The leading "PT" may be absent.
TEST(DurationFromISO8601, ReadsHoursMinutesAndSeconds)
{
    const struct {
        const char* input;
        const char* expected;
    } rows[] = {
        { "PT4M13S", "04:13" },
        { "PT45S", "00:45" },
        { "PT3M", "03:00" },
        { "4M13S", "04:13" },
        { "PT100M", "100:00" },
        { "PT1H", "01:00:00" },
        { "PT1H5S", "01:00:05" },
        { "PT1H2M", "01:02:00" },
        { "PT1H2M3S", "01:02:03" },
        { "P0D", "00:00" },
        { "P1DT5M", "05:00" },
        { "P1DT2H3M", "" },
        { "", "00:00" },
        { "PTxM", "00:00" }, // a piece without digits counts 0
        { "PT99999999999999999999999S", "00:9999999999999" }, // cut short, never overflows
    };
    for (const auto& row : rows)
        EXPECT_EQ(QelUtils::durationFromISO8601(row.input), row.expected) << row.input;
}

// The query is read item by item, so v may come after other items, and the first of two wins. Its
// value is percent-decoded, which turns "x%20y" into "x y".
TEST(VideoIdFromURL, TakesTheFirstVQueryValue)
{
    EXPECT_EQ(Utils::videoIdFromURL("https://www.youtube.com/watch?v=abc&t=10"), "abc");
    EXPECT_EQ(Utils::videoIdFromURL("https://www.youtube.com/watch?t=10&v=x%20y&v=second"), "x y");
    EXPECT_EQ(Utils::videoIdFromURL("https://www.youtube.com/watch"), std::nullopt);
    EXPECT_EQ(Utils::videoIdFromURL("https://www.youtube.com/watch?t=10"), std::nullopt);
    EXPECT_EQ(Utils::videoIdFromURL("https://www.youtube.com/watch?v"), std::nullopt) << "an item without a value";
    EXPECT_EQ(Utils::videoIdFromURL("not a url"), std::nullopt);
}

// The marks are looked for within the whole address and not just at its end, so ".m3u8" still
// counts with a query behind it, and a googlevideo.com address counts without any file extension.
// Case matters: ".MOV" matches but ".mov" does not.
TEST(IsNativePlayableURL, MatchesMarksCaseSensitively)
{
    EXPECT_TRUE(Utils::isNativePlayableURL("https://cdn.example.com/clip.mp4"));
    EXPECT_TRUE(Utils::isNativePlayableURL("https://cdn.example.com/live/index.m3u8?token=1"));
    EXPECT_TRUE(Utils::isNativePlayableURL("https://cdn.example.com/IMG_1.MOV"));
    EXPECT_TRUE(Utils::isNativePlayableURL("https://r3---sn-abc.googlevideo.com/videoplayback?id=1"));
    EXPECT_FALSE(Utils::isNativePlayableURL("https://cdn.example.com/clip.MP4"));
    EXPECT_FALSE(Utils::isNativePlayableURL("https://cdn.example.com/clip.mov"));
    EXPECT_FALSE(Utils::isNativePlayableURL("https://www.youtube.com/watch?v=abc"));
}

// Each %@ takes the next value from left to right. In the last check the inserted "%@" is not
// filled again, otherwise the spare "x" would land in it. Spare values are ignored.
TEST(FillPlaceholders, PutsValuesInOrder)
{
    EXPECT_EQ(fillPlaceholders(videoAPIVideosFormat, { "id1", "KEY", videoAPIPartSnippet }),
        "https://www.googleapis.com/youtube/v3/videos?id=id1&key=KEY&part=snippet");
    EXPECT_EQ(fillPlaceholders("a=%@&b=%@", { "1" }), "a=1&b=") << "a missing value is empty";
    EXPECT_EQ(fillPlaceholders("a=%@", { "%@", "x" }), "a=%@") << "values are not formats";
}

} // namespace
