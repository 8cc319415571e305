// MatchLiveCell: a match row with a reminder bell, for nibs and storyboards
// that place it (no screen dequeues it). The bell leaves played matches and
// a cell without a match alone. With a delegate, turning on lights the bell
// and hands the match over; without one (no screen sets it) the shared
// reminder bell turns the reminder on, asking for permission when needed.
// Turning off unlights the bell and removes the reminder. Nothing is
// logged. Outlets are weak, made by the nib. Main thread only.
#pragma once

#include "Core/Match.h"
#include "Sports/Matches/MatchViewCellDelegate.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

#include <memory>

class MatchLiveCell : public kit::TableViewCell {
public:
    static constexpr const char* nibName = "MatchLiveCell";
    static constexpr double rowHeight = 80;

    MatchLiveCell();

    std::weak_ptr<kit::ImageView> imvLive;
    std::weak_ptr<kit::Label> lblTime;
    std::weak_ptr<kit::Label> lblLeageName;
    std::weak_ptr<kit::Button> btnHighlight; // the bell
    std::weak_ptr<kit::ImageView> imvIconA;
    std::weak_ptr<kit::ImageView> imvIconB;
    std::weak_ptr<kit::Label> lblTeamA;
    std::weak_ptr<kit::Label> lblTeamB;
    std::weak_ptr<kit::Label> lblScore;

    std::shared_ptr<Match> currMatch;
    std::weak_ptr<MatchViewCellDelegate> delegate; // weak: the delegate usually owns this view

    void awakeFromNib();
    void watchLiveClicked();

    static std::shared_ptr<kit::View> loadNib();
};
