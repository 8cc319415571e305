// The app's own wiring of the reminder bell: the app's services ask, the
// notification centre answers on its queue, and the reminder is pending in
// the centre once the bell is lit.
#include "../sports_rows/SportsRowsTest.h"

#include "App/AppMatchReminders.h"
#include "Sports/Schedule/ScheduleCollectionViewCell.h"
#include "kit/base/Queue.h"
#include "kit/services/UserNotificationCenter.h"
#include "kit/ui/Nib.h"

#include <gtest/gtest.h>

namespace {

// Gives an empty string for a missing button or image, so a comparison fails with readable text
// and no null pointer is followed.
std::string bellImageName(const std::shared_ptr<kit::Button>& button)
{
    auto image = button ? button->image(kit::ControlState::Normal) : nullptr;
    return image ? image->name() : "";
}

using MatchReminderWiringTest = SportsRowsTest;

TEST_F(MatchReminderWiringTest, DefaultServicesScheduleThroughTheNotificationCentre)
{
    AppMatchReminders::install();
    auto& centre = kit::UserNotificationCenter::current();
    // With this policy the centre grants the request, which the bell needs before it can light.
    centre.setAuthorizationPolicy(kit::UserNotificationCenter::AuthorizationPolicy::Grant);
    auto tile = kit::Nib::load<ScheduleCollectionViewCell>(ScheduleCollectionViewCell::nibName);
    auto match = fixture();
    // The kick-off is moved far ahead because the centre does not keep a reminder whose time has
    // passed.
    match->date_utc = "2099-01-01";
    tile->configure(match);
    tile->btnBell()->sendActions(kit::ControlEvent::TouchUpInside);
    // The flag turns true only after the permission answer has come back, so the test has to wait
    // for it.
    ASSERT_TRUE(runUntilDone([&] { return match->isAddedNoti; }));
    EXPECT_EQ(bellImageName(tile->btnBell()), "matchTones");

    auto pendingIds = [&centre, this] {
        std::optional<std::vector<std::string>> ids;
        centre.getPendingNotificationRequests([&ids](std::vector<kit::NotificationRequest> requests) {
            std::vector<std::string> found;
            for (const auto& request : requests)
                found.push_back(request.identifier);
            // The list is built on the centre's queue but stored on the main queue, where the
            // waiting loop reads it, so "ids" needs no lock.
            kit::mainQueue().async([&ids, found] { ids = found; });
        });
        EXPECT_TRUE(runUntilDone([&] { return ids.has_value(); }));
        // A timeout yields "no answer", which cannot be mistaken for the empty list expected after
        // removal.
        return ids.value_or(std::vector<std::string> { "no answer" });
    };
    EXPECT_EQ(pendingIds(), std::vector<std::string> { "m1" });
    tile->btnBell()->sendActions(kit::ControlEvent::TouchUpInside);
    // Switching the bell off clears the flag within the tap itself, so nothing is waited for here.
    EXPECT_FALSE(match->isAddedNoti);
    EXPECT_EQ(pendingIds(), std::vector<std::string> {});
}

} // namespace
