// Match-list parsing: the "list" array of the football service's match-list
// replies turned into Match records.
//
// parseMatchList keeps every match; parseFixtureList keeps only those whose
// "status" is exactly "Fixture" and leaves dateUTC, timeUTC and tvChannel
// absent. Only JSON strings count: a member that is a number, null, array or
// object leaves its field absent (team_B_id, which cannot be absent, stays
// empty); a missing member keeps the field's starting value. After parsing,
// date_utc and time_utc hold the kick-off's local day and time; the list
// parser keeps the service's UTC texts in dateUTC and timeUTC. Input order
// is kept; elements that are not objects are skipped. Never throws.
//
// Matches are shared by reference: every screen holding one sees a change
// made through another.
#pragma once

#include "Core/Match.h"
#include "kit/base/Json.h"

#include <memory>
#include <vector>

using MatchList = std::vector<std::shared_ptr<Match>>;

MatchList parseMatchList(const kit::Json& list);
MatchList parseFixtureList(const kit::Json& list);
