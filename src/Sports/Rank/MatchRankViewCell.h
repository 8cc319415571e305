// MatchRankViewCell: one match of a two-leg tie or of a round in the
// league tables: kick-off (or a state word), both teams with logos and the
// score.
//
// Made from the nib "MatchRankViewCell" (reuse identifier
// "matchRankViewCell"). configure() keeps the caller's match (shared) and
// first clears what a recycled row showed (time, score, the tie-total
// background), so each row shows only its own match. The highlight button
// is always hidden. Taps belong to the screen. Main thread only.
#pragma once

#include "Core/Match.h"
#include "kit/net/RequestToken.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

#include <memory>

class MatchRankViewCell : public kit::TableViewCell {
public:
    static constexpr const char* nibName = "MatchRankViewCell";
    static constexpr const char* reuseIdentifier = "matchRankViewCell";

    explicit MatchRankViewCell(std::string identifier = reuseIdentifier);

    std::shared_ptr<Match> currMatch;

    std::shared_ptr<kit::Label> lblTime() const { return m_lblTime.lock(); }
    std::shared_ptr<kit::Button> btnHighlight() const { return m_btnHighlight.lock(); }
    std::shared_ptr<kit::ImageView> imvIconA() const { return m_imvIconA.lock(); }
    std::shared_ptr<kit::ImageView> imvIconB() const { return m_imvIconB.lock(); }
    std::shared_ptr<kit::Label> lblTeamA() const { return m_lblTeamA.lock(); }
    std::shared_ptr<kit::Label> lblTeamB() const { return m_lblTeamB.lock(); }
    std::shared_ptr<kit::Label> lblScore() const { return m_lblScore.lock(); }

    void awakeFromNib();
    // By status: none shows the kick-off hour and minute; "Played" the
    // kick-off text and the score; "Fixture" the kick-off text and "vs";
    // "total" "Total", the score (or "? - ?" at 0 - 0) on a half-clear
    // background; "Cancelled" "Postp." and "? - ?". A score that is due but
    // missing shows "? - ?".
    void configure(const std::shared_ptr<Match>& match);

    void layoutSubviews() override;

    static std::shared_ptr<kit::View> loadNib(kit::Responder* owner);

private:
    void loadLogos();

    std::weak_ptr<kit::Label> m_lblTime;
    std::weak_ptr<kit::Button> m_btnHighlight;
    std::weak_ptr<kit::ImageView> m_imvIconA;
    std::weak_ptr<kit::ImageView> m_imvIconB;
    std::weak_ptr<kit::Label> m_lblTeamA;
    std::weak_ptr<kit::Label> m_lblTeamB;
    std::weak_ptr<kit::Label> m_lblScore;
    kit::RequestToken m_logoA;
    kit::RequestToken m_logoB;
};
