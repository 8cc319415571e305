// installVideoShell: connects the video player's detail cells and menus
// (VideoShell) to the app delegate's chooser and the rating helper.
#pragma once

void installVideoShell();
