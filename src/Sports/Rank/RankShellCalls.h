// RankShellCalls: the league tables screen's two calls into the app shell,
// the screen tracker and the interstitial gate.
//
// Both belong to the shell's navigation and ads work, which is not in the
// tree yet, so the screen makes them only through here: wiring the real
// operations in is a change in this one place. Until then each call goes
// to a hook the shell (or a test) may set; an unset hook does nothing.
// Main thread only.
#pragma once

#include <functional>
#include <string>

namespace RankShellCalls {

// CustomNavigationViewController.trackScreenEvent on the app delegate's
// navigation controller.
void trackScreenEvent(const std::string& screen, const std::string& action);
// AppDelegate.showInterstitialIfNeeded.
void showInterstitialIfNeeded();

struct Hooks {
    std::function<void(const std::string& screen, const std::string& action)> trackScreenEvent;
    std::function<void()> showInterstitialIfNeeded;
};
Hooks& hooks();

} // namespace RankShellCalls
