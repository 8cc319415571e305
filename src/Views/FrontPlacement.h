// bringToFrontUnderPresentedScreens: puts a window's overlay (the video
// player) in front of the screens and the bars, yet under any screen that
// was presented over it (a chooser or share sheet opened from the player),
// so placing the overlay again never hides what a finger must reach. An
// overlay nobody saw (parked off screen, hidden) has nothing presented over
// it: it comes out in front of every screen. An overlay sent behind the
// screens for a while (under a full-screen ad) keeps the list of screens
// that were over it and comes back under those alone.
#pragma once

#include <memory>
#include <vector>

namespace kit {
class View;
}

// The presented screens now over `view` in its superview: those after it,
// unless it is off its superview's bounds or hidden.
std::vector<std::weak_ptr<kit::View>> presentedScreensOver(const kit::View& view);
// Brings `view` to the front of its superview, then brings back over it the
// screens of `over` still there, in their order. Nothing when it has no superview.
void bringToFrontUnder(kit::View& view, const std::vector<std::weak_ptr<kit::View>>& over);
// bringToFrontUnder(view, presentedScreensOver(view)).
void bringToFrontUnderPresentedScreens(kit::View& view);
