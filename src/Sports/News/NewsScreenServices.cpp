/*
 * Forwards the news screens' interstitial and tracking calls to the shared ShellOperations and
 * reports a banner height of 0.
 */
#include "Sports/News/NewsScreenServices.h"

#include "Core/ShellOperations.h"

void newsShowInterstitialIfNeeded() { ShellOperations::shared().interstitialGate(); }

void newsTrackScreen(const std::string& screen, const std::string& action)
{
    ShellOperations::shared().trackScreen(screen, action);
}

double newsWindowBannerHeight() { return 0; }
