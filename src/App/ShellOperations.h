// ShellOperations: the shell's window-banner, interstitial-gate and
// screen-tracking calls, as the rating, permission and web pages make them.
//
// The pages reach the banner's hiding (AppDelegate.setBannerHidden), the
// interstitial gate (AppDelegate.showInterstitialIfNeeded) and the screen
// tracker (CustomNavigationViewController.trackScreenEvent) only through
// this one place, so the pages never depend on how the shell builds them.
// Each member is a function the shell installs at start-up (tests install
// recorders); an unset member does nothing. Main thread only.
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
