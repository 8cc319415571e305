// MatchRowCell: one match in a table row, as the matches screen and the
// score video's chooser and slide show list all draw it: the league, both
// teams with logos, the two scores, a time or state text and the live marks,
// filled from the match's status. The rows that derive from it add their own
// buttons and lay the parts out; this class builds the parts and fills them.
//
// Filling by status: "Played" shows "Full Time" and the score, the winner's
// score in the theme's highlight colour (a draw highlights neither);
// "Playing" (where the row follows play) the minute and the bordered live
// badge; "Cancelled" "Postp." and "?" against "?"; any other status the
// kick-off time the caller chose and "?" against "?" (a match with no status
// keeps the row's score texts, and a missing kick-off time keeps the time).
// Logos load when the settings allow it, else "shield"; the loads are tokens
// the row owns, dropped on reuse. Main thread only.
#pragma once

#include "Core/Match.h"

#include "kit/net/RequestToken.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

#include <memory>
#include <optional>
#include <string>

class MatchRowCell : public kit::TableViewCell {
public:
    explicit MatchRowCell(std::string identifier);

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

protected:
    // How a deriving row sets its texts: sizes and alignments of its nib.
    struct Look {
        kit::TextAlignment timeAlignment;
        double teamFontSize;
        kit::TextAlignment homeTeamAlignment;
        int teamLines;
        double scoreFontSize;
        kit::TextAlignment awayScoreAlignment;
        bool liveBadgeShown; // the live row's nib shows the badge from the start
        bool liveImageFits;
    };
    // Builds the parts into the content view of a row `height` high (the nib's part).
    void buildParts(const Look&, double height);
    struct Fill {
        std::optional<std::string> kickOffTime; // the "HH:mm:ss" text a match not started shows
        bool followsPlay = false; // "Playing" shows the minute and the live badge
    };
    void fill(const Match&, const Fill&);

private:
    void showMinute(const Match&, kit::Label& time) const;
    void loadLogos(const Match&);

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
    kit::RequestToken m_logoA;
    kit::RequestToken m_logoB;
};
