// MatchPages: the match-detail web pages ("Stats" and "Line-ups") as real
// HTML, styled for the app's dark theme, for one match of the sample world.
//
// The figures and names are made up but stable: they follow from the match
// id, so a page looks the same on every load. Team names are escaped before
// they enter the page.
#pragma once

#include "kit/base/Json.h"

#include <string>

// A match as the match list gives it (team_A_name, team_B_name, fs_A, fs_B …);
// an empty object gives a page for unnamed teams.
std::string matchStatsPage(const std::string& matchId, const kit::Json& match);
std::string matchLineupsPage(const std::string& matchId, const kit::Json& match);
