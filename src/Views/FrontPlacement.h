// bringToFrontUnderPresentedScreens: puts a window's overlay (the video
// player) in front of the screens and the bars, yet under any screen that
// was presented over it (a chooser or share sheet opened from the player),
// so placing the overlay again never hides what a finger must reach.
#pragma once

namespace kit {
class View;
}

// Brings `view` to the front of its superview, then brings back over it the
// presented screens that were over it before. Nothing when it has no superview.
void bringToFrontUnderPresentedScreens(kit::View& view);
