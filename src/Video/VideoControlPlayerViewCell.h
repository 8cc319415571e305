// VideoControlPlayerViewCell: the detail table's row of large playback
// buttons (nib "VideoControlPlayerViewCell"): shuffle, previous, play/pause,
// next and repeat, told apart by their tags.
//
// The cell has no model: it reads and sets the shuffle and repeat flags of
// the shared player (at most one of them is on after any of its actions)
// and asks it to play, pause, skip or go back. It follows the play state
// through "PlayerUpdateStatusNotify" with an observer token it owns, so a
// dropped cell stops listening. Main thread only.
#pragma once

#include "kit/base/NotificationCenter.h"
#include "kit/ui/Button.h"
#include "kit/ui/TableViewCell.h"

#include <memory>

class VideoControlPlayerViewCell : public kit::TableViewCell {
public:
    static constexpr const char* nibName = "VideoControlPlayerViewCell";
    enum Tag { shuffle = 1, previous = 2, play = 3, next = 4, repeat = 5 };

    VideoControlPlayerViewCell();

    static void registerNib();
    static std::shared_ptr<kit::View> loadNib();

    // The pause glyph while the player plays, the play glyph otherwise.
    void refreshPlayButton();
    // Colours the mode buttons from the player's flags.
    void refreshModes();
    // The shared action of the five buttons, by the sender's tag.
    void handleControl(int tag);

    std::weak_ptr<kit::View> controlView;
    std::weak_ptr<kit::Button> btnPlay;
    std::weak_ptr<kit::Button> btnFardward;
    std::weak_ptr<kit::Button> btnNext;
    std::weak_ptr<kit::Button> btnRepeat;
    std::weak_ptr<kit::Button> btnShuffle;

private:
    void awakeFromNib();
    void observePlayerStatus();
    void toggleShuffle();
    void toggleRepeat();
    void togglePlay();
    void playPrevious();
    void setPlayGlyph(bool playing);

    kit::ObserverToken m_statusObserver;
};
