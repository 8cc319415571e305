// HomeHandOver: what the video browsing screens and cells need of the app
// shell alone: the feed's ad tile, the side menu, a match's screen and the
// banner's place above the tab bar.
//
// Everything else they reach directly: the video players through the
// shell operations, the add-to-playlists chooser through the video
// library's shell, the audio players and the current channel through the
// audio library's shell and the shared audio player.
//
// The app implements Services and installs it at launch (held weakly);
// tests install fakes. While none is installed a call does nothing and a
// match screen is none. Main thread only.
#pragma once

#include "Core/Match.h"
#include "Core/PlaylistItem.h"
#include "Core/RadioItem.h"

#include <memory>
#include <vector>

namespace kit {
class CollectionViewCell;
class ViewController;
}

class HomeHandOver {
public:
    // The nib of the feed's ad tile; the app registers it.
    static constexpr const char* nativeAdNibName = "NativeAdCollectionViewCell";

    class Services {
    public:
        virtual ~Services() = default;
        // The feed's ad tile: sizes its banner from the section's note and
        // loads a request while it has none.
        virtual void configureNativeAd(kit::CollectionViewCell& cell, const PlaylistItem& section) = 0;
        // The side menu, opened over a screen.
        virtual void showSideMenu(kit::ViewController& screen) = 0;
        // A match's screen: the match detail, or the score guess (the
        // football screens build on this library and cannot be named here).
        virtual std::shared_ptr<kit::ViewController> makeMatchScreen(const std::shared_ptr<Match>& match, bool detail) = 0;
        // The window banner goes back above the tab bar.
        virtual void placeBannerAboveTabBar() = 0;
    };
    static void install(std::weak_ptr<Services> services);
    // Back to none installed (tests).
    static void resetServices();
    static std::shared_ptr<Services> installed();

    static void configureNativeAd(kit::CollectionViewCell& cell, const PlaylistItem& section);
    static std::shared_ptr<kit::ViewController> makeMatchScreen(const std::shared_ptr<Match>& match, bool detail);
    static void placeBannerAboveTabBar();
    // A pan from the screen's left edge opens the side menu.
    static void attachSideMenuSwipe(kit::ViewController& screen);
    // Plays `item`, the `index`th of `list`, in the mini player, or in the
    // audio player while there is no mini player yet. True for the mini player.
    static bool playSound(const RadioItem& item, const std::vector<RadioItem>& list, int index);
};
