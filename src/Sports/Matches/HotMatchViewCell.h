// HotMatchViewCell: a match row with a highlight button, for nibs and
// storyboards that place it (no screen dequeues it). It styles itself from
// the theme; its highlight action logs "HighlightClicked" for a played
// match and does nothing otherwise, including when it has no match. The
// button stays hidden. Outlets are weak, made by the nib. Main thread only.
#pragma once

#include "Core/Match.h"
#include "Sports/Matches/MatchViewCellDelegate.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

#include <memory>

// The hot row's delegate has the match row's two operations.
using HotMatchViewCellDelegate = MatchViewCellDelegate;

class HotMatchViewCell : public kit::TableViewCell {
public:
    static constexpr const char* nibName = "HotMatchViewCell";
    static constexpr double rowHeight = 80;

    HotMatchViewCell();

    std::weak_ptr<kit::View> containerView;
    std::weak_ptr<kit::View> lineView;
    std::weak_ptr<kit::ImageView> imvLive;
    std::weak_ptr<kit::Label> lblTime;
    std::weak_ptr<kit::Button> btnHighlight;
    std::weak_ptr<kit::Label> lblLeageName;
    std::weak_ptr<kit::ImageView> imvIconA;
    std::weak_ptr<kit::ImageView> imvIconB;
    std::weak_ptr<kit::Label> lblTeamA;
    std::weak_ptr<kit::Label> lblTeamB;
    std::weak_ptr<kit::Label> lblScore;

    std::shared_ptr<Match> currMatch;
    std::weak_ptr<HotMatchViewCellDelegate> delegate; // weak: the delegate usually owns this view

    void awakeFromNib();
    void highlightClicked();

    static std::shared_ptr<kit::View> loadNib();
};
