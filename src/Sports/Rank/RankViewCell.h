// RankViewCell: one team's line in a standings table: place, logo, name,
// played, won, drawn, lost, goals and points, the place on a square whose
// colour marks qualification and relegation.
//
// Made from the nib "RankViewCell"; the screen registers it under the
// round's template text as reuse identifier. configure() fills the texts
// only; the logo and the place colour are separate calls because they
// depend on the league and the table's size. A recycled cell drops its logo
// (and any logo still loading), so a league without logos never shows
// another team's picture. Main thread only.
#pragma once

#include "Sports/Data/RankItem.h"
#include "kit/net/RequestToken.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

#include <memory>
#include <string>

class RankViewCell : public kit::TableViewCell {
public:
    static constexpr const char* nibName = "RankViewCell";

    // The place colours: green for the top places, cyan for the next one,
    // red for the last three, clear for the rest.
    static kit::Color greenColor();
    static kit::Color cyanColor();
    static kit::Color redColor();
    // Rounds of fewer teams than this use the short-table rule.
    static constexpr size_t shortTableLimit = 6;

    explicit RankViewCell(std::string identifier = {});

    std::shared_ptr<kit::View> vRank() const { return m_vRank.lock(); }
    std::shared_ptr<kit::Label> lblRankNumber() const { return m_lblRankNumber.lock(); }
    std::shared_ptr<kit::ImageView> imgLogo() const { return m_imgLogo.lock(); }
    std::shared_ptr<kit::Label> lblTeamName() const { return m_lblTeamName.lock(); }
    std::shared_ptr<kit::Label> lblP() const { return m_lblP.lock(); }
    std::shared_ptr<kit::Label> lblWon() const { return m_lblWon.lock(); }
    std::shared_ptr<kit::Label> lblDraw() const { return m_lblDraw.lock(); }
    std::shared_ptr<kit::Label> lblLose() const { return m_lblLose.lock(); }
    std::shared_ptr<kit::Label> lblFA() const { return m_lblFA.lock(); }
    std::shared_ptr<kit::Label> lblPoint() const { return m_lblPoint.lock(); }

    void awakeFromNib();
    void configure(const RankItem& item);
    // Loads the logo over the "shield" placeholder; nothing happens when
    // `show` is false, the text is no http(s) address or the placeholder
    // is missing.
    void setLogo(bool show, const std::string& url);
    // Tables of six teams or more: places 1–4 green, 5 cyan, the last three
    // red, the others clear (first rule that matches).
    void setRankColor(long long rankNumber, long long teamCount);
    // Smaller tables: places 1–2 green, the others clear.
    void setShortTableRankColor(long long rankNumber);

    void prepareForReuse() override;
    void layoutSubviews() override;

    static std::shared_ptr<kit::View> loadNib(kit::Responder* owner);

private:
    std::weak_ptr<kit::View> m_vRank;
    std::weak_ptr<kit::Label> m_lblRankNumber;
    std::weak_ptr<kit::ImageView> m_imgLogo;
    std::weak_ptr<kit::Label> m_lblTeamName;
    std::weak_ptr<kit::Label> m_lblP;
    std::weak_ptr<kit::Label> m_lblWon;
    std::weak_ptr<kit::Label> m_lblDraw;
    std::weak_ptr<kit::Label> m_lblLose;
    std::weak_ptr<kit::Label> m_lblFA;
    std::weak_ptr<kit::Label> m_lblPoint;
    kit::RequestToken m_logoLoad;
};
