// TimeZoneChoice: whether kick-off times show in UTC ("UTC-0") or in the
// device's zone. The slide show list sets it; the match slides read it.
// Process-wide, starts off (the device's zone). Main thread only.
#pragma once

namespace TimeZoneChoice {

bool isUseUTCTimeZone();
void setUseUTCTimeZone(bool useUTC);

} // namespace TimeZoneChoice
