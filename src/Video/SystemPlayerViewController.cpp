#include "Video/SystemPlayerViewController.h"

#include "kit/playback/PlayerView.h"
#include "kit/ui/Color.h"

std::function<void()>& SystemPlayerViewController::willDisappearHook()
{
    static std::function<void()> hook;
    return hook;
}

void SystemPlayerViewController::setPlayer(kit::PlayerPtr player)
{
    m_player = std::move(player);
    if (m_playerView)
        m_playerView->setPlayer(m_player);
}

void SystemPlayerViewController::loadView()
{
    m_playerView = std::make_shared<kit::PlayerView>();
    m_playerView->setBackgroundColor(kit::Color::black());
    m_playerView->setPlayer(m_player);
    setView(m_playerView);
}

void SystemPlayerViewController::viewWillDisappear(bool animated)
{
    kit::ViewController::viewWillDisappear(animated);
    if (auto& hook = willDisappearHook())
        hook();
}
