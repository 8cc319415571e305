// The nibs of the match rows and tiles: "MatchViewCell", "MatchLiveViewCell",
// "ScoreHeaderCellView", "HotMatchViewCell", "MatchLiveCell" and
// "LiveViewCell". A name already registered (a test's stand-in) is left
// alone. Part of registerSportsRowNibs(); the day header calls it itself.
#pragma once

void registerMatchRowNibs();
