// SharePredictScoreVC: the prediction card of one match: both teams, the
// league, the kick-off, the user's guess and, once the match was played,
// the final score with a verdict and the points won.
//
// A scene of the "Sports" storyboard ("SharePredictScoreVC"); the opener
// sets `currMatch` before the view loads. The card is filled once, when its
// view loads. A played match with a guess is judged then: 10 points for the
// exact score, 3 for the right winner, none otherwise; a match's points go
// into the running total "PredictScoreKey" only the first time it is
// judged (the counted match ids are kept in the user defaults), so opening
// the card again adds nothing. Share draws the card into a PNG picture at
// the screen's scale and hands it with the "A vs B" text to the share
// sheet; after a completed share a confirmation fades out, then every fifth
// completed share on this card brings the rating page once (unless the
// rating prompt was already asked for; nothing while the app has not
// registered the page) and other shares go to the
// interstitial gate. Main thread only.
#pragma once

#include "Core/Match.h"
#include "Views/HeaderBackView.h"
#include "kit/net/RequestToken.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/ActivityViewController.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

class SharePredictScoreVC : public kit::ViewController {
public:
    static constexpr const char* storyboardName = "Sports";
    static constexpr const char* identifier = "SharePredictScoreVC";
    // The running points total.
    static constexpr const char* pointsKey = "PredictScoreKey";
    // Ids of the matches whose points are in the total.
    static constexpr const char* countedMatchesKey = "PredictScoreCountedMatches";
    static constexpr const char* reviewRequestedKey = "store-kit-request-review";
    static constexpr const char* exactText = "Congratulation! You've predicted exactly. +10 points";
    static constexpr const char* closeText = "That was closed! +3 points";
    static constexpr const char* missText = "Better luck on your next prediction";
    static constexpr const char* sharedText = "Shared successful";
    static constexpr int sharesPerRating = 5;
    // The rating page, made through the nib registry (the app registers it).
    static constexpr const char* ratingPageName = "RateAppViewController";

    static void registerScene();
    static std::shared_ptr<SharePredictScoreVC> instantiate();

    // The verdict on a guess against a final score; none when a score is
    // missing or not a whole number.
    struct Verdict {
        std::string text;
        int points = 0;
    };
    static std::optional<Verdict> judge(const std::optional<std::string>& homeGuess,
        const std::optional<std::string>& awayGuess, const std::optional<std::string>& homeFinal,
        const std::optional<std::string>& awayFinal);
    // The stored running total (0 when none).
    static long long totalPoints();

    std::shared_ptr<Match> currMatch;
    // Completed shares on this card, for the rating step.
    int requestRating = 0;
    // The rating page was shown from this card.
    bool hasAskedRate = false;

    std::shared_ptr<HeaderBackView> headerView() const { return m_headerView.lock(); }
    std::shared_ptr<kit::View> vContainer() const { return m_vContainer.lock(); }
    std::shared_ptr<kit::View> vMatchScore() const { return m_vMatchScore.lock(); }
    std::shared_ptr<kit::Label> lblHomeScore() const { return m_lblHomeScore.lock(); }
    std::shared_ptr<kit::Label> lblAwayScore() const { return m_lblAwayScore.lock(); }
    std::shared_ptr<kit::Label> lblTeamAScore() const { return m_lblTeamAScore.lock(); }
    std::shared_ptr<kit::Label> lblTeamBScore() const { return m_lblTeamBScore.lock(); }
    std::shared_ptr<kit::Label> lblTeamAName() const { return m_lblTeamAName.lock(); }
    std::shared_ptr<kit::Label> lblTeamBName() const { return m_lblTeamBName.lock(); }
    std::shared_ptr<kit::ImageView> imvTeamALogo() const { return m_imvTeamALogo; }
    std::shared_ptr<kit::ImageView> imvTeamBLogo() const { return m_imvTeamBLogo; }
    std::shared_ptr<kit::Label> lblPredictStatus() const { return m_lblPredictStatus.lock(); }
    std::shared_ptr<kit::Label> lblLeageName() const { return m_lblLeageName.lock(); }
    std::shared_ptr<kit::Label> lblShareTitle() const { return m_lblShareTitle.lock(); }
    std::shared_ptr<kit::Label> lblTime() const { return m_lblTime.lock(); }
    std::shared_ptr<kit::Button> btnShare() const { return m_btnShare.lock(); }
    std::shared_ptr<kit::ActivityIndicatorView> activityIndicator() const { return m_activityIndicator.lock(); }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    // The share button: draws the card and presents the share sheet.
    void share_Clicked();
    // The card as a picture at the screen's scale; none when it cannot be drawn.
    std::shared_ptr<kit::Image> renderCard();
    // The card as PNG bytes; none when it cannot be drawn.
    std::optional<std::string> cardPNG();

private:
    void setupAppearance();
    void fillMatch();
    void judgeGuess(const std::optional<std::string>& homescore, const std::optional<std::string>& awayscore);
    void showStatusOrChannel();
    void shareFinished(std::optional<std::string> activityType, bool completed, std::optional<std::string> error);
    void showConfirmation(const std::string& message);
    void ratingStep();

    kit::RequestToken m_logoA;
    kit::RequestToken m_logoB;
    // The card's size: phone width less the margins, or 600 × 350 on a pad.
    double m_containerWidth = 0;
    double m_containerHeight = 0;

    std::weak_ptr<HeaderBackView> m_headerView;
    std::weak_ptr<kit::View> m_vContainer;
    std::weak_ptr<kit::View> m_vMatchScore;
    std::weak_ptr<kit::Label> m_lblHomeScore;
    std::weak_ptr<kit::Label> m_lblAwayScore;
    std::weak_ptr<kit::Label> m_lblTeamAScore;
    std::weak_ptr<kit::Label> m_lblTeamBScore;
    std::weak_ptr<kit::Label> m_lblTeamAName;
    std::weak_ptr<kit::Label> m_lblTeamBName;
    std::shared_ptr<kit::ImageView> m_imvTeamALogo;
    std::shared_ptr<kit::ImageView> m_imvTeamBLogo;
    std::weak_ptr<kit::Label> m_lblPredictStatus;
    std::weak_ptr<kit::Label> m_lblLeageName;
    std::weak_ptr<kit::Label> m_lblShareTitle;
    std::weak_ptr<kit::Label> m_lblTime;
    std::weak_ptr<kit::Button> m_btnShare;
    std::weak_ptr<kit::ActivityIndicatorView> m_activityIndicator;
};
