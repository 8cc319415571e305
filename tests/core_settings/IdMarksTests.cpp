// Marks keyed by ids from outside data never touch the app's own settings:
// an id equal to one of the app's keys (or an empty one) is neither read,
// written nor removed; any other id is an ordinary mark.
#include "Core/IdMarks.h"
#include "kit/base/UserDefaults.h"
#include "kit/testing/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

using IdMarksTest = kit::testing::AppTest;

TEST_F(IdMarksTest, AnIdThatIsOneOfTheAppsKeysIsNeverAMark)
{
    auto& defaults = kit::UserDefaults::standard();
    for (const auto key : IdMarks::appSettingsKeys()) {
        const std::string id(key);
        SCOPED_TRACE(id);
        defaults.setInteger(id, 7);
        EXPECT_FALSE(IdMarks::setText(id, "goal.mp3"));
        EXPECT_FALSE(IdMarks::has(id));
        IdMarks::remove(id);
        EXPECT_EQ(defaults.object(id), kit::Json(7));
        defaults.setString(id, "the app's");
        EXPECT_EQ(IdMarks::text(id), std::nullopt);
        IdMarks::remove(id);
        EXPECT_EQ(defaults.stringForKey(id), "the app's");
    }
}

TEST_F(IdMarksTest, AnyOtherIdIsAnOrdinaryMark)
{
    EXPECT_FALSE(IdMarks::setText("", "x"));
    EXPECT_FALSE(IdMarks::has(""));
    for (const char* id : { "s01", "kmSample001", "NetworkManagerDownloads2", "makevideo " }) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(IdMarks::has(id));
        EXPECT_TRUE(IdMarks::setText(id, "goal.mp3"));
        EXPECT_EQ(IdMarks::text(id), "goal.mp3");
        EXPECT_EQ(kit::UserDefaults::standard().stringForKey(id), "goal.mp3");
        IdMarks::remove(id);
        EXPECT_FALSE(IdMarks::has(id));
    }
}

} // namespace
