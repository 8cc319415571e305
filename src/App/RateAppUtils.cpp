/*
 * Asks for a rating either through the system prompt or by opening a store link built from the
 * settings' appID. The automatic request writes its own marker after prompting, while rateApp only
 * reads the marker that the rating page writes, so its first branch depends on that page having
 * prompted before.
 */
#include "App/RateAppUtils.h"

#include "Core/AnaEvent.h"
#include "Core/AnalyticsActions.h"
#include "Core/CMSConfig.h"
#include "kit/base/UserDefaults.h"
#include "kit/net/Url.h"
#include "kit/services/StoreReview.h"
#include "kit/ui/Application.h"

#include <algorithm>
#include <cctype>

namespace {
constexpr const char* storePageScheme = "itms-apps";
constexpr const char* storePageHost = "itunes.apple.com";

void openStorePage(const std::string& link)
{
    kit::Application::shared().openURL(link);
}
}

std::optional<std::string> RateAppUtils::storePageURL()
{
    const auto& appID = CMSConfig::settings().appID;
    // Only digits: anything else could steer the link to another page.
    if (appID.empty() || !std::all_of(appID.begin(), appID.end(), [](unsigned char c) { return std::isdigit(c); }))
        return std::nullopt;
    // An appID of "123" ends the link in "/app/id123".
    auto url = kit::Url::fromString(std::string(storePageScheme) + "://" + storePageHost + "/app/id" + appID);
    if (!url)
        return std::nullopt;
    return url->string();
}

bool RateAppUtils::hasMarker(const std::string& key)
{
    return kit::UserDefaults::standard().stringForKey(key).has_value();
}

void RateAppUtils::requestReviewOnce()
{
    // With the setting off no marker is written, so a later call can still prompt once it is on.
    if (hasMarker(storeKitRateKey) || !CMSConfig::settings().isEnableRateStoreKit)
        return;
    kit::StoreReview::requestReview();
    auto& defaults = kit::UserDefaults::standard();
    defaults.setString(storeKitRateKey, "1");
    defaults.synchronize();
    AnaEvent::logEvent(AnalyticsActions::storeKitRequestRate);
}

void RateAppUtils::rateApp()
{
    const auto& settings = CMSConfig::settings();
    const bool hasAppID = !settings.appID.empty();
    // This branch returns even without a link: an appID of "12a" opens nothing, logs nothing and
    // does not fall through to the prompt.
    if (hasMarker(storeKitReviewKey) && hasAppID) {
        if (auto link = storePageURL()) {
            openStorePage(*link);
            AnaEvent::logEvent(AnalyticsActions::showRateView);
        }
        return;
    }
    if (settings.isEnableRateStoreKit) {
        kit::StoreReview::requestReview();
        AnaEvent::logEvent(AnalyticsActions::showStoreKitRateView);
        return;
    }
    if (auto link = storePageURL()) {
        AnaEvent::logEvent(AnalyticsActions::showRateView);
        openStorePage(*link);
    }
}
