// MenuItemReceiver: what a screen opened from a menu implements to receive
// the tapped configuration item.
//
// The side menu makes its targets by storyboard identifier or nib name and
// cannot name their classes (most live in libraries built on top of the
// shell), so it hands over the item and the back-button flag through this
// interface. A screen that does not implement it is shown as made.
#pragma once

#include "Core/PlaylistItem.h"

class MenuItemReceiver {
public:
    virtual ~MenuItemReceiver() = default;
    // `item` is the tapped row. `showBack` true asks the header for a back
    // button; false asks nothing, and the screen keeps its own choice.
    virtual void receiveMenuItem(const PlaylistItem& item, bool showBack) = 0;
};
