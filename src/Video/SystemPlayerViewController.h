// SystemPlayerViewController: the platform's plain movie-player screen.
//
// Shows one media player's pictures full size on black, under the
// platform player's controls: "Done" at the top closes the screen (and
// stops the sound); at the bottom a play/pause button, the time played, a
// position bar that seeks and the time left. The button shows "play"
// whenever the player stands still, also at the clip's end, where it
// starts the clip again. Whoever presents it gives it a player and starts
// it. Every such screen tells the app shell (VideoShell) when it closes,
// whoever presented it, so the app puts its own overlays back. Main
// thread only.
#pragma once

#include "kit/playback/Player.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/Slider.h"
#include "kit/ui/ViewController.h"

#include <memory>

namespace kit {
class PlayerView;
}

class SystemPlayerViewController : public kit::ViewController {
public:
    const kit::PlayerPtr& player() const { return m_player; }
    void setPlayer(kit::PlayerPtr player);

    void loadView() override;
    void viewWillDisappear(bool animated) override;

    // The controls, for the screen's users and its tests.
    std::shared_ptr<kit::Button> doneButton() const { return m_done; }
    std::shared_ptr<kit::Button> playPauseButton() const { return m_playPause; }
    std::shared_ptr<kit::Slider> positionBar() const { return m_position; }
    std::shared_ptr<kit::Label> playedLabel() const { return m_played; }
    std::shared_ptr<kit::Label> remainingLabel() const { return m_remaining; }
    std::shared_ptr<kit::PlayerView> playerView() const { return m_playerView; }
    // True while the button offers "pause" (the player plays).
    bool showsPause() const { return m_showsPause; }

private:
    void observePlayer();
    void togglePlay();
    void seekToBar();
    void showTime();

    kit::PlayerPtr m_player;
    kit::PlayerObserverToken m_timeObserver;
    std::shared_ptr<kit::PlayerView> m_playerView;
    std::shared_ptr<kit::Button> m_done;
    std::shared_ptr<kit::Button> m_playPause;
    std::shared_ptr<kit::Slider> m_position;
    std::shared_ptr<kit::Label> m_played;
    std::shared_ptr<kit::Label> m_remaining;
    bool m_showsPause = false;
};
