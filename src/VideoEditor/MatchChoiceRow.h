// MatchChoiceRow: what the chooser's rows and the slide show list's rows
// share — the outlets of one match (league, both teams with logos, the two
// scores, a time or state text, the live marks) and the rule that fills
// them from the match's status.
//
// "Played" shows "Full Time" and the score, the winner's score in the
// theme's highlight colour; "Cancelled" shows "Postp." and "?" against "?";
// any other status shows the kick-off time (the text the caller chose) and
// "?" against "?" (a match with no status keeps the row's score texts).
// Logos load when the settings allow it (else "shield"); the loads are
// tokens the row owns, dropped on reuse. Main thread only.
#pragma once

#include "Core/Match.h"

#include "kit/net/RequestToken.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

#include <memory>
#include <optional>
#include <string>

class MatchChoiceRow : public kit::TableViewCell {
public:
    static constexpr double rowHeight = 110;

    explicit MatchChoiceRow(std::string identifier);

    std::optional<Match> currMatch;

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
    std::shared_ptr<kit::Button> btnChooseMatch() const { return m_btnChooseMatch.lock(); }

    void layoutSubviews() override;

protected:
    // Fills the row; `kickOffTime` is the "HH:mm:ss" text a not-started match shows.
    void fill(const Match& match, const std::optional<std::string>& kickOffTime);
    // Builds the shared outlets into the content view (the nib's part).
    void buildParts();
    void awakeFromNib();
    // Room the subclass keeps at the leading edge (the position number).
    double leadingInset = 0;

private:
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
    std::weak_ptr<kit::Button> m_btnChooseMatch;
    kit::RequestToken m_logoA;
    kit::RequestToken m_logoB;
};
