// NavigationItem: what a controller shows in the navigation bar while it is
// on top of a navigation stack.
#pragma once

#include "kit/ui/BarButtonItem.h"

#include <memory>
#include <string>
#include <vector>

namespace kit {

struct NavigationItem {
    std::string title;
    std::string prompt;
    std::shared_ptr<View> titleView;
    std::vector<std::shared_ptr<BarButtonItem>> leftBarButtonItems;
    std::vector<std::shared_ptr<BarButtonItem>> rightBarButtonItems;
    std::shared_ptr<BarButtonItem> backBarButtonItem;
    bool hidesBackButton = false;

    void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item) { leftBarButtonItems = item ? std::vector { item } : std::vector<std::shared_ptr<BarButtonItem>> {}; }
    void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item) { rightBarButtonItems = item ? std::vector { item } : std::vector<std::shared_ptr<BarButtonItem>> {}; }
};

} // namespace kit
