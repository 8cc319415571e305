// AppHomeHandOver: the app's side of the home screens' hand-over: the
// feed's ad tile, the side menu, a match's screen and the banner above the
// tab bar. install() puts the process's one instance in HomeHandOver.
#pragma once

#include "Home/HomeHandOver.h"

class AppHomeHandOver final : public HomeHandOver::Services {
public:
    static void install();

    void configureNativeAd(kit::CollectionViewCell& cell, const PlaylistItem& section) override;
    void showSideMenu(kit::ViewController& screen) override;
    std::shared_ptr<kit::ViewController> makeMatchScreen(const std::shared_ptr<Match>& match, bool detail) override;
    void placeBannerAboveTabBar() override;
};
