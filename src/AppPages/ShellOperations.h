// ShellOperations: the shell's window-banner, interstitial-gate and
// screen-tracking calls, as the rating, permission and web pages make them.
//
// The banner's hiding (AppDelegate.setBannerHidden), the interstitial gate
// (AppDelegate.showInterstitialIfNeeded) and the screen tracker
// (CustomNavigationViewController.trackScreenEvent) belong to the shell's
// navigation and ads work, which is not in the tree yet. The pages call them
// only through this one place, so wiring the real operations in is a change
// here alone: each member is a function the shell sets at start-up (and
// tests replace to watch the calls); an unset member does nothing.
// Main thread only.
#pragma once

#include <functional>
#include <string>

struct ShellOperations {
    std::function<void(bool hidden)> setBannerHidden;
    std::function<void()> showInterstitialIfNeeded;
    std::function<void(const std::string& screen, const std::string& event)> trackScreenEvent;

    static ShellOperations& shared();
    // Back to no operations (tests).
    static void reset();

    void bannerHidden(bool hidden) const;
    void interstitialGate() const;
    void trackScreen(const std::string& screen, const std::string& event) const;
};
