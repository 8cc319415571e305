// SystemPlayerViewController: the platform's plain movie-player screen.
//
// Shows one media player's pictures full size on black. Whoever presents it
// gives it a player and starts it. The app hooks the closing of every such
// screen (willDisappearHook), whoever presented it, to put its own overlays
// back. Main thread only.
#pragma once

#include "kit/playback/Player.h"
#include "kit/ui/ViewController.h"

#include <functional>
#include <memory>

namespace kit {
class PlayerView;
}

class SystemPlayerViewController : public kit::ViewController {
public:
    // Runs after every instance's own will-disappear handling.
    static std::function<void()>& willDisappearHook();

    const kit::PlayerPtr& player() const { return m_player; }
    void setPlayer(kit::PlayerPtr player);

    void loadView() override;
    void viewWillDisappear(bool animated) override;

private:
    kit::PlayerPtr m_player;
    std::shared_ptr<kit::PlayerView> m_playerView;
};
