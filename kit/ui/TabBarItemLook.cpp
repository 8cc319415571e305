/*
 * Makes the badge label and the picture for a tab bar item, and a string that callers can compare
 * with an earlier one to see whether the item must be drawn again.
 */
#include "kit/ui/TabBarItemLook.h"

#include <algorithm>
#include <cstdint>

namespace kit {

namespace {
constexpr double badgeHeight = 18;
}

std::shared_ptr<Label> makeTabBarBadge(const std::string& value)
{
    auto badge = std::make_shared<Label>();
    badge->setText(value);
    badge->setFont(Font::system(13));
    badge->setTextColor(Color::white());
    badge->setTextAlignment(TextAlignment::Center);
    badge->setBackgroundColor(Color::rgba(1, 0.23, 0.19));
    // Five points of padding on each side: text 5 wide gives 15, raised to 18 so the pill is a
    // circle, and text 20 wide gives 30.
    double width = std::max(badgeHeight, badge->sizeThatFits({}).width + 10);
    badge->setFrame({ 0, 0, width, badgeHeight });
    badge->layer().cornerRadius = badgeHeight / 2;
    badge->setClipsToBounds(true);
    return badge;
}

ImagePtr tabBarPicture(const ImagePtr& image)
{
    if (!image || image->renderingMode() != Image::RenderingMode::Automatic)
        return image;
    return ImagePtr(image->withRenderingMode(Image::RenderingMode::AlwaysTemplate));
}

std::string tabBarItemSignature(const TabBarItem& item)
{
    // Pictures count by address, so an equal picture in a new object also changes the string.
    return item.title + "#" + item.badgeValue.value_or("-") + "#" + std::to_string(item.enabled)
        + std::to_string(reinterpret_cast<uintptr_t>(item.image.get())) + "#"
        + std::to_string(reinterpret_cast<uintptr_t>(item.selectedImage.get()));
}

} // namespace kit
