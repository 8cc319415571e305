// MatchDetailHandOver: what the match detail screen hands to the rest of
// the app: the screen tracker, the interstitial gate, the players, the
// screens it opens and the window banner's height.
//
// Tests replace them with recorders. The defaults: the tracker and the
// interstitial gate go through the shell's operations; the players, push
// registration and the banner's height are the app delegate's; the screens
// are made by their registered names (nothing is pushed while a name is
// not registered; setting their inputs belongs with those screens, which
// switch the maker over when they arrive). resetServices() restores the
// defaults. Main thread only.
#pragma once

#include "Core/Match.h"
#include "Core/VideoItem.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {
class ViewController;
}

class MatchDetailHandOver {
public:
    struct Services {
        std::function<void(const std::string& screen, const std::string& action)> trackScreenEvent;
        std::function<void()> showInterstitialIfNeeded;
        std::function<void()> registerForPushNotifications;
        // The shared player on the item, with the list as its playlist (or
        // none: its lists emptied).
        std::function<void(const VideoItem&, const std::optional<std::vector<VideoItem>>&)> playVideo;
        std::function<void(const VideoItem&)> playVideoInSystemPlayer;
        // Screens to push; null: nothing to push.
        std::function<std::shared_ptr<kit::ViewController>(const std::string& keyword)> makeVideoSearch;
        std::function<std::shared_ptr<kit::ViewController>(const std::shared_ptr<Match>&)> makeGuessScore;
        std::function<std::shared_ptr<kit::ViewController>(const std::shared_ptr<Match>&)> makeSharePredict;
        std::function<double()> bannerHeight;
    };
    static Services& services();
    static void resetServices();
};
