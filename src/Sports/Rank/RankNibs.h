// The nibs of the league tables' rows and views: "RankViewCell",
// "MatchRankViewCell", "RankHeaderView", "LeagueViewCell", "TeamViewCell"
// and "PlayerCollectionViewCell", registered with kit's nib registry.
//
// The screen registers them before its first load and the header view
// before it fills itself; calling this again changes nothing. A name
// already registered (a test's stand-in) is left alone.
#pragma once

void registerRankNibs();
