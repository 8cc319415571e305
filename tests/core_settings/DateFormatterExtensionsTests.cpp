/*
 * Checks that convertDateString reads a date by one pattern and writes it by another, in the
 * locale of the formatter it is given.
 */
#include "Core/DateFormatterExtensions.h"

#include <gtest/gtest.h>

namespace {

TEST(DateFormatterExtensions, ReformatsInTheFormattersLocaleAndKeepsTheTargetPattern)
{
    kit::DateFormatter formatter;
    formatter.setLocale(kit::Locale("en_US"));
    formatter.setTimeZone(kit::TimeZone::named("Asia/Tokyo").value());
    EXPECT_EQ(convertDateString(formatter, "2020-05-17", "yyyy-MM-dd", "EEE MMM d"), "Sun May 17");
    // The formatter keeps the target pattern after the call, so code sharing it must set its own
    // pattern again.
    EXPECT_EQ(formatter.dateFormat(), "EEE MMM d");

    formatter.setLocale(kit::Locale("fr_FR"));
    EXPECT_EQ(convertDateString(formatter, "2020-05-17", "yyyy-MM-dd", "d MMMM"), "17 mai");

    // Unreadable input stays as it came.
    for (auto text : { "", "17/05/2020", "2020-02-30" })
        EXPECT_EQ(convertDateString(formatter, text, "yyyy-MM-dd", "EEE MMM d"), text);
}

} // namespace
