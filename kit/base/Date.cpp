/*
 * Measures against the wall clock, so intervals jump when the system date changes.
 */
#include "kit/base/Date.h"

#include "kit/base/Clock.h"

namespace kit {

Date Date::now() { return Date { clock().now() }; }

double Date::timeIntervalSinceNow() const { return secondsSince1970 - clock().now(); }

} // namespace kit
