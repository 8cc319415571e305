/*
 * Pins down the arithmetic of rational media times, the special values that are not ordinary
 * numbers, and the edges of time ranges. Expected values are mostly built as exact fractions, so a
 * slip of one tick fails the test instead of vanishing in floating-point tolerance.
 */
#include "kit/media/TimeRange.h"

#include <gtest/gtest.h>

#include <cmath>

using kit::MediaTime;
using kit::TimeRange;

TEST(MediaTime, ArithmeticKeepsExactness)
{
    struct Case {
        MediaTime a, b, sum, difference;
    };
    // Mixed scales must meet without loss: 1/3 is 200/600, so adding 1/600 gives 201/600. The
    // second row also takes a difference below zero.
    const Case cases[] = {
        {MediaTime(1, 1), MediaTime(300, 600), MediaTime(900, 600), MediaTime(300, 600)},
        {MediaTime(12345, 10000), MediaTime(35000, 10000), MediaTime(47345, 10000), MediaTime(-22655, 10000)},
        {MediaTime(1, 3), MediaTime(1, 600), MediaTime(201, 600), MediaTime(199, 600)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a + c.b, c.sum) << c.a.description();
        EXPECT_EQ(c.a - c.b, c.difference) << c.a.description();
    }
    EXPECT_EQ(MediaTime(600, 600), MediaTime(1, 1));
    EXPECT_LT(MediaTime(599, 600), MediaTime(1, 1));
    EXPECT_DOUBLE_EQ(MediaTime(22655, 10000).seconds(), 2.2655);
    // 1.23456 s is 12345.6 ticks, so this expects rounding to the nearest tick, not truncation.
    EXPECT_EQ(MediaTime::fromSeconds(1.23456, 10000), MediaTime(12346, 10000));
    EXPECT_EQ(MediaTime(1, 3).convertScale(600).value(), 200);
}

TEST(MediaTime, InvalidAndIndefiniteAreTheirOwnValues)
{
    EXPECT_FALSE(MediaTime().isValid());
    EXPECT_FALSE(MediaTime(5, 0).isValid());
    EXPECT_TRUE(std::isnan(MediaTime::invalid().seconds()));
    EXPECT_TRUE(std::isnan(MediaTime::indefinite().seconds()));
    // Indefinite counts as valid though it is not numeric, so isValid() alone does not promise a
    // usable seconds().
    EXPECT_TRUE(MediaTime::indefinite().isValid());
    EXPECT_FALSE(MediaTime::indefinite().isNumeric());
    EXPECT_TRUE((MediaTime(1, 1) + MediaTime::indefinite()).isIndefinite());
    EXPECT_FALSE((MediaTime(1, 1) + MediaTime::invalid()).isValid());
    EXPECT_LT(MediaTime(1000000, 1), MediaTime::positiveInfinity());
    EXPECT_LT(MediaTime::positiveInfinity(), MediaTime::indefinite());
}

TEST(TimeRange, EndsAndIntersections)
{
    TimeRange range(MediaTime(12346, 10000), MediaTime(22654, 10000));
    // 12346 + 22654 = 35000 ticks of 1/10000, or 3.5 s; the end itself lies outside the range.
    EXPECT_EQ(range.end(), MediaTime(35, 10));
    EXPECT_TRUE(range.contains(MediaTime(2, 1)));
    EXPECT_FALSE(range.contains(MediaTime(35, 10)));
    TimeRange whole(MediaTime::zero(), MediaTime(3, 1));
    EXPECT_EQ(range.intersection(whole), TimeRange::fromStartEnd(MediaTime(12346, 10000), MediaTime(3, 1)));
    // This range starts at 5 s, after the other has ended at 3 s, so nothing is shared.
    EXPECT_TRUE(TimeRange(MediaTime(5, 1), MediaTime(1, 1)).intersection(whole).isEmpty());
    EXPECT_FALSE(TimeRange(MediaTime::invalid(), MediaTime(1, 1)).isValid());
}
