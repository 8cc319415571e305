/*
 * One process-wide set of replaceable functions, filled with defaults on first use. services()
 * hands out a reference to it, so assigning a member changes what later callers get, until
 * resetServices() overwrites the whole set.
 */
#include "Sports/MatchDetail/MatchDetailHandOver.h"

#include "Core/ShellOperations.h"
#include "Sports/Predict/GuessScoreNumberViewController.h"
#include "Sports/Predict/SharePredictScoreVC.h"
#include "kit/ui/Nib.h"
#include "kit/ui/Storyboard.h"

namespace {

MatchDetailHandOver::Services defaults()
{
    MatchDetailHandOver::Services services;
    // The shell is looked up inside each function when it runs, so building the defaults does not
    // touch it.
    services.trackScreenEvent = [](const std::string& screen, const std::string& action) {
        ShellOperations::shared().trackScreen(screen, action);
    };
    services.showInterstitialIfNeeded = [] { ShellOperations::shared().interstitialGate(); };
    services.registerForPushNotifications = [] { ShellOperations::shared().registerForPush(); };
    services.playVideo = [](const VideoItem& item, const std::optional<std::vector<VideoItem>>& list) {
        ShellOperations::shared().play(item, list);
    };
    services.playVideoInSystemPlayer = [](const VideoItem& item) { ShellOperations::shared().playInSystemPlayer(item); };
    services.makeVideoSearch = [](const std::string&) -> std::shared_ptr<kit::ViewController> {
        if (!kit::Nib::has("SearchVideoViewController"))
            return nullptr;
        return kit::Nib::instantiateController("SearchVideoViewController");
    };
    // The opened screens show the same shared match record.
    services.makeGuessScore = [](const std::shared_ptr<Match>& match) -> std::shared_ptr<kit::ViewController> {
        if (!kit::Nib::has("GuessScoreNumberViewController"))
            return nullptr;
        // The cast gives null when the registered name makes another kind of controller; the
        // caller then has nothing to push. Otherwise the match is set before the screen is handed
        // over, so it is there before any push.
        auto screen = std::dynamic_pointer_cast<GuessScoreNumberViewController>(
            kit::Nib::instantiateController("GuessScoreNumberViewController"));
        if (screen)
            screen->currMatch = match;
        return screen;
    };
    services.makeSharePredict = [](const std::shared_ptr<Match>& match) -> std::shared_ptr<kit::ViewController> {
        kit::Storyboard sports("Sports");
        if (!sports.has("SharePredictScoreVC"))
            return nullptr;
        auto screen = std::dynamic_pointer_cast<SharePredictScoreVC>(sports.instantiate("SharePredictScoreVC"));
        if (screen)
            screen->currMatch = match;
        return screen;
    };
    services.bannerHeight = [] { return ShellOperations::shared().currentBannerHeight(); };
    return services;
}

} // namespace

// Built on the first call, and the same object from then on.
MatchDetailHandOver::Services& MatchDetailHandOver::services()
{
    static Services instance = defaults();
    return instance;
}

// Assigns into the existing object, so references taken earlier stay valid and see the defaults
// again.
void MatchDetailHandOver::resetServices() { services() = defaults(); }
