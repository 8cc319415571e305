// GuessScoreNumberViewController: the screen on which the user guesses the
// final score of one match before kick-off.
//
// Made from its own nib ("GuessScoreNumberViewController"); the opener sets
// `currMatch` before the view loads and pushes it. It shows both teams, the
// kick-off day, a countdown to kick-off (ticking once a second only while
// the screen is on screen; "00:00:00" and no more ticks from kick-off on),
// the two guessed scores with plus and minus buttons (never below 0), the
// prediction status, the reminder bell and a share button that opens the
// prediction card. A save stores the guess in the store ("PredictScore")
// and as "home : away" in the user defaults under the match id; a save the
// store refuses shows an error and leaves the screen as it was. A match
// without an id, kick-off or day shows what it has and saves nothing.
// Main thread only.
#pragma once

#include "Core/Match.h"
#include "kit/base/RunLoop.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ViewController.h"
#include "kit/net/RequestToken.h"

#include <memory>
#include <optional>
#include <string>

class GuessScoreNumberViewController : public kit::ViewController {
public:
    static constexpr const char* nibName = "GuessScoreNumberViewController";
    // Score button tags.
    enum ScoreTag { homePlus = 1, homeMinus = 2, awayPlus = 3, awayMinus = 4 };
    // The cancel button's tag once a guess was saved ("Guess other matches").
    static constexpr int otherMatchesTag = 99;
    static constexpr const char* errorTitle = "Prediction not saved";
    static constexpr const char* errorMessage = "Your guess could not be saved. Please try again.";

    static void registerNib();
    static std::shared_ptr<GuessScoreNumberViewController> instantiateFromNib();

    // The match being guessed; set by the opener before the view loads.
    std::shared_ptr<Match> currMatch;
    // Copied into every saved guess's `scorefirst`; nothing sets it.
    std::optional<std::string> scoreFirst;
    // Seconds left to kick-off; empty until the screen first appears.
    std::optional<long long> remainingTime;
    // Whether the countdown timer runs.
    bool isCountingDown() const { return m_timer != nullptr; }

    std::shared_ptr<kit::View> vContainer() const { return m_vContainer.lock(); }
    std::shared_ptr<kit::View> headerView() const { return m_headerView.lock(); }
    std::shared_ptr<kit::View> vBetStatus() const { return m_vBetStatus.lock(); }
    std::shared_ptr<kit::Button> btnContinue() const { return m_btnContinue.lock(); }
    std::shared_ptr<kit::Button> btnBack() const { return m_btnBack.lock(); }
    std::shared_ptr<kit::Button> btnCancel() const { return m_btnCancel.lock(); }
    std::shared_ptr<kit::Button> btnPlus1() const { return m_btnPlus1.lock(); }
    std::shared_ptr<kit::Button> btnMinus1() const { return m_btnMinus1.lock(); }
    std::shared_ptr<kit::Button> btnPlus2() const { return m_btnPlus2.lock(); }
    std::shared_ptr<kit::Button> btnMinus2() const { return m_btnMinus2.lock(); }
    std::shared_ptr<kit::Label> lblHomeScore() const { return m_lblHomeScore.lock(); }
    std::shared_ptr<kit::Label> lblAwayScore() const { return m_lblAwayScore.lock(); }
    std::shared_ptr<kit::Label> lblTeamAName() const { return m_lblTeamAName.lock(); }
    std::shared_ptr<kit::Label> lblTeamBName() const { return m_lblTeamBName.lock(); }
    std::shared_ptr<kit::ImageView> imvTeamALogo() const { return m_imvTeamALogo; }
    std::shared_ptr<kit::ImageView> imvTeamBLogo() const { return m_imvTeamBLogo; }
    std::shared_ptr<kit::Label> lblTimeLeft() const { return m_lblTimeLeft.lock(); }
    std::shared_ptr<kit::Button> btnLove() const { return m_btnLove.lock(); }
    std::shared_ptr<kit::Button> btnShare() const { return m_btnShare.lock(); }
    std::shared_ptr<kit::Label> lblStartTime() const { return m_lblStartTime.lock(); }
    std::shared_ptr<kit::Label> lblBetStatus() const { return m_lblBetStatus.lock(); }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

    // Actions.
    void btnUpdateScore_Clicked(kit::Button& sender);
    void btnBet_Clicked();
    void btnBack_Clicked();
    void btnCancel_Clicked();
    void btnShare_Clicked();
    void btnLove_Clicked();

private:
    void setupAppearance();
    void fillMatch();
    void setPredicted(bool predicted);
    void startCountdown();
    void stopCountdown();
    void tick();
    void revealActionButtons();
    void showSaveError();
    bool storeGuess(const GuessMatchItem& item);

    // The header's top: below the status bar, lower on notch devices.
    double m_headerPosY = 20;

    std::unique_ptr<kit::Timer> m_timer;
    kit::RequestToken m_logoA;
    kit::RequestToken m_logoB;

    std::weak_ptr<kit::View> m_vContainer;
    std::weak_ptr<kit::View> m_headerView;
    std::weak_ptr<kit::View> m_vBetStatus;
    std::weak_ptr<kit::Button> m_btnContinue;
    std::weak_ptr<kit::Button> m_btnBack;
    std::weak_ptr<kit::Button> m_btnCancel;
    std::weak_ptr<kit::Button> m_btnPlus1;
    std::weak_ptr<kit::Button> m_btnMinus1;
    std::weak_ptr<kit::Button> m_btnPlus2;
    std::weak_ptr<kit::Button> m_btnMinus2;
    std::weak_ptr<kit::Label> m_lblHomeScore;
    std::weak_ptr<kit::Label> m_lblAwayScore;
    std::weak_ptr<kit::Label> m_lblTeamAName;
    std::weak_ptr<kit::Label> m_lblTeamBName;
    std::shared_ptr<kit::ImageView> m_imvTeamALogo;
    std::shared_ptr<kit::ImageView> m_imvTeamBLogo;
    std::weak_ptr<kit::Label> m_lblTimeLeft;
    std::weak_ptr<kit::Button> m_btnLove;
    std::weak_ptr<kit::Button> m_btnShare;
    std::weak_ptr<kit::Label> m_lblStartTime;
    std::weak_ptr<kit::Label> m_lblBetStatus;
};
