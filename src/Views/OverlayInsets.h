// keepClearOfWindowOverlays: gives a list a bottom inset as tall as the part
// of it that the window banner and the audio mini player cover, so its last
// row scrolls into view above them; none while they are hidden or behind
// the list's screen.
//
// Screens call it when they lay out and when they appear; the shell lays the
// screen in front out again whenever an overlay moves, shows or hides.
// Main thread only.
#pragma once

namespace kit {
class ScrollView;
}

void keepClearOfWindowOverlays(kit::ScrollView& list);
