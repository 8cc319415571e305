// SlideMatchViewCell: a row of the maker's match list — league, both teams
// with their logos, the kick-off time and the day title of one match.
//
// Loaded from the nib "SlideMatchViewCell" under "matchCell". configure()
// rewrites every text and both logos, so a reused row shows nothing of its
// last match; the logo loads are tokens the row owns (a reuse drops them).
// Main thread only.
#pragma once

#include "Core/Match.h"

#include "kit/net/RequestToken.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

#include <memory>
#include <optional>

class SlideMatchViewCell : public kit::TableViewCell {
public:
    static constexpr const char* nibName = "SlideMatchViewCell";
    static constexpr const char* reuseIdentifier = "matchCell";
    static constexpr double rowHeight = 100;

    explicit SlideMatchViewCell(std::string identifier = reuseIdentifier);

    std::optional<Match> currMatch;

    void configure();

    std::shared_ptr<kit::View> containerView() const { return m_containerView.lock(); }
    std::shared_ptr<kit::View> lineView() const { return m_lineView.lock(); }
    std::shared_ptr<kit::ImageView> imvLive() const { return m_imvLive.lock(); }
    std::shared_ptr<kit::Label> lblTime() const { return m_lblTime.lock(); }
    std::shared_ptr<kit::Button> btnHighlight() const { return m_btnHighlight.lock(); }
    std::shared_ptr<kit::Label> lblLeageName() const { return m_lblLeageName.lock(); }
    std::shared_ptr<kit::ImageView> imvIconA() const { return m_imvIconA.lock(); }
    std::shared_ptr<kit::ImageView> imvIconB() const { return m_imvIconB.lock(); }
    std::shared_ptr<kit::Label> lblTeamA() const { return m_lblTeamA.lock(); }
    std::shared_ptr<kit::Label> lblTeamB() const { return m_lblTeamB.lock(); }
    std::shared_ptr<kit::Label> lblScore() const { return m_lblScore.lock(); }

    // The nib's builder (registered by registerVideoEditorNibs()).
    static std::shared_ptr<kit::View> loadNib();
    void layoutSubviews() override;

private:
    void awakeFromNib();
    void setupFonts();
    void loadLogos();

    std::weak_ptr<kit::View> m_containerView;
    std::weak_ptr<kit::View> m_lineView;
    std::weak_ptr<kit::ImageView> m_imvLive;
    std::weak_ptr<kit::Label> m_lblTime;
    std::weak_ptr<kit::Button> m_btnHighlight;
    std::weak_ptr<kit::Label> m_lblLeageName;
    std::weak_ptr<kit::ImageView> m_imvIconA;
    std::weak_ptr<kit::ImageView> m_imvIconB;
    std::weak_ptr<kit::Label> m_lblTeamA;
    std::weak_ptr<kit::Label> m_lblTeamB;
    std::weak_ptr<kit::Label> m_lblScore;
    kit::RequestToken m_logoA;
    kit::RequestToken m_logoB;
};
