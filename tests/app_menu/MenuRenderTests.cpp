// The side menu, More and settings screens drawn headless on the phone,
// notch and pad profiles. The pictures go to $KICKMORA_RENDER_OUT when set
// (to look at), else into the test's home.
#include "MenuTest.h"

#include "App/AppDelegate.h"
#include "App/MoreViewController.h"
#include "App/SettingViewController.h"
#include "App/SideMenuTableView.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/SectionItems.h"
#include "kit/draw/Drawing.h"
#include "kit/draw/Renderer.h"
#include "kit/image/ImageIO.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Nib.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Storyboard.h"
#include "kit/ui/Window.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {
// Fixture for tests that draw real pictures: it adds the drawing setup, undoes the screen
// constants and turns a controller into a PNG through the shared test window.
class MenuRenderTest : public MenuTest {
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        kit::installDrawing();
    }
    void TearDown() override
    {
        MenuTest::TearDown();
        // The constants still hold the values of the last profile drawn, the pad, so they are
        // reset to keep them out of later tests in the same process.
        resetScreenConstants();
    }
    void render(std::shared_ptr<kit::ViewController> controller, const std::string& name)
    {
        // The controller needs to be in the window, with half a second run, before the picture is
        // taken, because what is drawn is the whole window and not the controller's view.
        show(controller);
        runFor(0.5);
        auto image = kit::Renderer::renderView(*window, kit::Screen::main().scale());
        // A failed ASSERT leaves this helper only; the test goes on with the next screen.
        ASSERT_TRUE(image);
        const char* out = std::getenv("KICKMORA_RENDER_OUT");
        std::filesystem::path folder = out ? std::filesystem::path(out) : home / "renders";
        std::filesystem::create_directories(folder);
        // The name becomes the file name, so "more-" with "pad" gives more-pad.png. Three screens
        // on three profiles make nine files, and a second run into the same folder writes the same
        // names.
        EXPECT_TRUE(kit::writePNG(*image, folder / (name + ".png")));
    }
};
}

TEST_F(MenuRenderTest, EveryScreenOnEveryProfile)
{
    // The built-in manifest's lists and theme.
    auto manifest = CMSConfig::readManifest();
    ASSERT_TRUE(manifest);
    // Applied before the node path is read below, so the sample rows land where the settings
    // screen will look for them.
    CMSConfig::applyConfig(*manifest);
    // The settings rows under the manifest's node path.
    kit::Json sample;
    // A JSON pointer must start with a slash. Indexing an empty document with it creates the
    // objects on the way down.
    sample[kit::Json::json_pointer("/" + CMSConfig::settings().firebasePaths.appSettings)] = kit::Json::array({
        { { "title", "Play in background" }, { "key", "background" }, { "priority", 1 } },
        { { "title", "Notifications" }, { "key", "notification" }, { "priority", 2 } },
        { { "title", "Save recent searches" }, { "key", "recentkeysearch" }, { "priority", 3 } },
        { { "title", "Version" }, { "key", "appversion" }, { "priority", 4 } },
        { { "title", "Privacy policy" }, { "key", "privacy" }, { "priority", 5 } } });
    useDatabase(sample);
    for (auto& [name, profile] : { std::pair { "phone", kit::DeviceProfile::phone() },
             std::pair { "notch", kit::DeviceProfile::notchPhone() }, std::pair { "pad", kit::DeviceProfile::pad() } }) {
        SCOPED_TRACE(name);
        kit::Screen::setProfile(profile);
        // The profile is set first, so the constants and the new window that follow are made for
        // this device.
        resetScreenConstants();
        window = std::make_shared<kit::Window>();
        appDelegate().setWindow(window);
        window->makeKey();

        auto menuNavigation = std::make_shared<kit::NavigationController>();
        menuNavigation->setNavigationBarHidden(true);
        menuNavigation->push(kit::Storyboard("Main").instantiate("SideMenuTableView"), false);
        render(menuNavigation, std::string("side-menu-") + name);

        auto moreNavigation = std::make_shared<kit::NavigationController>();
        moreNavigation->setNavigationBarHidden(true);
        moreNavigation->push(kit::Storyboard("Main").instantiate("MoreViewController"), false);
        render(moreNavigation, std::string("more-") + name);
        // Like every other screen's, the title sits below the status bar.
        auto more = std::dynamic_pointer_cast<MoreViewController>(moreNavigation->topViewController());
        ASSERT_TRUE(more);
        auto title = more->headerView()->lblTitle();
        // The title's bounds are converted to window coordinates before the comparison. With a top
        // inset of 44, a title starting at 44 passes and one at 43 fails.
        EXPECT_GE(title->convert(title->bounds(), window.get()).minY(), profile.safeAreaInsets.top);

        auto settingsNavigation = std::make_shared<kit::NavigationController>();
        settingsNavigation->setNavigationBarHidden(true);
        auto settings = kit::Nib::instantiateController<SettingViewController>(SettingViewController::nibName);
        settingsNavigation->push(settings, false);
        show(settingsNavigation);
        // The rows come from the database after the screen shows; without this wait the picture
        // could be taken of an empty list.
        EXPECT_TRUE(runUntilDone([&] { return !settings->settingItems.empty(); }));
        render(settingsNavigation, std::string("settings-") + name);
    }
}
