// MatchDetailHeaderView: the block at the top of the match detail screen:
// league, both teams with logos, the score (or "VS" before kick-off), a
// status line, the reminder bell, the prediction button and the video
// button.
//
// It draws one match and hands every tap to its delegate; it makes no
// requests of its own. The header reads two marks from the user defaults:
// the reminder mark "notify-" + match id and the score guess stored under
// the match id. Drawing never changes the match record: a live match with
// empty scores shows 0 without writing it into the shared record. Missing
// fields leave or clear their labels as configure() says. The content comes
// from the nib "MatchDetailHeaderView" (registerNib()). Main thread only.
#pragma once

#include "Core/Match.h"
#include "Sports/MatchDetail/MatchDetailHeaderViewDelegate.h"
#include "kit/net/RequestToken.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/View.h"

#include <memory>
#include <optional>
#include <string>

class MatchDetailHeaderView : public kit::View {
public:
    static constexpr const char* nibName = "MatchDetailHeaderView";
    // The nib's offset of the header's body below the top, and the one a
    // notch device uses.
    static constexpr double defaultSegmentPosY = 20;
    static constexpr double notchSegmentPosY = 32;

    MatchDetailHeaderView();
    explicit MatchDetailHeaderView(const kit::Rect& frame);

    static void registerNib();

    std::weak_ptr<MatchDetailHeaderViewDelegate> delegate;
    // The match last drawn.
    std::shared_ptr<Match> currentMatch;

    // Draws a match.
    void configure(const std::shared_ptr<Match>& match);
    // Writes the live minute into lblTime.
    void updateMinuteLabel(const Match& match, long long extraMinutes);

    // "A vs B" and the status's suffix; empty without both team names.
    static std::string videoKeyword(const Match& match);
    // The score line: both scores with "-" between, five spaces each side;
    // an empty or missing score shows as 0 when `zeroForEmpty`.
    static std::string scoreText(const Match& match, bool zeroForEmpty);

    // Button actions.
    void backClicked();
    void addNoti();
    void btnPredictClicked();
    void btnShareClicked();
    void btnVideo_Clicked();

    void layoutSubviews() override;

    // Outlets (set by the nib).
    std::shared_ptr<kit::View> contentView;
    std::shared_ptr<kit::View> navView;
    std::shared_ptr<kit::Label> lblLeagueName;
    std::shared_ptr<kit::Label> lblTeamAName;
    std::shared_ptr<kit::Label> lblTeamBName;
    std::shared_ptr<kit::Label> lblTime;
    std::shared_ptr<kit::Label> lblDate;
    std::shared_ptr<kit::Label> lblScore;
    std::shared_ptr<kit::ImageView> imvTeamALogo;
    std::shared_ptr<kit::ImageView> imvTeamBLogo;
    std::shared_ptr<kit::ImageView> imvLive;
    std::shared_ptr<kit::Button> btnNoti;
    std::shared_ptr<kit::Button> btnBack;
    std::shared_ptr<kit::Button> btnField;
    std::shared_ptr<kit::Button> btnBet;
    std::shared_ptr<kit::Button> btnVideo;
    std::shared_ptr<kit::LayoutConstraint> segmentPosY;

private:
    void setupViews();
    void drawPrediction(const Match& match);

    kit::RequestToken m_logoALoad;
    kit::RequestToken m_logoBLoad;
};
