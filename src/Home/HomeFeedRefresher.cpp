#include "Home/HomeFeedRefresher.h"

#include "Core/AnaEvent.h"
#include "Core/Utils.h"
#include "Home/HomeViewController.h"
#include "kit/base/WeakBind.h"
#include "kit/ui/Label.h"

HomeFeedRefresher::HomeFeedRefresher(std::weak_ptr<HomeViewController> screen)
    : m_screen(std::move(screen))
{
}

void HomeFeedRefresher::refreshControlDidPull(kit::RefreshControl& control, kit::Point offset, double threshold)
{
    control.messageLabel()->setText(offset.y > threshold ? "Pull to refresh latest data" : "Release to refresh");
}

void HomeFeedRefresher::refreshControlDidStartLoading(kit::RefreshControl& control, kit::OnceCallback<void()> completion)
{
    control.messageLabel()->setText("Updating...");
    AnaEvent::logEvent("home-pull-to-reload");
    m_delays.add(Utils::delay(HomeViewController::pullReloadDelay,
        kit::weakBind(m_screen, [completion = std::move(completion)](HomeViewController& screen) mutable {
            completion();
            screen.loadHomeData();
        })));
}

void HomeFeedRefresher::refreshControlDidReset(kit::RefreshControl& control)
{
    control.messageLabel()->setText(std::string());
}
