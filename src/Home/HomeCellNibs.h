// registerHomeCellNibs: registers the nibs of the video, carousel and
// channel cells of the video browsing screens (a test's stand-ins are left
// alone). The app calls it at start-up; screens and tests may call it again.
#pragma once

void registerHomeCellNibs();
