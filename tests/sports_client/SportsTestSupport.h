// Test helpers for the football client: a device zone east or west of UTC
// and the manual clock set to a wall-clock time in that zone.
#pragma once

#include "kit/base/Calendar.h"
#include "kit/base/Clock.h"
#include "kit/base/TimeZone.h"

#include <gtest/gtest.h>

namespace sports_testing {

inline kit::TimeZone useDeviceZone(int hoursFromGMT)
{
    auto zone = kit::TimeZone::fromSecondsFromGMT(hoursFromGMT * 3600);
    EXPECT_TRUE(zone.has_value());
    kit::TimeZone::setCurrent(zone);
    return *zone;
}

// Moves `clock` to the given wall-clock time in the device zone.
inline void setLocalTime(kit::ManualClock& clock, int year, int month, int day, int hour, int minute, int second)
{
    kit::DateComponents components;
    components.year = year;
    components.month = month;
    components.day = day;
    components.hour = hour;
    components.minute = minute;
    components.second = second;
    auto instant = kit::Calendar::current().date(components);
    ASSERT_TRUE(instant.has_value());
    clock.set(instant->secondsSince1970);
}

} // namespace sports_testing
