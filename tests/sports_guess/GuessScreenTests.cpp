// The guess screen: its countdown, its score buttons, saving and updating a
// guess, and a save the store refuses.
#include "GuessTest.h"

#include "Core/CoreDataModel.h"
#include "Core/StoreContainer.h"
#include "Sports/Predict/GuessScoreNumberViewController.h"
#include "Sports/Predict/SharePredictScoreVC.h"
#include "Sports/Reminder/MatchReminderBell.h"
#include "Sports/Reminder/testing/FakeMatchReminders.h"
#include "kit/base/UserDefaults.h"
#include "kit/data/ObjectContext.h"
#include "kit/ui/AlertController.h"

#include <gtest/gtest.h>

namespace {

using Screen = GuessScoreNumberViewController;

// Tests open the screen through open, drive it by sending touch events to its buttons and by
// writing its score labels, then read back labels, store, settings and logged actions. runFor
// moves the clock, which is why exact countdown texts can be expected.
class GuessScreenTest : public GuessTest {
protected:
    // The match is set before the push, because showing the screen is what makes it read the match
    // and its stored guess. Each call puts up a new navigation controller and overwrites
    // navigation, so a later pop acts on the screen opened last.
    std::shared_ptr<Screen> open(std::shared_ptr<Match> match)
    {
        auto screen = Screen::instantiateFromNib();
        screen->currMatch = std::move(match);
        navigation = showPushed(screen);
        return screen;
    }

    void tap(const std::shared_ptr<kit::Button>& button)
    {
        // ASSERT_TRUE leaves just this helper, so after a missing button the failure is recorded
        // and the calling test goes on with its next line.
        ASSERT_TRUE(button);
        button->sendActions(kit::ControlEvent::TouchUpInside);
    }

    // Writes the labels instead of tapping plus and minus. That is enough for a save, since the
    // screen takes the guess from the label texts when btnContinue is tapped.
    void setScore(Screen& screen, int home, int away)
    {
        screen.lblHomeScore()->setText(std::to_string(home));
        screen.lblAwayScore()->setText(std::to_string(away));
    }

    std::shared_ptr<kit::NavigationController> navigation;
};

struct CountdownCase {
    long long secondsAhead;
    std::string first;
    std::string second;
};

TEST_F(GuessScreenTest, CountdownShowsOneSecondLessAtOnceThenTicks)
{
    // The text runs one second behind the time to kick-off: 3700 leaves 3699, which is 1 h 1 min
    // 39 s. Days appear once 25 hours are left, not 24: 90000 leaves 89999 and reads 24:59:59,
    // while 90001 leaves 90000 and reads "1 days, 01:00:00", dropping back to plain hours a second
    // later.
    const CountdownCase cases[] = {
        { 3700, "01:01:39", "01:01:38" },
        { 90000, "24:59:59", "24:59:58" },
        { 90001, "1 days, 01:00:00", "24:59:59" },
        { 100000, "1 days, 03:46:39", "1 days, 03:46:38" },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.secondsAhead);
        auto screen = open(makeMatch(test.secondsAhead));
        EXPECT_EQ(screen->lblTimeLeft()->text(), test.first);
        runFor(1);
        EXPECT_EQ(screen->lblTimeLeft()->text(), test.second);
        navigation->pop(false);
        // The loop gets a turn after the pop so that the screen can learn it has gone before its
        // timer is looked at.
        runFor(0);
        EXPECT_FALSE(screen->isCountingDown()) << "the timer lives only while the screen is shown";
    }
}

TEST_F(GuessScreenTest, CountdownStopsAtZeroFromKickOffOn)
{
    auto screen = open(makeMatch(2));
    EXPECT_EQ(screen->lblTimeLeft()->text(), "00:01");
    runFor(1);
    EXPECT_EQ(screen->lblTimeLeft()->text(), "00:00:00");
    EXPECT_FALSE(screen->isCountingDown());
    runFor(5);
    EXPECT_EQ(screen->lblTimeLeft()->text(), "00:00:00");

    // With 1 second ahead, the second taken off at once already leaves 0, so no countdown runs. A
    // kick-off 100 seconds past shows zero, not a negative time.
    for (long long ahead : { 1LL, 0LL, -100LL }) {
        SCOPED_TRACE(ahead);
        auto started = open(makeMatch(ahead));
        EXPECT_EQ(started->lblTimeLeft()->text(), "00:00:00");
        EXPECT_FALSE(started->isCountingDown());
    }
}

TEST_F(GuessScreenTest, ScoreButtonsNeverGoBelowZeroAndRevealTheActions)
{
    auto screen = open(makeMatch());
    // A stored 0 : 0 puts both labels at the lower limit, which the first minus tap below then
    // meets.
    storeGuess("m1", "0", "0");
    screen = open(makeMatch()); // a saved guess hides the action buttons
    ASSERT_TRUE(screen->btnContinue()->isHidden());
    EXPECT_EQ(screen->btnContinue()->title(kit::ControlState::Normal), "Predict again");

    // Minus at 0 changes no score and still brings the buttons back, so the reveal hangs on the
    // tap and not on a new value.
    tap(screen->btnMinus1());
    EXPECT_EQ(screen->lblHomeScore()->text(), "0");
    EXPECT_FALSE(screen->btnContinue()->isHidden());
    EXPECT_FALSE(screen->btnCancel()->isHidden());
    runFor(1.1);
    EXPECT_EQ(screen->btnContinue()->alpha(), 1);

    // Twelve taps from 0 give 12, so the score is not held to one digit. The away side goes to 1,
    // back to 0, and stays there on the second minus.
    for (int i = 0; i < 12; ++i)
        tap(screen->btnPlus1());
    tap(screen->btnPlus2());
    tap(screen->btnMinus2());
    tap(screen->btnMinus2());
    EXPECT_EQ(screen->lblHomeScore()->text(), "12");
    EXPECT_EQ(screen->lblAwayScore()->text(), "0");

    // A label that holds no number is left as it is by the plus button, not counted up from 0.
    screen->lblAwayScore()->setText("x");
    tap(screen->btnPlus2());
    EXPECT_EQ(screen->lblAwayScore()->text(), "x");
}

TEST_F(GuessScreenTest, SavesThenUpdatesTheGuess)
{
    auto match = makeMatch();
    auto screen = open(match);
    EXPECT_EQ(screen->lblBetStatus()->text(), "Not predicted yet");
    EXPECT_TRUE(screen->btnShare()->isHidden());

    setScore(*screen, 2, 1);
    tap(screen->btnContinue());
    runFor(1.1);
    auto stored = CoreDataModel::shared().loadGuessMatchItem("m1");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->homescore, "2");
    EXPECT_EQ(stored->awayscore, "1");
    // The settings keep a second copy of the guess under the bare match id, written as home :
    // away, and it must agree with the stored row.
    EXPECT_EQ(kit::UserDefaults::standard().stringForKey("m1"), "2 : 1");
    EXPECT_EQ(screen->lblBetStatus()->text(), "Predicted");
    EXPECT_FALSE(screen->btnShare()->isHidden());
    EXPECT_EQ(screen->btnCancel()->tag(), Screen::otherMatchesTag);
    EXPECT_EQ(screen->btnCancel()->title(kit::ControlState::Normal), "Guess other matches");
    ASSERT_TRUE(match->guessItem);
    EXPECT_EQ(match->guessItem->homescore, "2");
    EXPECT_TRUE(ReloadFlags::shared().isShouldReload);
    EXPECT_EQ(actions(), std::vector<std::string> { "guess-score-2 : 1" });

    tap(screen->btnContinue()); // unchanged: nothing happens
    EXPECT_EQ(actions().size(), 1u);

    // The results are read right after this tap with no wait, so an update has to reach the store,
    // the settings and the log before the tap returns.
    setScore(*screen, 0, 3);
    tap(screen->btnContinue());
    stored = CoreDataModel::shared().loadGuessMatchItem("m1");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->homescore, "0");
    EXPECT_EQ(stored->awayscore, "3");
    auto& context = *StoreContainer::shared().viewContext();
    auto rows = context.count(kit::FetchRequest("PredictScore"));
    ASSERT_TRUE(rows);
    EXPECT_EQ(*rows, 1u) << "an update rewrites the one row";
    EXPECT_EQ(kit::UserDefaults::standard().stringForKey("m1"), "0 : 3");
    EXPECT_EQ(actions().back(), "guess-score-0 : 3");

    // Opened again, the screen shows the saved guess.
    auto reopened = open(makeMatch());
    EXPECT_EQ(reopened->lblHomeScore()->text(), "0");
    EXPECT_EQ(reopened->lblAwayScore()->text(), "3");
    EXPECT_EQ(reopened->lblBetStatus()->text(), "Predicted");
    EXPECT_TRUE(reopened->btnCancel()->isHidden());
}

TEST_F(GuessScreenTest, ARefusedSaveShowsAnErrorAndKeepsTheScreenAsItWas)
{
    auto match = makeMatch();
    auto screen = open(match);
    setScore(*screen, 1, 1);
    // One save fails and the next goes through. Settings, guessItem, status label and button tag
    // may change only after the store has accepted the guess, or the screen would claim one that
    // does not exist.
    StoreContainer::shared().viewContext()->failNextSave();
    tap(screen->btnContinue());
    runFor(1.1);

    auto alert = std::dynamic_pointer_cast<kit::AlertController>(screen->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle(), Screen::errorTitle);
    EXPECT_EQ(screen->lblBetStatus()->text(), "Not predicted yet");
    EXPECT_TRUE(screen->btnShare()->isHidden());
    EXPECT_TRUE(screen->vBetStatus()->isHidden());
    EXPECT_NE(screen->btnCancel()->tag(), Screen::otherMatchesTag);
    EXPECT_FALSE(match->guessItem);
    EXPECT_FALSE(kit::UserDefaults::standard().hasKey("m1"));
    EXPECT_FALSE(CoreDataModel::shared().loadGuessMatchItem("m1"));
    EXPECT_EQ(actions(), std::vector<std::string> { "coredata-add-error" });

    // The same guess saved again once the store takes it.
    alert->dismiss(false);
    runFor(0);
    // No score is set again: the labels still hold 1 and 1 after the refusal, so a plain second
    // tap is enough.
    tap(screen->btnContinue());
    EXPECT_TRUE(CoreDataModel::shared().loadGuessMatchItem("m1"));
    EXPECT_EQ(screen->lblBetStatus()->text(), "Predicted");
}

TEST_F(GuessScreenTest, ARefusedUpdateKeepsTheEarlierGuess)
{
    auto screen = open(makeMatch());
    setScore(*screen, 2, 0);
    tap(screen->btnContinue());
    runFor(1.1);
    setScore(*screen, 3, 0);
    StoreContainer::shared().viewContext()->failNextSave();
    tap(screen->btnContinue());
    EXPECT_TRUE(std::dynamic_pointer_cast<kit::AlertController>(screen->presentedViewController()));
    EXPECT_EQ(kit::UserDefaults::standard().stringForKey("m1"), "2 : 0");
    // The refused 3 must not linger in what a later load returns.
    EXPECT_EQ(CoreDataModel::shared().loadGuessMatchItem("m1")->homescore, "2");
    EXPECT_EQ(screen->currMatch->guessItem->homescore, "2");
}

TEST_F(GuessScreenTest, ShareOpensTheCardAndCancelGoesToTheRoot)
{
    auto screen = open(makeMatch());
    setScore(*screen, 1, 0);
    tap(screen->btnContinue());
    runFor(1.1);
    tap(screen->btnShare());
    runFor(1);
    auto card = std::dynamic_pointer_cast<SharePredictScoreVC>(navigation->topViewController());
    ASSERT_TRUE(card);
    EXPECT_EQ(card->currMatch, screen->currMatch);
    EXPECT_EQ(actions().back(), "open-share-predict-score");

    // The card is popped first to bring the guess screen back. Its btnCancel, retitled by the
    // save, then pops to the root, which leaves one controller on the stack.
    navigation->pop(false);
    runFor(0);
    tap(screen->btnCancel());
    runFor(1);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_EQ(actions().back(), "guess-score-other-matches");
}

TEST_F(GuessScreenTest, TheBellTogglesTheReminderThenLogsItsTap)
{
    std::vector<std::string> reminders;
    auto& services = FakeMatchReminders::installed();
    // Both callbacks write to a local vector by reference, so they may run only while this test's
    // body does.
    services.addReminder = [&](const Match& match) { reminders.push_back("add " + *match.matchId); };
    services.removeReminder = [&](const Match& match) { reminders.push_back("remove " + *match.matchId); };
    kit::UserDefaults::standard().setBool(MatchReminderBell::enabledKey, true);
    auto screen = open(makeMatch());
    auto bellImage = [&] {
        auto image = screen->btnLove()->image(kit::ControlState::Normal);
        return image ? image->name() : std::string();
    };
    EXPECT_EQ(bellImage(), MatchReminderBell::unlitImageName);

    tap(screen->btnLove());
    runFor(0.5);
    EXPECT_TRUE(screen->currMatch->isAddedNoti);
    EXPECT_EQ(bellImage(), MatchReminderBell::litImageName);
    EXPECT_TRUE(ReloadFlags::shared().isShouldReload);
    // Adding a reminder may put an alert over the screen. It is dismissed if present, so that the
    // second tap starts from the bare screen again.
    if (auto alert = std::dynamic_pointer_cast<kit::AlertController>(screen->presentedViewController()))
        alert->dismiss(false);
    runFor(0.5);

    tap(screen->btnLove());
    runFor(0.5);
    EXPECT_FALSE(screen->currMatch->isAddedNoti);
    EXPECT_EQ(bellImage(), MatchReminderBell::unlitImageName);
    EXPECT_EQ(reminders, (std::vector<std::string> { "add m1", "remove m1" }));
    // Each tap logs two actions in a fixed order: the change of the reminder first, then the click
    // on the guess screen.
    EXPECT_EQ(actions(), (std::vector<std::string> { "match-detail-add-notification", "guess-score-notify-clicked",
                             "match-detail-remove-notification", "guess-score-notify-clicked" }));
}

} // namespace
