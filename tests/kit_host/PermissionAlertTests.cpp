// Permission prompts on the desktop: an alert inside the app's window over
// whatever is presented, the run loop going on while it is open, and the
// chosen action giving the answer once; and the app's settings page, where
// a refusal is taken back.
#include "kit/host/PermissionAlert.h"
#include "kit/base/Queue.h"
#include "kit/host/AppSettingsViewController.h"
#include "kit/host/DesktopOpener.h"
#include "kit/ui/Application.h"
#include "kit/playback/AudioSession.h"
#include "kit/services/PhotoLibrary.h"
#include "kit/testing/ui/UITest.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace kit;

namespace {

// The tests need a request that really asks, so each starts with the shared audio session's
// permission set back to Undetermined and a bare root controller on screen. A permission already
// answered would bring up no alert, as the last test here shows.
class PermissionAlertTest : public kit::testing::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        AudioSession::shared().setRecordPermission(AudioSession::RecordPermission::Undetermined);
        root = std::make_shared<ViewController>();
        show(root);
        PermissionAlert::install();
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the prompt goes first, then what UITest set up.
        PermissionAlert::uninstall();
        UITest::TearDown();
    }
    std::shared_ptr<ViewController> root;
};

} // namespace

TEST_F(PermissionAlertTest, TheMicrophoneIsAskedInTheWindowWhileTheAppRuns)
{
    // Something the user opened earlier: the alert goes over it.
    auto sheet = std::make_shared<ViewController>();
    root->present(sheet, false);
    runFor(0.3);

    // The session answers on a system queue.
    std::atomic<int> answer { -1 };
    // -1 stands for no answer yet, 0 for refused and 1 for granted. It is atomic because the
    // callback may run on another thread than the one reading it.
    AudioSession::shared().requestRecordPermission([&answer](bool granted) { answer = granted; });
    int ticks = 0;
    // The blocks fall due at 0.1 to 0.5 seconds, all inside the one-second run below, so a count
    // of 5 means the main queue was served with the alert up.
    for (int i = 1; i <= 5; ++i)
        mainQueue().asyncAfter(0.1 * i, [&ticks] { ++ticks; });
    runFor(1.0);

    EXPECT_EQ(ticks, 5) << "the run loop keeps running while the alert is open";
    auto alert = kit::testing::presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle(), "Microphone");
    EXPECT_EQ(sheet->presentedViewController(), alert);
    EXPECT_EQ(alert->view()->window(), window.get()) << "inside the app's window";
    // Showing the alert must not answer by itself; only the chosen action may.
    EXPECT_EQ(answer, -1);

    EXPECT_TRUE(kit::testing::answerAlert("OK"));
    runFor(0.6); // the alert leaves, then its action runs
    EXPECT_TRUE(runUntilDone([&] { return answer != -1; }));
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(AudioSession::shared().recordPermission(), AudioSession::RecordPermission::Granted);
    EXPECT_FALSE(kit::testing::presentedAlert());
}

TEST_F(PermissionAlertTest, DontAllowDeniesThePhotoLibrary)
{
    // SetUp has already called install, so it has to bear a second call, made here after the
    // policy changes.
    PhotoLibrary::shared().setAuthorizationPolicy(PhotoLibrary::AuthorizationPolicy::Ask);
    PermissionAlert::install();
    std::atomic<int> answer { -1 };
    PhotoLibrary::shared().requestAuthorization([&answer](PhotoAuthorizationStatus status) { answer = static_cast<int>(status); });
    runFor(0.6);
    auto alert = kit::testing::presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle(), "Photos");
    EXPECT_TRUE(kit::testing::answerAlert("Don't Allow"));
    runFor(0.6);
    EXPECT_TRUE(runUntilDone([&] { return answer != -1; }));
    EXPECT_EQ(answer, static_cast<int>(PhotoAuthorizationStatus::Denied));
}

TEST_F(PermissionAlertTest, WithoutAWindowTheAnswerIsNo)
{
    // With no root controller there is nothing to present the alert on.
    window->setRootViewController(nullptr);
    // A list rather than a flag, so a second answer would show. The loop is not run before the
    // check, so the refusal has to come before ask returns.
    std::vector<bool> answers;
    PermissionAlert::ask("Microphone", "?", [&answers](bool granted) { answers.push_back(granted); });
    EXPECT_EQ(answers, std::vector<bool> { false });
}

// A refusal is not for ever: the app's settings link opens the app's own
// page, whose switch takes it back, and the next request is granted at once.
TEST_F(PermissionAlertTest, ARefusalIsTakenBackOnTheAppsSettingsPage)
{
    auto& application = Application::shared();
    // The opener is set on the shared application, so it is taken away again at the end of the
    // test.
    application.setURLOpener(openFromApp);
    application.openURL(Application::openSettingsURLString);
    runFor(0.6);
    // The cast gives null both when nothing is presented and when it is some other screen, so one
    // check covers the two.
    auto page = std::dynamic_pointer_cast<AppSettingsViewController>(root->presentedViewController());
    ASSERT_TRUE(page) << "the settings link opens the app's page";
    EXPECT_TRUE(page->rowTitles().empty());
    EXPECT_TRUE(kit::testing::findByText(*page->view(), AppSettingsViewController::nothingAskedText));
    ASSERT_TRUE(kit::testing::tapText(*page->view(), AppSettingsViewController::doneTitle));
    runFor(0.6);
    EXPECT_FALSE(root->presentedViewController());

    std::atomic<int> answer { -1 };
    AudioSession::shared().requestRecordPermission([&answer](bool granted) { answer = granted; });
    runFor(0.6);
    ASSERT_TRUE(kit::testing::answerAlert("Don't Allow"));
    runFor(0.6);
    ASSERT_TRUE(runUntilDone([&] { return answer != -1; }));
    EXPECT_EQ(answer, 0);

    // The page is opened afresh, now that a request has been refused, and should list that one
    // permission.
    application.openURL(Application::openSettingsURLString);
    runFor(0.6);
    page = std::dynamic_pointer_cast<AppSettingsViewController>(root->presentedViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->rowTitles(), std::vector<std::string> { "Microphone" }) << "only what was asked for";
    auto microphone = page->switchFor("Microphone");
    ASSERT_TRUE(microphone);
    EXPECT_FALSE(microphone->isOn());
    // No loop runs between the tap and the checks: the switch and the session's permission both
    // change within the tap.
    ASSERT_TRUE(kit::testing::tap(*microphone));
    EXPECT_TRUE(microphone->isOn());
    EXPECT_EQ(AudioSession::shared().recordPermission(), AudioSession::RecordPermission::Granted);
    ASSERT_TRUE(kit::testing::tapText(*page->view(), AppSettingsViewController::doneTitle));
    runFor(0.6);
    EXPECT_FALSE(root->presentedViewController());

    // Cleared because the 0 left from the refusal would end the wait below at once, before the new
    // answer came.
    answer = -1;
    AudioSession::shared().requestRecordPermission([&answer](bool granted) { answer = granted; });
    // Time enough for a prompt to appear, so finding none means something.
    runFor(0.6);
    EXPECT_FALSE(kit::testing::presentedAlert()) << "asked and answered: no prompt again";
    ASSERT_TRUE(runUntilDone([&] { return answer != -1; }));
    EXPECT_EQ(answer, 1);
    application.setURLOpener(nullptr);
}
