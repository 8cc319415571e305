// AdSize: the ad network's banner sizes, in points.
//
// The fixed sizes are the network's standard ones; smart-banner portrait has
// no fixed size: it spans the screen's width and takes the height the
// network gives for the screen (32, 50 or 90 points). named() reads the
// network's own constant names, which configuration items carry.
#pragma once

#include "kit/ui/Geometry.h"

#include <optional>
#include <string_view>

namespace kit {

struct AdSize {
    Size size;
    bool smartPortrait = false;

    static AdSize banner() { return { { 320, 50 }, false }; }
    static AdSize largeBanner() { return { { 320, 100 }, false }; }
    static AdSize fullBanner() { return { { 468, 60 }, false }; }
    static AdSize mediumRectangle() { return { { 300, 250 }, false }; }
    static AdSize smartBannerPortrait() { return { { 0, 0 }, true }; }

    // The size on the current screen.
    Size resolved() const;
    // "kGADAdSizeBanner", "kGADAdSizeLargeBanner", "kGADAdSizeFullBanner",
    // "kGADAdSizeMediumRectangle", "kGADAdSizeSmartBannerPortrait"; nullopt otherwise.
    static std::optional<AdSize> named(std::string_view name);

    bool operator==(const AdSize&) const = default;
};

} // namespace kit
