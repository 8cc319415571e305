// HomeFeedRefresher: pull to refresh on the home feed, owned by the screen
// as its pull view's delegate. The pull view's message follows the pull;
// letting go shows "Updating...", and one second later the pull view closes
// and every section reloads. The delayed reload is dropped with this object
// and never keeps the feed alive. Main thread only.
#pragma once

#include "Core/DelayedBlocks.h"
#include "kit/ui/RefreshControl.h"

#include <memory>

class HomeFeedLoader;

class HomeFeedRefresher : public kit::RefreshControlDelegate {
public:
    static constexpr double pullReloadDelay = 1;

    explicit HomeFeedRefresher(std::weak_ptr<HomeFeedLoader> feed);

    void refreshControlDidPull(kit::RefreshControl&, kit::Point offset, double threshold) override;
    void refreshControlDidStartLoading(kit::RefreshControl&, kit::OnceCallback<void()> completion) override;
    void refreshControlDidReset(kit::RefreshControl&) override;

private:
    std::weak_ptr<HomeFeedLoader> m_feed;
    DelayedBlocks m_delays;
};
