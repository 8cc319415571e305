// VideoControlPlayerViewCell: the detail table's row of large playback
// buttons (nib "VideoControlPlayerViewCell"): shuffle, previous, play/pause,
// next and repeat, told apart by their tags.
//
// The cell has no model: through its delegate (the player screen, held
// weakly) it reads and sets the shuffle and repeat flags of the player's
// lists (at most one of them is on after any of its actions) and asks it to
// play, pause, skip or go back. It follows the play state through
// "PlayerUpdateStatusNotify" with an observer token it owns, so a dropped
// cell stops listening. Main thread only.
#pragma once

#include "kit/base/NotificationCenter.h"
#include "kit/ui/Button.h"
#include "kit/ui/TableViewCell.h"

#include <memory>

class PlayerQueue;

// What the control row asks of the player.
class VideoControlPlayerViewCellDelegate {
public:
    virtual ~VideoControlPlayerViewCellDelegate() = default;
    virtual bool controlRowIsPlaying() const = 0;
    // The lists whose shuffle and repeat flags the row shows and sets.
    virtual PlayerQueue& controlRowQueue() = 0;
    // A pause or a play by request.
    virtual void controlRowPause() = 0;
    virtual void controlRowResume() = 0;
    virtual void controlRowNext() = 0;
    virtual void controlRowPrevious() = 0;
};

class VideoControlPlayerViewCell : public kit::TableViewCell {
public:
    static constexpr const char* nibName = "VideoControlPlayerViewCell";
    enum Tag { shuffle = 1, previous = 2, play = 3, next = 4, repeat = 5 };

    VideoControlPlayerViewCell();

    // The player, held weakly; the detail table sets it on every row it hands out.
    void setDelegate(std::weak_ptr<VideoControlPlayerViewCellDelegate> delegate) { m_delegate = std::move(delegate); }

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
    void setPlayGlyph(bool playing);

    std::weak_ptr<VideoControlPlayerViewCellDelegate> m_delegate;
    kit::ObserverToken m_statusObserver;
};
