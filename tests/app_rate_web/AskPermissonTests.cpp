/*
 * Drives the photo permission page through its ways in and out: already authorised, granted,
 * refused, closed by hand, and gone before the answer arrives. The fixture shows the page either
 * presented over another controller or as the window's root, and the tests then look at what the
 * presenter or window holds and at the "APP_INIT_KEY" default. A page opened for closing only
 * dismisses itself and leaves that key unset. A first-run page swaps the root for the tab bar
 * controller and stores the key.
 */
#include "PagesTest.h"

#include "App/AppDelegate.h"
#include "App/AppPagesScreens.h"
#include "App/CustomTabbarController.h"
#include "App/AskPermissonViewController.h"
#include "Core/CMSConfig.h"
#include "VideoEditor/VideoEditorHomeVC.h"
#include "kit/base/Queue.h"
#include "kit/base/UserDefaults.h"
#include "kit/services/PhotoLibrary.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Storyboard.h"

#include <gtest/gtest.h>

namespace {
// Registered in SetUp under the same "TabA" that the configured section carries as its type, so
// the tab bar has a screen for its one tab.
class TabScreen : public kit::ViewController { };

class AskPermissonTest : public PagesTest {
protected:
    void SetUp() override
    {
        // Comes first because it provides the fresh settings that the sections below are written
        // into.
        PagesTest::SetUp();
        kit::Storyboard::registerClass<TabScreen>("Main", "TabA");
        CMSConfig::settings().tabbarControllerSections = PlaylistItems {
            makeItem("A", "a", "TabA"),
        };
    }
    kit::PhotoLibrary& library() { return kit::PhotoLibrary::shared(); }
    // The page as the window's root, the way a first run shows it.
    std::shared_ptr<AskPermissonViewController> showPage(bool isDismis)
    {
        auto page = AskPermissonViewController::instantiateFromNib();
        // Set before the page goes on screen: an already authorised page acts on this flag during
        // the one-second run below, so a later change would miss it.
        page->isDismis = isDismis;
        if (isDismis) {
            presenter = std::make_shared<kit::ViewController>();
            show(presenter);
            presenter->present(page, false);
        } else {
            show(page);
        }
        // Lets the page appear and react. When the library is already authorised, the page may
        // have been dismissed or replaced as root by the time this returns.
        runFor(1);
        return page;
    }
    std::shared_ptr<kit::ViewController> root() { return window->rootViewController(); }
    // True only with both results of a finished first run: the root is the tab bar controller and
    // the exact marker value is stored. The cast gives null for any other root, and the defaults
    // are then not read.
    bool reachedTabBarRoot()
    {
        return std::dynamic_pointer_cast<CustomTabbarController>(root()) != nullptr
            && kit::UserDefaults::standard().stringForKey("APP_INIT_KEY") == "YESV11";
    }

    // Filled only by showPage(true); it stays null after showPage(false), so tests that read it
    // must open the page for closing.
    std::shared_ptr<kit::ViewController> presenter;
};
}

TEST_F(AskPermissonTest, AlreadyAuthorisedClosesItselfWhenOpenedForClosing)
{
    library().setAuthorizationStatus(kit::PhotoAuthorizationStatus::Authorized);
    auto page = showPage(true);
    EXPECT_EQ(actions(), (std::vector<std::string> { "authozined", "ask-permission-open" }));
    EXPECT_EQ(presenter->presentedViewController(), nullptr);
    EXPECT_FALSE(kit::UserDefaults::standard().hasKey("APP_INIT_KEY"));
}

TEST_F(AskPermissonTest, AlreadyAuthorisedFinishesTheFirstRun)
{
    library().setAuthorizationStatus(kit::PhotoAuthorizationStatus::Authorized);
    showPage(false);
    EXPECT_TRUE(reachedTabBarRoot());
}

TEST_F(AskPermissonTest, GrantedAtTheRequestReachesTheRoot)
{
    // The policy decides how a later request is answered. Until the button is tapped the page
    // still counts as not authorised, hence "authen-denied" and the unchanged root below.
    library().setAuthorizationPolicy(kit::PhotoLibrary::AuthorizationPolicy::Grant);
    auto page = showPage(false);
    EXPECT_EQ(actions(), (std::vector<std::string> { "authen-denied", "ask-permission-open" }));
    EXPECT_EQ(root(), page);

    ASSERT_TRUE(kit::testing::tap(*page->btnRequest()));
    // The answer comes from another queue, then the page moves to the main queue.
    ASSERT_TRUE(runUntilDone([&] { return root() != page; }));
    EXPECT_TRUE(reachedTabBarRoot());
}

TEST_F(AskPermissonTest, DeniedShowsTheAlertAndStays)
{
    struct Case {
        const char* name;
        // Empty means the user was never asked; a value is written as the library's status before
        // the page is shown.
        std::optional<kit::PhotoAuthorizationStatus> earlier;
    };
    // Refused at the prompt, and refused before (no prompt shows again).
    const Case cases[] = { { "refused now", std::nullopt }, { "refused earlier", kit::PhotoAuthorizationStatus::Denied } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round needs a fresh library: the refusal from the first round would otherwise count
        // as an earlier answer, and the prompt count would be wrong.
        kit::PhotoLibrary::reset();
        int prompts = 0;
        library().setAuthorizationPolicy(kit::PhotoLibrary::AuthorizationPolicy::Ask);
        // Counts the prompt and refuses at once. The answer is a once-only callback, so a prompt
        // must not call it twice.
        library().setPermissionPrompt([&prompts](kit::OnceCallback<void(bool)> answer) {
            ++prompts;
            answer(false);
        });
        if (c.earlier)
            library().setAuthorizationStatus(*c.earlier);
        auto page = showPage(false);

        // Capturing starts before the request because the console message is printed while the
        // refusal is handled, and it is read once the alert is up.
        testing::internal::CaptureStdout();
        page->requestPermission();
        ASSERT_TRUE(runUntilDone([] { return kit::testing::presentedAlert() != nullptr; }));
        EXPECT_NE(testing::internal::GetCapturedStdout().find("restriced manually"), std::string::npos);
        // A first refusal takes one prompt; a stored refusal goes straight to the alert with none.
        EXPECT_EQ(prompts, c.earlier ? 0 : 1);

        auto alert = kit::testing::presentedAlert();
        EXPECT_EQ(alert->alertTitle(), "Access denied");
        EXPECT_EQ(alert->message(), "Please go to setting to allow access permission");
        ASSERT_EQ(alert->actions().size(), 2u);
        EXPECT_EQ(alert->actions()[0]->title(), "Cancel");
        EXPECT_EQ(alert->actions()[0]->style(), kit::AlertAction::Style::Destructive);
        EXPECT_EQ(alert->actions()[1]->title(), "OK");

        // "OK" sends the user to the system settings but leaves the page as the root with no key
        // stored, so a refusal alone does not finish the first run.
        ASSERT_TRUE(kit::testing::answerAlert("OK"));
        runFor(1);
        EXPECT_EQ(kit::Application::shared().openedURLs().back(), kit::Application::openSettingsURLString);
        EXPECT_EQ(root(), page);
        EXPECT_FALSE(kit::UserDefaults::standard().hasKey("APP_INIT_KEY"));
    }
}

// Cancelling the alert keeps the page, yet its close button still completes the first run: with
// isDismis false, closing swaps the root and does not dismiss.
TEST_F(AskPermissonTest, DeniedFirstRunReachesTheRootThroughClose)
{
    library().setAuthorizationPolicy(kit::PhotoLibrary::AuthorizationPolicy::Deny);
    auto page = showPage(false);
    ASSERT_TRUE(kit::testing::tap(*page->btnRequest()));
    ASSERT_TRUE(runUntilDone([] { return kit::testing::presentedAlert() != nullptr; }));
    ASSERT_TRUE(kit::testing::answerAlert("Cancel"));
    runFor(1);
    EXPECT_EQ(root(), page);

    ASSERT_TRUE(kit::testing::tap(*page->btnClose()));
    runFor(1);
    EXPECT_TRUE(reachedTabBarRoot());
}

TEST_F(AskPermissonTest, PageGoneBeforeTheAnswerIsLeftAlone)
{
    library().setAuthorizationPolicy(kit::PhotoLibrary::AuthorizationPolicy::Grant);
    {
        // This is the test's only strong reference, and the page is never put in a window, so
        // leaving the scope lets it go while its answer is still on the way.
        auto page = AskPermissonViewController::instantiateFromNib();
        page->loadViewIfNeeded();
        page->requestPermission();
    }
    runFor(0.5);
    // The answer comes through the library's serial queue and then the main
    // queue: a step handed on the same way after it comes after it.
    bool marker = false;
    kit::systemQueue().async([&marker] { kit::mainQueue().async([&marker] { marker = true; }); });
    ASSERT_TRUE(runUntilDone([&] { return marker; }));
    // A granted answer on a living first-run page would store this key; its absence shows the late
    // answer did nothing.
    EXPECT_FALSE(kit::UserDefaults::standard().hasKey("APP_INIT_KEY"));
}

TEST_F(AskPermissonTest, CloseButtonDismisses)
{
    auto page = showPage(true);
    ASSERT_EQ(presenter->presentedViewController(), page);
    ASSERT_TRUE(kit::testing::tap(*page->btnClose()));
    runFor(1);
    EXPECT_EQ(presenter->presentedViewController(), nullptr);
}

// Here the browser puts up the page, not the test. Granting must take the dismissing path, since
// the first-run path would replace the navigation controller as the window's root.
TEST_F(AskPermissonTest, TheCameraRollBrowsersPageClosesItselfOnceAllowed)
{
    // Registered as the app registers its screens.
    registerAppPages();
    library().setAuthorizationPolicy(kit::PhotoLibrary::AuthorizationPolicy::Grant);
    auto browser = std::make_shared<VideoEditorHomeVC>();
    auto navigation = kit::NavigationController::withRoot(browser);
    show(navigation);
    runFor(1);
    auto page = std::dynamic_pointer_cast<AskPermissonViewController>(navigation->presentedViewController());
    ASSERT_TRUE(page) << "the browser asks for the photo library";

    ASSERT_TRUE(kit::testing::tap(*page->btnRequest()));
    ASSERT_TRUE(runUntilDone([&] { return navigation->presentedViewController() == nullptr; }));
    EXPECT_EQ(root(), navigation) << "the app's root is not started over";
    EXPECT_FALSE(kit::UserDefaults::standard().hasKey("APP_INIT_KEY"));
}
