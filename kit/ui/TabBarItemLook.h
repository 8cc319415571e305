// What the tab bar and the More list both show of a tab bar item, made in
// one place so the two look alike: the picture, the red badge pill, and a signature of
// everything drawn, so either rebuilds only when an item changed.
#pragma once

#include "kit/ui/Label.h"
#include "kit/ui/TabBarItem.h"

#include <memory>
#include <string>

namespace kit {

// The badge pill for `value`, sized to its text (never narrower than tall)
// at the origin; the caller places it.
std::shared_ptr<Label> makeTabBarBadge(const std::string& value);

// The item's picture as the bar and the list draw it: a template in their
// tint, as the platform does, unless the picture asks to keep its colours.
ImagePtr tabBarPicture(const ImagePtr& image);

// Changes whenever the title, badge, state or pictures of the item change.
std::string tabBarItemSignature(const TabBarItem& item);

} // namespace kit
