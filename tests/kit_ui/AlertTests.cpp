/*
 * Presents alerts and action sheets from a root controller and answers them as a user would, by
 * title, by tapping a button or by typing. The order under test is the same throughout: an answer
 * dismisses the alert, and then the chosen action's handler runs, so a handler can present
 * something new from the same controller. Text fields are read inside the handler, after typing.
 * Each test gives the loop a second after presenting or answering, so that transitions and
 * handlers are done before it looks.
 */
#include "kit/testing/ui/UITest.h"
#include "kit/ui/Application.h"

namespace {

using namespace kit;

class AlertTest : public kit::testing::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        root = std::make_shared<ViewController>();
        show(root);
    }
    std::shared_ptr<ViewController> root;
};

TEST_F(AlertTest, ChosenActionDismissesTheAlertThenRunsItsHandlerOnce)
{
    struct Case {
        const char* answer;
        bool byTap; // through the alert's button in the window, as a user would
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = { { "OK", false, { "OK" } }, { "Cancel", false, { "Cancel" } },
        { "Delete", false, { "Delete" } }, { "Delete", true, { "Delete" } }, { "Cancel", true, { "Cancel" } } };
    for (auto& c : cases) {
        std::vector<std::string> ran;
        auto alert = AlertController::make("Remove playlist?", "It cannot be undone.");
        // Shared by the three actions, so the list shows which handler ran and how often. It
        // refers to variables of this loop pass, so it must run before the pass ends.
        auto record = [&](AlertAction& a) {
            ran.push_back(a.title());
            // The alert is gone by the time the handler runs.
            EXPECT_EQ(root->presentedViewController(), nullptr);
        };
        alert->addAction(AlertAction::make("OK", AlertAction::Style::Default, record));
        alert->addAction(AlertAction::make("Cancel", AlertAction::Style::Cancel, record));
        alert->addAction(AlertAction::make("Delete", AlertAction::Style::Destructive, record));
        root->present(alert, true);
        // Lets the animated presentation finish before the alert is looked up and answered.
        runFor(1);
        ASSERT_EQ(kit::testing::presentedAlert(), alert) << c.answer;
        if (c.byTap)
            EXPECT_TRUE(kit::testing::tapText(*alert->view(), c.answer)) << c.answer;
        else
            EXPECT_TRUE(kit::testing::answerAlert(c.answer)) << c.answer;
        // Asked before the loop runs again, so the alert must turn down a second answer from the
        // moment it accepts the first, not just once it has left the screen.
        EXPECT_FALSE(alert->perform(c.answer)) << "a second answer is ignored";
        runFor(1);
        // Comparing with a one-element list catches a wrong handler, a missing one and a handler
        // that ran twice.
        EXPECT_EQ(ran, c.expected) << c.answer;
        EXPECT_EQ(kit::testing::presentedAlert(), nullptr) << c.answer;
        EXPECT_EQ(kit::testing::visibleController(), root) << c.answer;
    }
}

TEST_F(AlertTest, HandlersReadTheTextFieldAndUnknownAnswersAreRefused)
{
    std::string saved;
    auto alert = AlertController::make("Rename", "", AlertController::Style::Alert);
    alert->addTextField([](TextField& field) { field.setText("Old name"); });
    // The handler takes the alert by reference and reads the field when it runs, so it sees the
    // typed text and not "Old name".
    alert->addAction(AlertAction::make("Save", AlertAction::Style::Default, [&](AlertAction&) { saved = alert->textFields()[0]->text(); }));
    alert->addAction(AlertAction::make("Cancel", AlertAction::Style::Cancel));
    // Only one cancel action is kept.
    alert->addAction(AlertAction::make("Cancel again", AlertAction::Style::Cancel));
    // Three actions were added, but the second Cancel-style one is dropped, which leaves Save and
    // Cancel.
    EXPECT_EQ(alert->actions().size(), 2u);
    root->present(alert, false);
    runFor(1);

    // An unknown title returns false and leaves the alert open; otherwise the answer "Save" below
    // would have nothing to act on.
    EXPECT_FALSE(kit::testing::answerAlert("Nope"));
    auto field = alert->textFields()[0];
    // Emptied first because typing adds to what is there; without this the result would still
    // contain "Old name".
    field->setText("");
    EXPECT_EQ(kit::testing::typeText(*field, "Derby"), "Derby");
    EXPECT_TRUE(kit::testing::answerAlert("Save"));
    runFor(1);
    EXPECT_EQ(saved, "Derby");
}

// A person types as soon as a box with a field opens: the first field has
// the keyboard once the alert is on screen, animated or not.
TEST_F(AlertTest, TheFirstFieldHasTheKeyboardAsTheAlertOpens)
{
    for (bool animated : { true, false }) {
        std::string saved;
        auto alert = AlertController::make("Rename", "");
        // The preset text makes the first field recognisable: the empty second field could not use
        // up the four backspaces below.
        alert->addTextField([](TextField& field) { field.setText("Horn"); });
        alert->addTextField();
        alert->addAction(AlertAction::make("Save", AlertAction::Style::Default, [&](AlertAction&) { saved = alert->textFields()[0]->text(); }));
        root->present(alert, animated);
        runFor(1);
        EXPECT_TRUE(alert->textFields()[0]->isFirstResponder()) << animated;
        // No field is named here, so the keys go wherever the keyboard focus is. Four backspaces
        // remove "Horn", then "Derby" is typed; the saved text proves that the first field got
        // both.
        EXPECT_TRUE(kit::testing::typeKeys("\b\b\b\bDerby")) << animated;
        EXPECT_TRUE(kit::testing::answerAlert("Save"));
        runFor(1);
        EXPECT_EQ(saved, "Derby") << animated;
        EXPECT_FALSE(alert->textFields()[0]->isFirstResponder()) << "the keyboard goes with the alert";
    }
}

TEST_F(AlertTest, ActionSheetHandlerCanPresentAnotherAlert)
{
    auto sheet = AlertController::make("", "", AlertController::Style::ActionSheet);
    auto follow = AlertController::make("Done", "");
    follow->addAction(AlertAction::make("OK"));
    // Presents from root, which can work because the sheet has already been dismissed when its
    // handler runs.
    sheet->addAction(AlertAction::make("Share", AlertAction::Style::Default, [&](AlertAction&) { root->present(follow, false); }));
    root->present(sheet, false);
    runFor(1);
    EXPECT_TRUE(kit::testing::answerAlert("Share"));
    runFor(1);
    EXPECT_EQ(kit::testing::presentedAlert(), follow);
}

} // namespace
