// MatchListObject: a list of matches as the object of a notification.
//
// Notification objects are JSON (they cross threads by value), so the
// chooser posts "AddMatchesItemNotify" with the ticked matches written out
// field by field under the record's own names, and the slide show list
// reads them back. Anything that is not an array of match objects reads as
// nothing.
#pragma once

#include "Core/Match.h"

#include "kit/base/Json.h"

#include <optional>
#include <vector>

namespace MatchListObject {

kit::Json toJson(const std::vector<Match>& matches);
std::optional<std::vector<Match>> fromJson(const kit::Json& object);

} // namespace MatchListObject
