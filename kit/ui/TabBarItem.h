// TabBarItem: a controller's entry in a tab bar (title, image, selected
// image, badge).
#pragma once

#include "kit/image/Image.h"

#include <optional>
#include <string>

namespace kit {

struct TabBarItem {
    std::string title;
    ImagePtr image;
    ImagePtr selectedImage;
    // nullopt hides the badge.
    std::optional<std::string> badgeValue;
    int tag = 0;
    bool enabled = true;
};

} // namespace kit
