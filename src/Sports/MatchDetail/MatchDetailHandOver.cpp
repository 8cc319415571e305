#include "Sports/MatchDetail/MatchDetailHandOver.h"

#include "App/AppDelegate.h"
#include "App/BannerAdView.h"
#include "App/ShellOperations.h"
#include "kit/ui/Nib.h"
#include "kit/ui/Storyboard.h"

namespace {

MatchDetailHandOver::Services defaults()
{
    MatchDetailHandOver::Services services;
    services.trackScreenEvent = [](const std::string& screen, const std::string& action) {
        ShellOperations::shared().trackScreen(screen, action);
    };
    services.showInterstitialIfNeeded = [] { ShellOperations::shared().interstitialGate(); };
    services.registerForPushNotifications = [] { appDelegate().registerForPushNotifications(); };
    services.playVideo = [](const VideoItem& item, const std::optional<std::vector<VideoItem>>& list) {
        appDelegate().playVideo(item, list);
    };
    services.playVideoInSystemPlayer = [](const VideoItem& item) { appDelegate().playVideoInSystemPlayer(item); };
    services.makeVideoSearch = [](const std::string&) -> std::shared_ptr<kit::ViewController> {
        if (!kit::Nib::has("SearchVideoViewController"))
            return nullptr;
        return kit::Nib::instantiateController("SearchVideoViewController");
    };
    services.makeGuessScore = [](const std::shared_ptr<Match>&) -> std::shared_ptr<kit::ViewController> {
        if (!kit::Nib::has("GuessScoreNumberViewController"))
            return nullptr;
        return kit::Nib::instantiateController("GuessScoreNumberViewController");
    };
    services.makeSharePredict = [](const std::shared_ptr<Match>&) -> std::shared_ptr<kit::ViewController> {
        kit::Storyboard sports("Sports");
        return sports.has("SharePredictScoreVC") ? sports.instantiate("SharePredictScoreVC") : nullptr;
    };
    services.bannerHeight = [] { return appDelegate().bannerAdView()->frame().height(); };
    return services;
}

} // namespace

MatchDetailHandOver::Services& MatchDetailHandOver::services()
{
    static Services instance = defaults();
    return instance;
}

void MatchDetailHandOver::resetServices() { services() = defaults(); }
