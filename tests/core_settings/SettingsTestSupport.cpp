/*
 * Gives each settings test default settings and, on request, a bundle folder of its own, and
 * restores the bundle root afterwards. The fake reader stores the callbacks of a read for the test
 * to run later.
 */
#include "SettingsTestSupport.h"

#include "kit/base/AppPaths.h"
#include "kit/base/Bundle.h"

void SettingsTest::SetUp()
{
    AppTest::SetUp();
    // Saved before a test can redirect the main bundle; otherwise later tests would look in this
    // test's folder.
    m_savedRoot = kit::Bundle::main().root();
    CMSConfig::resetToDefaults();
}

void SettingsTest::TearDown()
{
    kit::Bundle::setMainRoot(m_savedRoot);
    AppTest::TearDown();
}

void SettingsTest::useFixtureBundle()
{
    bundleRoot = home / "Bundle";
    std::filesystem::create_directories(bundleRoot / "Branding");
    kit::Bundle::setMainRoot(bundleRoot);
}

void SettingsTest::writeBranding(const std::string& fileName, const std::string& contents)
{
    // Needs useFixtureBundle first. A failure ends only this helper, not the test that called it.
    ASSERT_TRUE(kit::writeFileAtomically(bundleRoot / "Branding" / fileName, contents));
}

std::string SettingsTest::plist(const std::string& useCMS, const std::string& brandingURL)
{
    // useCMS must be a complete XML element, as it is inserted without a wrapper.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<plist version=\"1.0\"><dict>"
           "<key>USE_CMS</key>"
        + useCMS + "<key>BRANDING_URL</key><string>" + brandingURL + "</string></dict></plist>\n";
}

std::shared_ptr<RemoteConfigRequest> FakeRemoteConfigReader::observeSingleValue(const std::string& path,
    ValueHandler onValue, CancelHandler onCancel)
{
    paths.push_back(path);
    // A further read replaces these callbacks, so answer and refuse act on the latest one.
    m_onValue = std::move(onValue);
    m_onCancel = std::move(onCancel);
    return std::make_shared<RemoteConfigRequest>();
}
