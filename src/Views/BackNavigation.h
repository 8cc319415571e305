// The back action of the bars when no delegate takes it: the navigation
// controller of the screen the user sees pops its top screen, animated.
// Nothing happens when that screen is not in a navigation controller.
#pragma once

void popTopScreen();
