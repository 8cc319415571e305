// ScreenUpdates: views whose own drawing changed while nothing else did,
// for the desktop host's frame loop.
//
// Work on the main run loop may change anything that shows, so the host
// draws the whole window after it. A quiet timer's block (see
// Timer::scheduledQuiet) changes nothing by itself; a view it changed says
// so here, and when nothing else ran the host draws that view's part of the
// window alone, over the last frame (a video view's new picture). Main
// thread only.
#pragma once

#include <memory>
#include <vector>

namespace kit {

class View;

class ScreenUpdates {
public:
    // The view's own drawing changed (its bounds hold all of it).
    static void contentsChanged(View&);
    // The views named since the last call that are still alive.
    static std::vector<std::shared_ptr<View>> take();
};

} // namespace kit
