// installHomeHandOvers: connects the video browsing screens and cells
// (HomeHandOver) to the app delegate's players, chooser and audio bar.
#pragma once

void installHomeHandOvers();
