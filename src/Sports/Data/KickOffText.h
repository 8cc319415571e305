// splitKickOff: copies the day and the time of a match's local kick-off text
// into `date_utc` and `time_utc`.
//
// `start_play` ("yyyy-MM-dd HH:mm:ss", already in the device zone) is split
// at every blank: the first part is the day, the last the time. A text
// without a blank (the service's "TBD") goes whole into both, so a screen
// shows it rather than nothing.
#pragma once

#include "Core/Match.h"

void splitKickOff(Match& match);
