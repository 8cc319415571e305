/*
 * Checks where CMSConfig takes its settings from: the bundled property list decides between the
 * bundled manifest and a remote database node, and the manifest is the fallback when the remote
 * read gives nothing. A fake reader records the requested paths and answers only when told to, so
 * each test controls the order of answer, refusal and time-out. The tests count completions and
 * messages on standard error, since a load should finish at most once and report a problem once.
 */
#include "SettingsTestSupport.h"

#include "kit/base/AppPaths.h"
#include "kit/base/Bundle.h"

namespace {

using kit::Json;
using LoadingTest = SettingsTest;

// Its name differs from the "Remote" and "Late" used in answers, so appName alone tells which
// source was applied.
const char* kManifest = R"({"appName": "Manifest", "admob": {"isEnableBanner": true}})";

// Counts occurrences, overlapping ones included, because the search resumes one character after
// each match: "aa" is found twice in "aaa".
int countOf(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST_F(LoadingTest, ShippedBundleLoadsSynchronouslyWithoutTheDatabase)
{
    auto reader = std::make_shared<FakeRemoteConfigReader>();
    int loaded = 0;
    CMSConfig::loadConfig(reader, [&] { ++loaded; });
    // The completion has already run when loadConfig returns, with no waiting in between. The
    // empty path list shows the reader was passed in but never asked.
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(reader->paths.empty());

    auto& s = CMSConfig::settings();
    EXPECT_EQ(s.appName, "Kickmora");
    ASSERT_TRUE(s.tabbarControllerSections);
    EXPECT_FALSE(s.tabbarControllerSections->empty());
    EXPECT_FALSE(s.homeSections.empty());
    ASSERT_TRUE(s.leagueRank);
    EXPECT_FALSE(s.leagueRank->empty());
    EXPECT_EQ(s.admob.bannerID, kTestBannerAdUnit);
    EXPECT_EQ(s.admob.interstitialID, kTestInterstitialAdUnit);
    // No credentials ship with the app.
    EXPECT_EQ(s.youtubeAPI.key, "");
    ASSERT_TRUE(s.youtubeAPIKeys);
    for (auto& item : *s.youtubeAPIKeys)
        EXPECT_EQ(item.key, "");
    EXPECT_TRUE(s.youtubeAPI.maxResults);
    EXPECT_TRUE(s.youtubeAPI.clientVersion);
}

TEST_F(LoadingTest, RemoteNodeIsReadAndApplied)
{
    useFixtureBundle();
    writeBranding("CMSConfig.plist", plist("<true/>", "apps/test/branding"));
    writeBranding("manifest.json", kManifest);
    auto reader = std::make_shared<FakeRemoteConfigReader>();
    int loaded = 0;
    CMSConfig::loadConfig(reader, [&] { ++loaded; });
    // The remote branch must not complete before the reader answers, even though a manifest is at
    // hand.
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(reader->paths, std::vector<std::string> { "apps/test/branding" });

    reader->answer(Json::parse(R"({"appName": "Remote"})"));
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(CMSConfig::settings().appName, "Remote");
    runFor(30); // the time-out finds the read finished
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(CMSConfig::settings().appName, "Remote");
}

TEST_F(LoadingTest, NullNodeFallsBackToTheManifest)
{
    useFixtureBundle();
    writeBranding("CMSConfig.plist", plist("<true/>"));
    writeBranding("manifest.json", kManifest);
    auto reader = std::make_shared<FakeRemoteConfigReader>();
    int loaded = 0;
    CMSConfig::loadConfig(reader, [&] { ++loaded; });
    EXPECT_EQ(loaded, 0);
    // A null answer means the node holds nothing. It is a successful read, not a refusal, yet it
    // must lead to the manifest as well.
    reader->answer(Json());
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(CMSConfig::settings().appName, "Manifest");
}

TEST_F(LoadingTest, TimeOutOrRefusalFallsBackOnceAndIgnoresLaterAnswers)
{
    useFixtureBundle();
    writeBranding("CMSConfig.plist", plist("<true/>"));
    writeBranding("manifest.json", kManifest);

    // Both ways of failing share the same expectations. The settings are reset on each pass, as
    // otherwise the name loaded in the first pass would satisfy the second.
    for (bool refuse : { false, true }) {
        CMSConfig::resetToDefaults();
        auto reader = std::make_shared<FakeRemoteConfigReader>();
        int loaded = 0;
        // The capture spans the late answers too, so the single message counted below covers the
        // whole life of the read.
        testing::internal::CaptureStderr();
        CMSConfig::loadConfig(reader, [&] { ++loaded; });
        if (refuse) {
            reader->refuse("permission denied");
        } else {
            // Stops half a second before the time-out to show nothing happens early; the next
            // second carries the clock half a second past it.
            runFor(CMSConfig::remoteReadTimeout - 0.5);
            EXPECT_EQ(loaded, 0);
            runFor(1);
        }
        EXPECT_EQ(loaded, 1) << refuse;
        EXPECT_EQ(CMSConfig::settings().appName, "Manifest");

        // The load has already finished from the manifest. Neither a late answer nor a late
        // refusal may replace the settings, run the completion again or print another message.
        reader->answer(Json::parse(R"({"appName": "Late"})"));
        reader->refuse("again");
        runFor(30);
        std::string messages = testing::internal::GetCapturedStderr();
        EXPECT_EQ(loaded, 1) << refuse;
        EXPECT_EQ(CMSConfig::settings().appName, "Manifest");
        EXPECT_EQ(countOf(messages, "CMSConfig:"), 1) << messages;
    }
}

TEST_F(LoadingTest, MissingOrBrokenBundleFilesGiveOneMessageAndNoLoad)
{
    struct Case {
        const char* name;
        // No value means the file is not written at all, which differs from a file with unreadable
        // content.
        std::optional<std::string> plistText;
        std::optional<std::string> manifestText;
    };
    // The first three cases supply a good manifest and still expect no load, so a bad property
    // list does not fall back to it. The last two switch the remote source off so that the
    // manifest is the file actually needed.
    const Case cases[] = {
        { "no plist", std::nullopt, kManifest },
        { "broken plist", "not a property list", kManifest },
        { "plist not a dictionary", "<plist version=\"1.0\"><array/></plist>", kManifest },
        { "no manifest", plist("<false/>"), std::nullopt },
        { "broken manifest", plist("<false/>"), "{\"appName\": " },
    };
    for (auto& c : cases) {
        useFixtureBundle();
        // Clears the folder so that files written by the previous case cannot stand in for the
        // ones this case leaves out.
        std::filesystem::remove_all(bundleRoot / "Branding");
        std::filesystem::create_directories(bundleRoot / "Branding");
        if (c.plistText)
            writeBranding("CMSConfig.plist", *c.plistText);
        if (c.manifestText)
            writeBranding("manifest.json", *c.manifestText);
        CMSConfig::resetToDefaults();
        auto reader = std::make_shared<FakeRemoteConfigReader>();
        int loaded = 0;
        testing::internal::CaptureStderr();
        CMSConfig::loadConfig(reader, [&] { ++loaded; });
        runFor(30);
        std::string messages = testing::internal::GetCapturedStderr();
        EXPECT_EQ(loaded, 0) << c.name;
        EXPECT_EQ(countOf(messages, "CMSConfig:"), 1) << c.name << ": " << messages;
        EXPECT_TRUE(reader->paths.empty()) << c.name;
        // The name is still the default empty text, so a failed load leaves the settings
        // untouched.
        EXPECT_EQ(CMSConfig::settings().appName, "") << c.name;
    }
}

TEST_F(LoadingTest, SwitchWithoutBooleanReadingOrMissingPathIsHandled)
{
    useFixtureBundle();
    writeBranding("manifest.json", kManifest);
    auto reader = std::make_shared<FakeRemoteConfigReader>();
    int loaded = 0;

    // Text "NO" reads false: the manifest.
    writeBranding("CMSConfig.plist", plist("<string>NO</string>"));
    CMSConfig::loadConfig(reader, [&] { ++loaded; });
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(reader->paths.empty());

    // A dictionary has no Boolean reading: the database.
    writeBranding("CMSConfig.plist", plist("<dict/>"));
    CMSConfig::loadConfig(reader, [&] { ++loaded; });
    // The reader is never answered here, so this load stays pending and its path remains in the
    // list for the last check.
    EXPECT_EQ(reader->paths.size(), 1u);

    // Remote chosen but no node path: one message, then the manifest.
    writeBranding("CMSConfig.plist", plist("<true/>", ""));
    // The counter restarts so that only the third load is measured.
    loaded = 0;
    testing::internal::CaptureStderr();
    CMSConfig::loadConfig(reader, [&] { ++loaded; });
    std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(countOf(messages, "CMSConfig:"), 1);
    // Still the one path from the dictionary case: with an empty node path the reader is not asked
    // at all.
    EXPECT_EQ(reader->paths.size(), 1u);
}

} // namespace
