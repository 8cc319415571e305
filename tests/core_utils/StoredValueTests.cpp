/*
 * Checks the values the app keeps in its user defaults and the paths it finds in its bundle. Most
 * tests write or create a value, call restart() to drop what is held in memory, and read the value
 * again from disk. The device key ties several of them together, since the recent playlist's key
 * is built from it.
 */
#include "Core/DeviceIdentity.h"
#include "Core/QelUtils.h"
#include "Core/Utils.h"
#include "kit/base/AppPaths.h"
#include "kit/base/Bundle.h"
#include "kit/base/UserDefaults.h"
#include "kit/testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class StoredValueTest : public kit::testing::AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
    }
    void TearDown() override
    {
        AppTest::TearDown();
    }

    // What a relaunch sees: the defaults re-read from disk, a fresh identity.
    static void restart()
    {
        // Both have to go: the defaults so that values come from disk again, and the identity
        // because it holds a device id of its own in memory.
        kit::UserDefaults::resetStandard();
        DeviceIdentity::reset();
    }
};

// Three readers look at the same keys. For a key never written, numberValue gives 1,
// optionalNumberValue gives no value and boolValue gives false, so only the optional one can tell
// a missing number from a stored one.
TEST_F(StoredValueTest, NumberReadersTellAbsentFromStored)
{
    auto& defaults = kit::UserDefaults::standard();
    EXPECT_EQ(Utils::numberValue("never-written"), 1);
    EXPECT_EQ(Utils::optionalNumberValue("never-written"), std::nullopt);
    EXPECT_FALSE(Utils::boolValue("never-written"));

    defaults.setInteger("zero", 0);
    EXPECT_EQ(Utils::numberValue("zero"), 0);
    EXPECT_EQ(Utils::optionalNumberValue("zero"), 0.0) << "a stored 0 is not absent";
    EXPECT_FALSE(Utils::boolValue("zero"));

    // Any number other than 0 counts as true, so 0.5 must not be cut to a whole number first.
    defaults.setDouble("half", 0.5);
    EXPECT_EQ(Utils::numberValue("half"), 0.5);
    EXPECT_TRUE(Utils::boolValue("half"));

    defaults.setBool("switch", true);
    EXPECT_EQ(Utils::optionalNumberValue("switch"), 1.0);
    EXPECT_TRUE(Utils::boolValue("switch"));

    defaults.setString("text", "5");
    EXPECT_EQ(Utils::optionalNumberValue("text"), std::nullopt) << "text is not a number";
}

// A missing counter reads as 1, so the first increase stores 2 and the second 3. The restart shows
// that 3 was saved.
TEST_F(StoredValueTest, InterstitialCounterStartsAtTwoAndPersists)
{
    Utils::increaseInterstitialCounter();
    EXPECT_EQ(Utils::numberValue(Utils::interstitialCounterKey), 2);
    Utils::increaseInterstitialCounter();
    restart();
    EXPECT_EQ(Utils::numberValue(Utils::interstitialCounterKey), 3);
}

TEST_F(StoredValueTest, DeviceKeySurvivesARestart)
{
    const auto key = Utils::deviceKey();
    EXPECT_EQ(key.size(), 6u);
    EXPECT_EQ(Utils::deviceKey(), key);
    restart();
    EXPECT_EQ(Utils::deviceKey(), key);
    // The saved text is compared as well, so the key is known to come from the defaults and not to
    // be computed the same way twice.
    EXPECT_EQ(kit::UserDefaults::standard().stringForKey(Utils::deviceKeyKey), key);
}

// An empty text under the key counts as no key. The new one must also be saved, or the call after
// the restart would give a different key.
TEST_F(StoredValueTest, AnEmptyStoredDeviceKeyIsReplaced)
{
    kit::UserDefaults::standard().setString(Utils::deviceKeyKey, "");
    const auto key = Utils::deviceKey();
    EXPECT_EQ(key.size(), 6u);
    restart();
    EXPECT_EQ(Utils::deviceKey(), key);
}

TEST_F(StoredValueTest, RecentPlaylistKeyUsesTheDeviceKeyAcrossRestarts)
{
    const auto key = QelUtils::recentPlaylistKey();
    EXPECT_EQ(key, "recent-" + Utils::deviceKey());
    // Building the playlist key has also filled in the identity's device id, which is what the
    // restart then clears.
    EXPECT_EQ(DeviceIdentity::shared().currentDeviceID, Utils::deviceKey());
    restart();
    EXPECT_EQ(QelUtils::recentPlaylistKey(), key);

    // An id set beforehand wins over the stored device key, which is only used when the identity
    // has none.
    DeviceIdentity::shared().currentDeviceID = "given";
    EXPECT_EQ(QelUtils::recentPlaylistKey(), "recent-given") << "an id already set is kept";
}

TEST_F(StoredValueTest, DocumentsFolderIsTheAppHomes)
{
    EXPECT_EQ(QelUtils::documentDirectoryURL(), kit::AppPaths::documents());
}

TEST_F(StoredValueTest, BundlePathsAndVersion)
{
    ASSERT_TRUE(Utils::manifestPath());
    EXPECT_EQ(Utils::manifestPath()->filename(), "manifest.json");
    ASSERT_TRUE(Utils::sectionsPath());
    EXPECT_EQ(Utils::sectionsPath()->filename(), "sections.json");
    EXPECT_EQ(Utils::appDataJSONPath("no-such-list"), std::nullopt);
    EXPECT_EQ(Utils::appVersion(), "1.0.0");

    // A bundle with an AppData list and no version.
    const auto realRoot = kit::Bundle::main().root();
    // The made-up bundle lies in the test's own home folder, so the real bundle is not written to.
    const auto bundle = home / "Bundle";
    std::filesystem::create_directories(bundle / "AppData");
    std::ofstream(bundle / "AppData" / "sounds.json") << "[]";
    kit::Bundle::setMainRoot(bundle);
    EXPECT_EQ(Utils::appDataJSONPath("sounds"), bundle / "AppData" / "sounds.json");
    // Followed as a path, this name would lead to the file just created. Getting no value
    // therefore shows that the name itself is refused, not that the file is missing.
    EXPECT_EQ(Utils::appDataJSONPath("../AppData/sounds"), std::nullopt);
    EXPECT_EQ(Utils::appVersion(), "1.0");
    // The bundle root is global state and is put back for whatever runs later. The checks since
    // the switch are EXPECTs, so a failing one does not skip this line.
    kit::Bundle::setMainRoot(realRoot);
}

} // namespace
