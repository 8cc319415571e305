// What the tab bar and the More list both show of a tab bar item, made in
// one place so the two look alike: the red badge pill, and a signature of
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

// Changes whenever the title, badge, state or pictures of the item change.
std::string tabBarItemSignature(const TabBarItem& item);

} // namespace kit
