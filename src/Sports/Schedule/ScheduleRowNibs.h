// The nibs of the fixture rows and strips: "ScheduleCollectionViewCell",
// "HomeScheduleCollectionViewCell" and "ScheduleViewCell". A name already
// registered (a test's stand-in) is left alone. Part of
// registerSportsRowNibs(); the strips call it themselves.
#pragma once

void registerScheduleRowNibs();
