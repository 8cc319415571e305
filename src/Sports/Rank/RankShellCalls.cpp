/*
 * Forwards each call to its hook, if set.
 */
#include "Sports/Rank/RankShellCalls.h"

namespace RankShellCalls {

Hooks& hooks()
{
    // Created on first use and returned by reference, so hooks set through hooks() apply to later
    // calls.
    static Hooks installed;
    return installed;
}

void trackScreenEvent(const std::string& screen, const std::string& action)
{
    if (hooks().trackScreenEvent)
        hooks().trackScreenEvent(screen, action);
}

void showInterstitialIfNeeded()
{
    if (hooks().showInterstitialIfNeeded)
        hooks().showInterstitialIfNeeded();
}

} // namespace RankShellCalls
