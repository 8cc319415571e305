/*
 * Turns the pull view's callbacks into message texts, and a released pull into one delayed reload
 * of the feed.
 */
#include "Home/HomeFeedRefresher.h"

#include "Core/AnaEvent.h"
#include "Core/Utils.h"
#include "Home/HomeFeedLoader.h"
#include "kit/base/WeakBind.h"
#include "kit/ui/Label.h"

HomeFeedRefresher::HomeFeedRefresher(std::weak_ptr<HomeFeedLoader> feed)
    : m_feed(std::move(feed))
{
}

void HomeFeedRefresher::refreshControlDidPull(kit::RefreshControl& control, kit::Point offset, double threshold)
{
    // An offset above the threshold still asks for more pull: with a threshold of -60, -40 reads
    // "Pull" and -60 already reads "Release".
    control.messageLabel()->setText(offset.y > threshold ? "Pull to refresh latest data" : "Release to refresh");
}

void HomeFeedRefresher::refreshControlDidStartLoading(kit::RefreshControl& control, kit::OnceCallback<void()> completion)
{
    control.messageLabel()->setText("Updating...");
    AnaEvent::logEvent("home-pull-to-reload");
    // completion is moved into the callback because it has to last until the delay ends.
    m_delays.add(Utils::delay(pullReloadDelay,
        kit::weakBind(m_feed, [completion = std::move(completion)](HomeFeedLoader& feed) mutable {
            completion();
            feed.loadHomeData();
        })));
}

void HomeFeedRefresher::refreshControlDidReset(kit::RefreshControl& control)
{
    control.messageLabel()->setText(std::string());
}
