// NewsScreenServices: the shell calls the news screens make: the
// interstitial gate, the screen report and the window banner's height.
//
// The news screens reach the shell only through here, so wiring the
// navigation controller's screen tracker and the window banner in is a
// change in this file alone. Main thread only.
#pragma once

#include <string>

void newsShowInterstitialIfNeeded();
void newsTrackScreen(const std::string& screen, const std::string& action);
// The window banner's frame height; 0 while the app shows no banner.
double newsWindowBannerHeight();
