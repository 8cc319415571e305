#include "Video/RateLink.h"

#include "Core/CMSConfig.h"
#include "kit/ui/Application.h"

#include <algorithm>
#include <cctype>

std::optional<std::string> rateAppLink()
{
    const auto& appID = CMSConfig::settings().appID;
    if (appID.empty() || !std::all_of(appID.begin(), appID.end(), [](unsigned char c) { return std::isdigit(c); }))
        return std::nullopt;
    return "itms-apps://itunes.apple.com/app/id" + appID + "?action=write-review";
}

void openRateAppPage()
{
    if (auto link = rateAppLink())
        kit::Application::shared().openURL(*link);
}
