// The nibs of the football rows, tiles and strips: "MatchViewCell",
// "MatchLiveViewCell", "ScoreHeaderCellView", "HotMatchViewCell",
// "MatchLiveCell", "LiveViewCell", "ScheduleCollectionViewCell",
// "HomeScheduleCollectionViewCell" and "ScheduleViewCell".
//
// The app calls this once at start-up and tests in their set-up; screens
// then register the nibs with their tables under their reuse identifiers.
// The day header and the strips also call it before their first load.
// A name already registered (a test's stand-in) is left alone.
#pragma once

void registerSportsRowNibs();
