/*
 * Turns an ad size into points for the current screen, and a configuration name into one of the
 * preset sizes.
 */
#include "kit/services/AdSize.h"

#include "kit/ui/Screen.h"

namespace kit {

Size AdSize::resolved() const
{
    if (!smartPortrait)
        return size;
    auto screen = Screen::main().bounds().size;
    // Both limits are inclusive: a height of 400 gives 32, 720 gives 50 and 721 gives 90.
    double height = screen.height <= 400 ? 32 : screen.height <= 720 ? 50 : 90;
    return { screen.width, height };
}

std::optional<AdSize> AdSize::named(std::string_view name)
{
    if (name == "kGADAdSizeBanner")
        return banner();
    if (name == "kGADAdSizeLargeBanner")
        return largeBanner();
    if (name == "kGADAdSizeFullBanner")
        return fullBanner();
    if (name == "kGADAdSizeMediumRectangle")
        return mediumRectangle();
    if (name == "kGADAdSizeSmartBannerPortrait")
        return smartBannerPortrait();
    return std::nullopt;
}

} // namespace kit
