/*
 * Runs CMSConfig::loadConfig with the database reader against a fake server and checks where the
 * app name came from and that the completion callback ran once. Each case sets up its own server,
 * bundle files and default settings before loading.
 */
#include "Core/DatabaseRemoteConfigReader.h"
#include "SettingsTestSupport.h"

#include "kit/cloud/Database.h"
#include "kit/testing/cloud/FakeDatabaseServer.h"

namespace {

using kit::Json;
using DatabaseSettingsTest = SettingsTest;

// The loader over the real database protocol on loopback: a document, an
// empty node and a refused read.
TEST_F(DatabaseSettingsTest, LoadsTheNodeOrFallsBackToTheManifest)
{
    struct Case {
        const char* name;
        const char* path;
        bool refuse;
        const char* appName;
    };
    const Case cases[] = {
        { "document", "apps/test/branding", false, "FromDatabase" },
        { "empty node", "apps/test/missing", false, "Manifest" },
        { "refused read", "apps/test/branding", true, "Manifest" },
    };
    for (auto& c : cases) {
        kit::testing::FakeDatabaseServer server(Json::parse(R"({"apps": {"test": {"branding": {"appName": "FromDatabase"}}}})"));
        if (c.refuse)
            server.requireAuthToken("secret");
        kit::Database database(kit::DatabaseOptions { server.url(), std::nullopt, {}, {} });
        // Has to come before the writes, because writeBranding builds its path from the bundleRoot
        // set here.
        useFixtureBundle();
        writeBranding("CMSConfig.plist", plist("<true/>", c.path));
        writeBranding("manifest.json", R"({"appName": "Manifest"})");
        // The settings are shared by the whole process; without the reset, a name from an earlier
        // case could pass for this one's result.
        CMSConfig::resetToDefaults();

        int loaded = 0;
        testing::internal::CaptureStderr();
        CMSConfig::loadConfig(std::make_shared<DatabaseRemoteConfigReader>(database.reference()), [&] { ++loaded; });
        EXPECT_EQ(loaded, 0) << c.name;
        EXPECT_TRUE(runUntilDone([&] { return loaded > 0; })) << c.name;
        // Runs on past the read timeout, so that a timeout firing after the answer would show up
        // as a second callback.
        runFor(CMSConfig::remoteReadTimeout + 1);
        std::string messages = testing::internal::GetCapturedStderr();
        EXPECT_EQ(loaded, 1) << c.name;
        EXPECT_EQ(CMSConfig::settings().appName, c.appName) << c.name;
        EXPECT_EQ(messages.find("secret"), std::string::npos) << c.name;
    }
}

} // namespace
