// registerNewsScreens: makes the football news screens and cells available
// by name: the scene "NewsViewController" of "Main" (SportNewsViewController),
// the nib "NewsDetailViewController" and the nibs of the four news cells.
// The app's screen registration calls it; tests call it in their set-up.
#pragma once

void registerNewsScreens();
