// MatchViewCell: the table row of one match on the matches screen: league
// name, both teams with logos, the score (or "?"), a time text that follows
// the match's status, a live badge and a mark when the user guessed the score.
//
// Two nibs make it: "MatchViewCell" (reuse identifier "matchCell") for every
// match that is not being played, and "MatchLiveViewCell" ("matchLiveCell")
// for playing ones. configure() keeps the caller's match (shared, not
// copied) and overwrites everything a reused row showed, except the score
// texts of a match without status and the live badge of statuses other than
// "Playing" and "Played".
//
// The reminder toggle leaves played matches alone. With a delegate, turning
// on is handed to it; without one (no screen sets it) the shared reminder
// bell turns the reminder on, asking for permission when needed. Turning
// off removes the reminder. The match's parts and how its status fills them
// are the shared `MatchRowCell`'s; this row adds the guess mark and the
// toggle. Main thread only.
#pragma once

#include "Core/Match.h"
#include "Sports/Matches/MatchViewCellDelegate.h"
#include "Sports/Rows/MatchRowCell.h"
#include "kit/ui/Button.h"

#include <memory>

class MatchViewCell : public MatchRowCell {
public:
    static constexpr const char* nibName = "MatchViewCell";
    static constexpr const char* liveNibName = "MatchLiveViewCell";
    static constexpr const char* reuseIdentifier = "matchCell";
    static constexpr const char* liveReuseIdentifier = "matchLiveCell";
    static constexpr double rowHeight = 80;

    explicit MatchViewCell(std::string identifier = reuseIdentifier);

    std::shared_ptr<kit::ImageView> imvPredict() const { return m_imvPredict.lock(); }
    // The nib's invisible reminder toggle at the row's trailing edge.
    std::shared_ptr<kit::Button> btnNotify() const { return m_btnNotify.lock(); }

    std::shared_ptr<Match> currMatch;
    std::weak_ptr<MatchViewCellDelegate> delegate; // weak: the delegate usually owns this view

    void configure(const std::shared_ptr<Match>&);
    void highlightClicked();

    void awakeFromNib();
    void layoutSubviews() override;

    // Nib builders ("MatchViewCell", "MatchLiveViewCell").
    static std::shared_ptr<kit::View> loadNib(bool live);

private:
    std::weak_ptr<kit::ImageView> m_imvPredict;
    std::weak_ptr<kit::Button> m_btnNotify;
};
