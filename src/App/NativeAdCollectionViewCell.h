// NativeAdCollectionViewCell: a banner ad inside a list (the home feed's and
// the playlists' ad sections).
//
// The cell is the root of the nib "NativeAdCollectionViewCell" and makes its
// full-banner (468 by 60) banner once, when the nib wakes, sending one
// request; without a top screen it stays without a banner and every later
// step does nothing. Callers size the banner from the section's item with
// setAdSize() and load another request while isLoadedAd is false. A reused
// cell keeps its banner and its ad; only its size follows the new section.
// A failed load hides the banner and leaves isLoadedAd as it was.
// Main thread only.
#pragma once

#include "App/AdViewDelegates.h"
#include "Core/PlaylistItem.h"
#include "kit/services/AdSize.h"
#include "kit/services/BannerView.h"
#include "kit/ui/CollectionViewCell.h"

#include <memory>
#include <optional>
#include <string_view>

namespace kit {
class ViewController;
}

class NativeAdCollectionViewCell : public kit::CollectionViewCell, public kit::BannerViewDelegate {
public:
    static constexpr const char* nibName = "NativeAdCollectionViewCell";

    NativeAdCollectionViewCell();

    // The builder of the nib; registered at the first cell made this way
    // and by registerNib() for the screens that register it.
    static std::shared_ptr<kit::View> loadNib(kit::Responder* owner);
    static void registerNib();

    // Makes the banner for the top screen and loads one request.
    void awakeFromNib();
    // A full banner with unit `admob.bannerID`, at the cell's origin.
    void createBanner(const std::shared_ptr<kit::ViewController>& rootViewController);
    // Sizes the banner from the item's note (the ad network's size names:
    // full banner, smart banner portrait, large banner, banner); any other
    // note, or none, leaves the size as it is.
    void setAdSize(const PlaylistItem& item);
    // The size a note names, when it is one of the four a list may use.
    static std::optional<kit::AdSize> adSizeForNote(std::string_view note);

    std::shared_ptr<kit::BannerView> bannerView;
    bool isLoadedAd = false;
    std::weak_ptr<NativeAdViewDelegate> delegate;

    void adViewDidReceiveAd(kit::BannerView&) override;
    void adViewDidFailToReceiveAd(kit::BannerView&, const kit::AdError&) override;
    void adViewWillPresentScreen(kit::BannerView&) override;
    void adViewWillDismissScreen(kit::BannerView&) override;
    void adViewDidDismissScreen(kit::BannerView&) override;
    void adViewWillLeaveApplication(kit::BannerView&) override;
};
