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
// off removes the reminder. Main thread only.
#pragma once

#include "Core/Match.h"
#include "Sports/Matches/MatchViewCellDelegate.h"
#include "kit/net/RequestToken.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

#include <memory>

class MatchViewCell : public kit::TableViewCell {
public:
    static constexpr const char* nibName = "MatchViewCell";
    static constexpr const char* liveNibName = "MatchLiveViewCell";
    static constexpr const char* reuseIdentifier = "matchCell";
    static constexpr const char* liveReuseIdentifier = "matchLiveCell";
    static constexpr double rowHeight = 80;

    explicit MatchViewCell(std::string identifier = reuseIdentifier);

    std::shared_ptr<kit::ImageView> imvLive() const { return m_imvLive.lock(); }
    std::shared_ptr<kit::Label> lblTime() const { return m_lblTime.lock(); }
    std::shared_ptr<kit::ImageView> imvIconA() const { return m_imvIconA.lock(); }
    std::shared_ptr<kit::ImageView> imvIconB() const { return m_imvIconB.lock(); }
    std::shared_ptr<kit::Label> lblTeamA() const { return m_lblTeamA.lock(); }
    std::shared_ptr<kit::Label> lblTeamB() const { return m_lblTeamB.lock(); }
    std::shared_ptr<kit::Label> lblScore() const { return m_lblScore.lock(); }
    std::shared_ptr<kit::Label> lblScoreB() const { return m_lblScoreB.lock(); }
    std::shared_ptr<kit::Label> lblLeagueName() const { return m_lblLeagueName.lock(); }
    std::shared_ptr<kit::Label> lblLive() const { return m_lblLive.lock(); }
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
    void showMinute(kit::Label& time) const;
    void highlightWinner(kit::Label& home, kit::Label& away) const;
    void loadLogos();

    std::weak_ptr<kit::ImageView> m_imvLive;
    std::weak_ptr<kit::Label> m_lblTime;
    std::weak_ptr<kit::ImageView> m_imvIconA;
    std::weak_ptr<kit::ImageView> m_imvIconB;
    std::weak_ptr<kit::Label> m_lblTeamA;
    std::weak_ptr<kit::Label> m_lblTeamB;
    std::weak_ptr<kit::Label> m_lblScore;
    std::weak_ptr<kit::Label> m_lblScoreB;
    std::weak_ptr<kit::Label> m_lblLeagueName;
    std::weak_ptr<kit::Label> m_lblLive;
    std::weak_ptr<kit::ImageView> m_imvPredict;
    std::weak_ptr<kit::Button> m_btnNotify;
    kit::RequestToken m_logoA;
    kit::RequestToken m_logoB;
};
