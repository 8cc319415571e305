/*
 * Keeps the choice in one in-memory bool, so it is false at launch.
 */
#include "VideoEditor/TimeZoneChoice.h"

namespace TimeZoneChoice {

namespace {
bool useUTC = false;
}

bool isUseUTCTimeZone() { return useUTC; }
void setUseUTCTimeZone(bool value) { useUTC = value; }

} // namespace TimeZoneChoice
