/*
 * Checks the settings screen from database node to stored choice. A test fills the local database,
 * opens the screen through the fixture and waits until the loading overlay is gone, at which point
 * the rows can be read. Switches are then flipped on the cells, and the effect is looked for in
 * three places: the stored defaults, the flags in the shared settings and the analytics log.
 * Opening the screen a second time shows which of these values wins.
 */
#include "MenuTest.h"

#include "App/AppDelegate.h"
#include "App/SettingViewCell.h"
#include "App/SettingViewController.h"
#include "Core/CMSConfig.h"
#include "Core/Utils.h"
#include "Views/LoadingOverlay.h"
#include "kit/base/UserDefaults.h"
#include "kit/draw/IconFont.h"
#include "kit/services/UserNotificationCenter.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Nib.h"

#include <gtest/gtest.h>

namespace {
kit::Json row(const std::string& title, const std::string& key, int priority)
{
    return { { "title", title }, { "key", key }, { "priority", priority }, { "type", "setting" } };
}

// Holds a five-row sample and the steps to open the screen. The sample is not loaded by itself:
// each test passes its own data to useDatabase before calling openSettings.
class SettingScreenTest : public MenuTest {
protected:
    std::shared_ptr<SettingViewController> openSettings()
    {
        auto screen = kit::Nib::instantiateController<SettingViewController>(SettingViewController::nibName);
        auto navigation = std::make_shared<kit::NavigationController>();
        // A plain controller lies underneath, so the settings screen is pushed onto a stack and is
        // not its root.
        navigation->push(std::make_shared<kit::ViewController>(), false);
        show(navigation);
        navigation->push(screen, false);
        runFor(0.5);
        // The overlay is shared by the whole process. It counts as gone if its background was
        // never made or is no longer in a view, and only then has the load ended.
        EXPECT_TRUE(runUntilDone([&] { return !LoadingOverlay::shared().viewBg || !LoadingOverlay::shared().viewBg->superview(); }));
        return screen;
    }
    std::shared_ptr<SettingViewCell> cell(SettingViewController& screen, int row)
    {
        // Gives null if the row has no cell or one of another type, so callers can check the
        // pointer first.
        return std::dynamic_pointer_cast<SettingViewCell>(screen.tblData()->cellForRow({ 0, row }));
    }
    // Flips the switch as a finger would.
    void flip(SettingViewCell& cell, bool on)
    {
        // The handler takes no argument and has to read the switch, so the new state is set before
        // it is called.
        cell.swSetting()->setOn(on);
        cell.switchChanged();
    }
    // The nesting spells the default path apps/common/settings. The rows are deliberately out of
    // order: "Version" with priority 2 stands before "Play in background" with priority 1.
    const kit::Json sample { { "apps", { { "common", { { "settings",
        { row("Version", "appversion", 2), row("Play in background", "background", 1), row("About", "about", 3),
            row("Alerts", "notification", 4), row("Recent searches", "recentkeysearch", 5) } } } } } } };
};
}

TEST_F(SettingScreenTest, RowsFromTheNodeInPriorityOrder)
{
    useDatabase(sample);
    auto screen = openSettings();
    ASSERT_EQ(screen->settingItems.size(), 5u);
    EXPECT_FALSE(LoadingOverlay::shared().viewBg && LoadingOverlay::shared().viewBg->superview());
    // Row numbers follow priority, not the order in the sample: priority 1 is row 0, priority 2
    // row 1 and priority 3 row 2.
    auto background = cell(*screen, 0);
    auto version = cell(*screen, 1);
    auto about = cell(*screen, 2);
    ASSERT_TRUE(background && version && about);
    EXPECT_EQ(background->lblTitle()->text(), "Play in background");
    EXPECT_FALSE(background->swSetting()->isHidden());
    EXPECT_TRUE(background->lblRightValue()->isHidden());
    EXPECT_TRUE(version->swSetting()->isHidden());
    EXPECT_EQ(version->lblRightValue()->text(), Utils::appVersion());
    EXPECT_TRUE(about->swSetting()->isHidden());
    // A row with neither a switch nor a value of its own shows the row glyph in the right-hand
    // label.
    EXPECT_EQ(about->lblRightValue()->text(), kit::IconFont::glyph(SettingViewCell::rowGlyph, kit::IconStyle::Solid));
    // Rows do not take taps.
    EXPECT_FALSE(screen->willSelectRow(*screen->tblData(), { 0, 2 }));
}

TEST_F(SettingScreenTest, ANodePathFromTheSettingsReplacesTheDefault)
{
    useDatabase({ { "custom", { { "rows", { row("Only", "appversion", 1) } } } } });
    // The path is read when the screen opens, so it has to be set before openSettings.
    CMSConfig::settings().firebasePaths.appSettings = "custom/rows";
    auto screen = openSettings();
    ASSERT_EQ(screen->settingItems.size(), 1u);
    EXPECT_EQ(screen->settingItems[0].title, "Only");

    CMSConfig::settings().firebasePaths.appSettings = "";
    openSettings();
    // Opening the screen writes the default path back into the shared settings; it does not just
    // use it for one load.
    EXPECT_EQ(CMSConfig::settings().firebasePaths.appSettings, "apps/common/settings");
}

TEST_F(SettingScreenTest, ANullNodeHidesTheOverlayAndShowsTheEmptyList)
{
    // The database has data, but nothing at the settings path. The load must still end, or the
    // overlay would cover the screen for good.
    useDatabase({ { "other", 1 } });
    auto screen = openSettings();
    EXPECT_TRUE(screen->settingItems.empty());
    // Hiding the overlay keeps its background view and only takes it out of its parent, so both
    // are checked.
    ASSERT_TRUE(LoadingOverlay::shared().viewBg);
    EXPECT_FALSE(LoadingOverlay::shared().viewBg->superview());
    EXPECT_EQ(screen->tblData()->numberOfRows(0), 0);
}

TEST_F(SettingScreenTest, SwitchesStoreTheChoiceSetTheFlagAndLogTheAction)
{
    useDatabase(sample);
    auto& settings = CMSConfig::settings();
    auto& defaults = kit::UserDefaults::standard();
    // With no stored choice yet, this flag decides how the switch starts.
    settings.isEnablePlayInBackground = true;
    auto screen = openSettings();
    auto background = cell(*screen, 0);
    EXPECT_TRUE(background->swSetting()->isOn());
    flip(*background, false);
    // A missing key also reads as false, so the key's presence is checked before its value.
    ASSERT_TRUE(defaults.hasKey("ENABLE_PLAY_BACKGROUND"));
    EXPECT_FALSE(defaults.boolForKey("ENABLE_PLAY_BACKGROUND"));
    EXPECT_FALSE(settings.isEnablePlayInBackground);
    EXPECT_EQ(actions().back(), "setting-switch-background-false");

    // Row 4 is the item with priority 5. Its switch drives the flag for tracking searches, under a
    // defaults key of its own.
    auto recent = cell(*screen, 4);
    EXPECT_TRUE(recent->swSetting()->isOn());
    flip(*recent, false);
    EXPECT_FALSE(defaults.boolForKey("ENABLE_SAVE_RECENT_KEYSEARCH"));
    EXPECT_FALSE(settings.isEnableTrackingKeySearch);
    EXPECT_EQ(actions().back(), "setting-switch-recentkeysearch-false");

    // The stored choice wins over the remote flag on the next visit.
    settings.isEnablePlayInBackground = true;
    auto again = openSettings();
    EXPECT_FALSE(cell(*again, 0)->swSetting()->isOn());
}

TEST_F(SettingScreenTest, NotificationSwitchAsksOnAndClearsOff)
{
    useDatabase(sample);
    auto& defaults = kit::UserDefaults::standard();
    auto screen = openSettings();
    auto alerts = cell(*screen, 3);
    // Never written: off.
    EXPECT_FALSE(alerts->swSetting()->isOn());

    // On with the permission not asked yet: the registration asks and
    // records the answer; the app shows no alert of its own.
    flip(*alerts, true);
    // The permission answer comes later than the flip, so the test waits for the key and only then
    // reads the value.
    EXPECT_TRUE(runUntilDone([&] { return defaults.hasKey("ENABLE_REMOTE_NOTIFICATION"); }));
    runFor(0.5);
    EXPECT_TRUE(defaults.boolForKey("ENABLE_REMOTE_NOTIFICATION"));
    EXPECT_FALSE(kit::testing::presentedAlert());
    EXPECT_TRUE(CMSConfig::settings().isEnableNotification);
    EXPECT_TRUE(logged("setting-switch-notification-true"));

    // Off: badge and notifications cleared, and the choice holds next time.
    kit::Application::shared().applicationIconBadgeNumber = 3;
    kit::NotificationRequest reminder;
    reminder.identifier = "match-1";
    kit::CalendarTrigger trigger;
    trigger.dateComponents.minute = 30;
    // With only the minute set, a repeating trigger comes due every hour and never runs out. The
    // reminder therefore stays pending until something removes it.
    trigger.repeats = true;
    reminder.trigger = trigger;
    kit::UserNotificationCenter::current().add(reminder);
    runFor(0.1);
    flip(*alerts, false);
    runFor(0.1);
    EXPECT_EQ(kit::Application::shared().applicationIconBadgeNumber, 0);
    // Empty means the centre has not answered yet, which keeps that apart from an answer of zero.
    std::optional<size_t> pending;
    kit::UserNotificationCenter::current().getPendingNotificationRequests([&](auto list) { pending = list.size(); });
    EXPECT_TRUE(runUntilDone([&] { return pending.has_value(); }));
    EXPECT_EQ(pending, 0u);
    EXPECT_FALSE(CMSConfig::settings().isEnableNotification);
    EXPECT_FALSE(defaults.boolForKey("ENABLE_REMOTE_NOTIFICATION"));
    EXPECT_EQ(actions().back(), "setting-switch-notification-false");
    auto again = openSettings();
    EXPECT_FALSE(cell(*again, 3)->swSetting()->isOn());
}
