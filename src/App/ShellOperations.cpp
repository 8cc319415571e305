/*
 * Keeps one process-wide set of optional callbacks and forwards each call to the matching one,
 * testing it first because calling an empty std::function throws std::bad_function_call.
 */
#include "App/ShellOperations.h"

ShellOperations& ShellOperations::shared()
{
    static ShellOperations operations;
    return operations;
}

void ShellOperations::reset() { shared() = ShellOperations {}; }

void ShellOperations::bannerHidden(bool hidden) const
{
    if (setBannerHidden)
        setBannerHidden(hidden);
}

void ShellOperations::interstitialGate() const
{
    if (showInterstitialIfNeeded)
        showInterstitialIfNeeded();
}

void ShellOperations::trackScreen(const std::string& screen, const std::string& event) const
{
    if (trackScreenEvent)
        trackScreenEvent(screen, event);
}
