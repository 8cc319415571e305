// BarButtonItem: a button in a navigation bar or toolbar (title, image or a
// custom view) with an action.
#pragma once

#include "kit/image/Image.h"
#include "kit/ui/Color.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kit {

class View;

class BarButtonItem {
public:
    enum class SystemItem { None, Done, Cancel, Edit, Save, Add, Action, Close, FlexibleSpace, FixedSpace };
    BarButtonItem() = default;
    BarButtonItem(std::string title, std::function<void()> action)
        : title(std::move(title))
        , action(std::move(action))
    {
    }

    std::string title;
    ImagePtr image;
    SystemItem systemItem = SystemItem::None;
    std::shared_ptr<View> customView;
    std::optional<Color> tintColor;
    bool enabled = true;
    int tag = 0;
    double width = 0;
    std::function<void()> action;

    // What a tap on the item does.
    void trigger() const
    {
        if (enabled && action)
            action();
    }
};

} // namespace kit
