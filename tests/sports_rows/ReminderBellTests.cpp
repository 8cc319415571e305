// The reminder bell's sequences, one table over every cell that carries it.
#include "SportsRowsTest.h"

#include "Core/StoreContainer.h"
#include "Sports/Matches/MatchLiveCell.h"
#include "Sports/Matches/MatchViewCell.h"
#include "Sports/Reminder/MatchReminderBell.h"
#include "Sports/Schedule/ScheduleCollectionViewCell.h"
#include "kit/base/Queue.h"
#include "kit/base/UserDefaults.h"
#include "kit/services/UserNotificationCenter.h"
#include "kit/testing/ui/ScreenDriver.h"
#include "kit/ui/Application.h"
#include "kit/ui/Nib.h"

namespace {

// One kind of cell with a bell, driven the way its host and user would.
struct BellCell {
    // Also becomes part of the test name, so it may hold only letters, digits and underscores.
    std::string name;
    std::string turnedOn, turnedOff; // analytics actions; empty: none
    // False for a cell whose bell picture is not checked; the match, the stored marker and the
    // reminder are still compared.
    bool hasImage;
    // Cells travel as plain views, and `tap` and `image` cast them back. The casts are to
    // references, so a view of the wrong kind throws instead of giving null.
    std::function<std::shared_ptr<kit::View>(const std::shared_ptr<Match>&)> make;
    std::function<void(kit::View&)> tap;
    std::function<std::string(kit::View&)> image; // name of the bell picture
};

std::string imageName(const std::shared_ptr<kit::Button>& button)
{
    // A missing button and a button without a picture both come back as an empty name.
    auto image = button ? button->image(kit::ControlState::Normal) : nullptr;
    return image ? image->name() : "";
}

// The position in this list is the test parameter, so a new kind of cell also needs the range in
// the suite below extended. The list is built anew on each call, which costs little, as a nib is
// loaded only when `make` runs.
std::vector<BellCell> bellCells()
{
    return {
        { "ScheduleCollectionViewCell", "match-detail-add-notification", "match-detail-remove-notification", true,
            [](const std::shared_ptr<Match>& match) {
                auto tile = kit::Nib::load<ScheduleCollectionViewCell>(ScheduleCollectionViewCell::nibName);
                tile->configure(match);
                return std::static_pointer_cast<kit::View>(tile);
            },
            [](kit::View& view) {
                auto& tile = dynamic_cast<ScheduleCollectionViewCell&>(view);
                tile.btnBell()->sendActions(kit::ControlEvent::TouchUpInside);
            },
            [](kit::View& view) { return imageName(dynamic_cast<ScheduleCollectionViewCell&>(view).btnBell()); } },
        { "MatchLiveCell", "", "", true,
            [](const std::shared_ptr<Match>& match) {
                auto cell = kit::Nib::load<MatchLiveCell>(MatchLiveCell::nibName);
                // This cell is given its match directly, without a configure step, so the bell has
                // to work from `currMatch` alone.
                cell->currMatch = match;
                return std::static_pointer_cast<kit::View>(cell);
            },
            [](kit::View& view) { dynamic_cast<MatchLiveCell&>(view).btnHighlight.lock()->sendActions(kit::ControlEvent::TouchUpInside); },
            [](kit::View& view) { return imageName(dynamic_cast<MatchLiveCell&>(view).btnHighlight.lock()); } },
        { "MatchViewCell", "ScheduleAlertTurnOn", "ScheduleAlertTurnOff", false,
            [](const std::shared_ptr<Match>& match) {
                auto cell = kit::Nib::load<MatchViewCell>(MatchViewCell::nibName);
                cell->configure(match);
                return std::static_pointer_cast<kit::View>(cell);
            },
            [](kit::View& view) { dynamic_cast<MatchViewCell&>(view).btnNotify()->sendActions(kit::ControlEvent::TouchUpInside); },
            [](kit::View&) { return std::string(); } },
    };
}

// The order is tied to the table in sequenceName(), which uses the value as an index.
enum class Sequence { FirstTapGranted, FirstTapRefused, RefusedButAuthorizedInSettings, Enabled, TurningOff };

// State after the whole sequence. `added` and `removed` gather ids over every tap, so turning off
// lists "m1" in both.
struct Expected {
    bool on;
    int permissionRequests;
    std::optional<std::string> alert;
    std::vector<std::string> added, removed;
    bool logsOn, logsOff;
};

Expected expectedFor(Sequence sequence)
{
    switch (sequence) {
    case Sequence::FirstTapGranted:
        return { true, 1, "Match Notification", { "m1" }, {}, true, false };
    case Sequence::FirstTapRefused:
        // One tap leads to two permission requests here. When the settings already allow
        // notifications, as in the next case, a single request is enough and the reminder is set
        // in spite of the refusal.
        return { false, 2, "Enable Notification", {}, {}, false, false };
    case Sequence::RefusedButAuthorizedInSettings:
        return { true, 1, "Match Notification", { "m1" }, {}, true, false };
    case Sequence::Enabled:
        // Once the enabled key is stored, the bell goes straight to setting the reminder and asks
        // for nothing.
        return { true, 0, "Match Notification", { "m1" }, {}, true, false };
    case Sequence::TurningOff:
        // Two taps: the first adds and logs on, the second removes and logs off. The title belongs
        // to the alert of the first tap, and the test expects no alert at the end.
        return { false, 0, "Match Notification", { "m1" }, { "m1" }, true, true };
    }
    return {};
}

std::string sequenceName(Sequence sequence)
{
    const char* names[] = { "FirstTapGranted", "FirstTapRefused", "RefusedButAuthorizedInSettings", "Enabled", "TurningOff" };
    // There is no range check, so a new sequence needs its name at the same position in the table.
    return names[static_cast<int>(sequence)];
}

class ReminderBell : public SportsRowsTest, public ::testing::WithParamInterface<std::tuple<int, Sequence>> { };

TEST_P(ReminderBell, BellMarkerAndReminderAgree)
{
    // Held in a local because `kind` refers into the list; a reference into a temporary would
    // dangle.
    auto cells = bellCells();
    const auto& kind = cells[std::get<0>(GetParam())];
    Sequence sequence = std::get<1>(GetParam());
    Expected expected = expectedFor(sequence);
    auto& defaults = kit::UserDefaults::standard();
    // These two sequences start as if permission had been given earlier, so the key is stored
    // before the cell is made.
    bool enabledBefore = sequence == Sequence::Enabled || sequence == Sequence::TurningOff;
    if (enabledBefore)
        defaults.setBool(MatchReminderBell::enabledKey, true);
    // Permission is refused in all the other sequences, so Enabled and TurningOff can only succeed
    // by not asking.
    permissionGranted = sequence == Sequence::FirstTapGranted;
    settingsAuthorized = sequence == Sequence::RefusedButAuthorizedInSettings;

    auto match = fixture("m1");
    auto cell = kind.make(match);
    if (kind.hasImage && sequence != Sequence::TurningOff) {
        EXPECT_EQ(kind.image(*cell), "matchTonesUnLight");
    }
    kind.tap(*cell);
    // Permission answers, the reminder and the alert arrive through the run loop, so nothing is
    // checked before it has run.
    runFor(1);
    if (sequence == Sequence::TurningOff) {
        // The alert from turning on has to be answered first; left open, it would be mistaken for
        // one shown by turning off.
        EXPECT_TRUE(kit::testing::answerAlert("OK"));
        runFor(1);
        // The first tap has already raised the reload flag. Clearing it makes the check further
        // down prove that turning off raises it again.
        ReloadFlags::shared().isShouldReload = false;
        kind.tap(*cell);
        runFor(1);
    }

    EXPECT_EQ(match->isAddedNoti, expected.on);
    // Turning off removes the marker altogether instead of storing another value.
    EXPECT_EQ(defaults.stringForKey("notify-m1"), expected.on ? std::optional<std::string>("1") : std::nullopt);
    EXPECT_EQ(added, expected.added);
    EXPECT_EQ(removed, expected.removed);
    EXPECT_EQ(permissionRequests, expected.permissionRequests);
    // The enabled key records the permission, not the state of one bell: it stays true after
    // turning off, and after a refusal it is still unset.
    EXPECT_EQ(defaults.boolForKey(MatchReminderBell::enabledKey), enabledBefore || expected.on);
    EXPECT_EQ(MatchReminderBell::isLit(*match), expected.on);
    if (kind.hasImage) {
        EXPECT_EQ(kind.image(*cell), expected.on ? "matchTones" : "matchTonesUnLight");
    }
    // Built in the order of the taps, on before off, because the recorded actions are compared in
    // order. Cells with empty action names must log nothing at all.
    std::vector<std::string> logged;
    if (expected.logsOn && !kind.turnedOn.empty())
        logged.push_back(kind.turnedOn);
    if (expected.logsOff && !kind.turnedOff.empty())
        logged.push_back(kind.turnedOff);
    EXPECT_EQ(actions(), logged);
    // Holds for the refused tap too, where neither the match nor the marker has changed.
    EXPECT_TRUE(ReloadFlags::shared().isShouldReload);

    auto alert = kit::testing::presentedAlert();
    if (sequence == Sequence::TurningOff) {
        EXPECT_FALSE(alert) << "turning off shows no alert";
    } else {
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->alertTitle(), *expected.alert);
    }
}

// Three cells times five sequences make 15 tests, with names such as "MatchLiveCell_Enabled".
INSTANTIATE_TEST_SUITE_P(EveryBell, ReminderBell,
    ::testing::Combine(::testing::Range(0, 3),
        ::testing::Values(Sequence::FirstTapGranted, Sequence::FirstTapRefused, Sequence::RefusedButAuthorizedInSettings,
            Sequence::Enabled, Sequence::TurningOff)),
    [](const auto& info) { return bellCells()[std::get<0>(info.param)].name + "_" + sequenceName(std::get<1>(info.param)); });

// Before the app has installed the bell's services (or after they are gone)
// a tap that needs permission asks nobody and leaves the bell unlit.
TEST_F(SportsRowsTest, WithoutServicesATapThatNeedsPermissionChangesNothing)
{
    MatchReminderBell::resetServices();
    auto tile = kit::Nib::load<ScheduleCollectionViewCell>(ScheduleCollectionViewCell::nibName);
    auto match = fixture();
    tile->configure(match);
    tile->btnBell()->sendActions(kit::ControlEvent::TouchUpInside);
    runFor(1);
    EXPECT_EQ(permissionRequests, 0);
    // The flag, the stored marker and the picture are checked separately, since each could be
    // changed without the others.
    EXPECT_FALSE(match->isAddedNoti);
    EXPECT_FALSE(MatchReminderBell::hasMarker(*match));
    EXPECT_EQ(imageName(tile->btnBell()), "matchTonesUnLight");
    EXPECT_FALSE(kit::testing::presentedAlert());
}

TEST_F(SportsRowsTest, RefusalAlertOpensTheSettingsPage)
{
    permissionGranted = false;
    // The checker and the opener both answer yes, so that choosing OK gets as far as opening the
    // page, and the address can be read back afterwards.
    kit::Application::shared().setURLChecker([](const std::string&) { return true; });
    kit::Application::shared().setURLOpener([](const std::string&) { return true; });
    auto tile = kit::Nib::load<ScheduleCollectionViewCell>(ScheduleCollectionViewCell::nibName);
    tile->configure(fixture());
    tile->btnBell()->sendActions(kit::ControlEvent::TouchUpInside);
    runFor(1);
    auto alert = kit::testing::presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "please enable notifications in settings");
    ASSERT_EQ(alert->actions().size(), 2u);
    // Cancel comes first and OK second; the order of the buttons is part of what is checked.
    EXPECT_EQ(alert->actions()[0]->title(), "Cancel");
    EXPECT_TRUE(kit::testing::answerAlert("OK"));
    runFor(1);
    EXPECT_EQ(kit::Application::shared().openedURLs(), std::vector<std::string> { kit::Application::openSettingsURLString });
}

TEST_F(SportsRowsTest, BellLeavesUnconfiguredTilesAndPlayedLiveRowsAlone)
{
    auto tile = kit::Nib::load<ScheduleCollectionViewCell>(ScheduleCollectionViewCell::nibName);
    // Three taps that must all be ignored: a tile without a match, a live row without a match, and
    // a live row whose match has been played.
    tile->btnBell()->sendActions(kit::ControlEvent::TouchUpInside);
    auto live = kit::Nib::load<MatchLiveCell>(MatchLiveCell::nibName);
    live->btnHighlight.lock()->sendActions(kit::ControlEvent::TouchUpInside);
    auto played = fixture();
    played->status = "Played";
    live->currMatch = played;
    live->btnHighlight.lock()->sendActions(kit::ControlEvent::TouchUpInside);
    runFor(1);
    // Handled taps raise this flag, even when permission is refused, so its being unset shows that
    // none of the three got through.
    EXPECT_FALSE(ReloadFlags::shared().isShouldReload);
    EXPECT_EQ(permissionRequests, 0);
    EXPECT_FALSE(played->isAddedNoti);
    EXPECT_EQ(imageName(live->btnHighlight.lock()), "matchTonesUnLight");
}

TEST_F(SportsRowsTest, TileShowsKickOffAndLightsFromFlagOrMarker)
{
    auto tile = kit::Nib::load<ScheduleCollectionViewCell>(ScheduleCollectionViewCell::nibName);
    auto flagged = fixture("a");
    // The flag on the match is enough to light the bell, with no marker stored for "a".
    flagged->isAddedNoti = true;
    tile->configure(flagged);
    EXPECT_EQ(tile->lblTime()->text(), "19:45");
    EXPECT_EQ(tile->lblHomeTeam()->text(), "Harbour City");
    EXPECT_EQ(imageName(tile->btnBell()), "matchTones");
    // The reverse case: only the marker exists, as for a reminder set before this match object was
    // made. It must be stored before configure(), which is when the bell picture is chosen.
    kit::UserDefaults::standard().setString("notify-b", "1");
    tile->configure(fixture("b"));
    EXPECT_EQ(imageName(tile->btnBell()), "matchTones");
    // With neither flag nor marker the bell must go dark, although the same tile was lit a moment
    // ago.
    tile->configure(fixture("c"));
    EXPECT_EQ(imageName(tile->btnBell()), "matchTonesUnLight");
    EXPECT_EQ(tile->imgHomeLogo()->image()->name(), "shield");
}

} // namespace
