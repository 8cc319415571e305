// TabMenuButton: the side-menu button on each tab's first screen.
//
// The tab screens lay out a header but leave their menu button's action to
// the app's layout. The app puts one button (identifier "btnMenu", a glyph
// in the bar colour) at the top-left corner of a tab's first screen, just
// below the status bar, inside the screen's title bar when that bar folds
// away (so it folds and fades with it), else in front of the screen; a tap
// opens the side menu over the tab bar controller. The screen's own buttons under it (a back
// button or a menu glyph of its own) are hidden so they do not show through. A screen pushed on top covers it and
// shows its own back button there. Main thread only.
#pragma once

#include "kit/ui/NavigationController.h"

namespace TabMenuButton {

inline constexpr const char* identifier = "btnMenu";

// Adds the button to the navigation controller's first screen once its view
// is loaded (again after the view was rebuilt); keeps it above the header.
void place(kit::NavigationController&);

} // namespace TabMenuButton
