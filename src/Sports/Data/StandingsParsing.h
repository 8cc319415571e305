// Standings parsing: the football service's standings, round-matches and
// rounds-menu replies turned into records.
//
// parseRankRounds gives a flat list of RoundItems in reply order: a group
// round becomes a heading item followed by one `groupItem` per group, and
// rounds of any template it does not draw are left out. Two-leg ties give
// every member as a Match; "total" is noted "Total score" with the status
// "total", "match1" and "match2" "Leg 1 of 2" and "Leg 2 of 2" (the records
// of one tie come in the JSON reader's key order). Match objects get the
// kick-off moved from UTC into the device zone, with its day and time in
// `date_utc` and `time_utc`; a kick-off that does not read is kept as sent.
//
// All reads are lenient: missing members give empty texts, 0 and empty
// lists, and a reply of the wrong shape gives an empty list. Never throws;
// any thread.
#pragma once

#include "Core/PlaylistItem.h"
#include "Sports/Data/MatchListParsing.h"
#include "Sports/Data/RankItem.h"
#include "Sports/Data/RoundItem.h"
#include "kit/base/Json.h"

#include <vector>

// The three reply parsers.
std::vector<RoundItem> parseRankRounds(const kit::Json& reply);
MatchList parseRoundMatches(const kit::Json& reply);
// Items of type "schedule" and priority 1; `key` is the round's matches URL.
std::vector<PlaylistItem> parseScheduleRounds(const kit::Json& reply);

// Their parts, each taking an object with a "data" array (or one element).
std::vector<RankItem> parseRankItems(const kit::Json& content);
RankItem parseRankItem(const kit::Json& row);
MatchList parseAggregateTies(const kit::Json& content);
MatchList parseMatchItems(const kit::Json& content);
std::shared_ptr<Match> parseMatchItem(const kit::Json& object);
