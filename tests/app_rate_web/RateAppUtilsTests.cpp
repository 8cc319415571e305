/*
 * Checks the one-time review request and the choice rateApp makes between the system prompt and
 * the store page. What happened is read from the recorded review requests, opened URLs and logged
 * actions. Two defaults steer the code: "store-kit-request-rate" stops a second one-time request,
 * and "store-kit-request-review" turns rateApp towards the store page.
 */
#include "PagesTest.h"

#include "App/RateAppUtils.h"
#include "Core/CMSConfig.h"
#include "kit/base/UserDefaults.h"
#include "kit/services/StoreReview.h"
#include "kit/ui/Application.h"

#include <gtest/gtest.h>

namespace {
// The link expected for the appID "1234567" used in the table below.
const char* storePage = "itms-apps://itunes.apple.com/app/id1234567";

class RateAppUtilsTest : public PagesTest {
protected:
    kit::UserDefaults& defaults() { return kit::UserDefaults::standard(); }
    const std::vector<std::string>& opened() { return kit::Application::shared().openedURLs(); }
};
}

TEST_F(RateAppUtilsTest, RequestReviewOnceAsksOnlyTheFirstTime)
{
    RateAppUtils::requestReviewOnce();
    // Stopped by the marker that the first call stored, so both the request and the action appear
    // once.
    RateAppUtils::requestReviewOnce();
    EXPECT_EQ(kit::StoreReview::requests().size(), 1u);
    EXPECT_EQ(defaults().stringForKey("store-kit-request-rate"), "1");
    EXPECT_EQ(actions(), std::vector<std::string> { "store-kit-request-rate" });
}

TEST_F(RateAppUtilsTest, RequestReviewOnceSkipsWhenMarkedOrNotAllowed)
{
    defaults().setInteger("store-kit-request-rate", 0); // any value counts as the marker
    RateAppUtils::requestReviewOnce();
    EXPECT_TRUE(kit::StoreReview::requests().empty());

    // With the marker gone, only the setting can hold the request back.
    defaults().removeObject("store-kit-request-rate");
    CMSConfig::settings().isEnableRateStoreKit = false;
    RateAppUtils::requestReviewOnce();
    EXPECT_TRUE(kit::StoreReview::requests().empty());
    // A call stopped by the setting stores no marker, so the one request is still available if the
    // setting is turned on later.
    EXPECT_FALSE(defaults().hasKey("store-kit-request-rate"));
    EXPECT_TRUE(actions().empty());
}

TEST_F(RateAppUtilsTest, RateAppChoosesStorePageOrSystemPrompt)
{
    // The first three fields are the inputs, the last three the expected outcome.
    struct Case {
        bool pageMarker;
        const char* appID;
        bool storeKit;
        bool opensStore;
        bool asksPrompt;
        std::vector<std::string> actions;
    };
    // With a valid appID, the store page opens if the marker is set or the prompt is off. With an
    // empty appID, the prompt is used if it is on, else nothing happens. Row four, for example,
    // has no marker but the prompt is off, so the store opens.
    const Case cases[] = {
        { true, "1234567", true, true, false, { "show-rate-view" } },
        { true, "", true, false, true, { "show-store-kit-rate-view" } }, // no appID: back to the prompt
        { false, "1234567", true, false, true, { "show-store-kit-rate-view" } },
        { false, "1234567", false, true, false, { "show-rate-view" } },
        { false, "", false, false, false, {} },
        { true, "", false, false, false, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("marker ") + (c.pageMarker ? "set" : "unset") + ", appID '" + c.appID + "', store kit "
            + (c.storeKit ? "on" : "off"));
        // The records are emptied in every round, so a count of one belongs to the current row
        // alone.
        kit::StoreReview::reset();
        kit::Application::reset();
        analytics->clear();
        defaults().removeObject("store-kit-request-review");
        if (c.pageMarker)
            defaults().setString("store-kit-request-review", "1");
        CMSConfig::settings().appID = c.appID;
        CMSConfig::settings().isEnableRateStoreKit = c.storeKit;

        RateAppUtils::rateApp();
        EXPECT_EQ(opened(), c.opensStore ? std::vector<std::string> { storePage } : std::vector<std::string> {});
        EXPECT_EQ(kit::StoreReview::requests().size(), c.asksPrompt ? 1u : 0u);
        EXPECT_EQ(actions(), c.actions);
    }
}

TEST_F(RateAppUtilsTest, StorePageLinkIsBuiltOnlyFromDigits)
{
    // The appID becomes part of the link, so a space, letter, slash, question mark or minus sign
    // rules it out, and so does an empty text.
    const std::pair<const char*, bool> appIDs[] = {
        { "1234567", true },
        { "", false },
        { "12 34", false },
        { "123abc", false },
        { "1/../../evil", false },
        { "1?x=y", false },
        { "-5", false },
    };
    for (const auto& [appID, valid] : appIDs) {
        SCOPED_TRACE(appID);
        CMSConfig::settings().appID = appID;
        EXPECT_EQ(RateAppUtils::storePageURL().has_value(), valid);

        // With the page's marker set, a bad appID opens nothing and logs nothing.
        kit::Application::reset();
        analytics->clear();
        defaults().setString("store-kit-request-review", "1");
        RateAppUtils::rateApp();
        EXPECT_EQ(opened().size(), valid ? 1u : 0u);
        // The empty appID is left out because it falls back to the prompt, which does log an
        // action. A malformed one does not fall back.
        if (!valid && *appID) {
            EXPECT_TRUE(actions().empty());
        }
    }
}
