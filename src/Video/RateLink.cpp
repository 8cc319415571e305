/*
 * Builds the app's store page address from the settings' app id and opens it. The review link
 * extends storePageLink's result, so both openers depend on the same id check and open nothing
 * when it fails.
 */
#include "Video/RateLink.h"

#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Video/VideoActions.h"
#include "kit/ui/Application.h"

#include <algorithm>
#include <cctype>

std::optional<std::string> rateAppLink()
{
    auto page = storePageLink();
    if (!page)
        return std::nullopt;
    return *page + "?action=write-review";
}

std::optional<std::string> storePageLink()
{
    const auto& appID = CMSConfig::settings().appID;
    // The empty test is needed because all_of is true for an empty string. Taking each character
    // as unsigned char keeps isdigit defined for bytes above 127.
    if (appID.empty() || !std::all_of(appID.begin(), appID.end(), [](unsigned char c) { return std::isdigit(c); }))
        return std::nullopt;
    return "itms-apps://itunes.apple.com/app/id" + appID;
}

void openStorePageFromDetail()
{
    auto page = storePageLink();
    if (!page) {
        AnaEvent::logEvent(VideoActions::infoRateClicked);
        return;
    }
    kit::Application::shared().openURL(*page, [](bool) { AnaEvent::logEvent(VideoActions::infoRateClicked); });
    AnaEvent::logEvent(VideoActions::showRateView);
}

void openRateAppPage()
{
    if (auto link = rateAppLink())
        kit::Application::shared().openURL(*link);
}
