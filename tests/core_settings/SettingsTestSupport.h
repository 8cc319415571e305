// Test support for the settings: a fixture with fresh settings and a bundle
// of its own, and a fake database reader.
#pragma once

#include "Core/CMSConfig.h"
#include "kit/testing/TestEnvironment.h"

#include <filesystem>
#include <string>
#include <vector>

// Fresh settings per test; `useFixtureBundle()` points the main bundle at an
// empty folder the test fills with `writeBranding`.
class SettingsTest : public kit::testing::AppTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void useFixtureBundle();
    void writeBranding(const std::string& fileName, const std::string& contents);
    static std::string plist(const std::string& useCMS, const std::string& brandingURL = "apps/test/branding");

    std::filesystem::path bundleRoot;

private:
    std::filesystem::path m_savedRoot;
};

// Records each read; the test answers or refuses it when it likes.
class FakeRemoteConfigReader final : public RemoteConfigReader {
public:
    std::shared_ptr<RemoteConfigRequest> observeSingleValue(const std::string& path, ValueHandler onValue,
        CancelHandler onCancel) override;

    // Each answer runs at most once: a second refusal after one never
    // reaches the settings (the answers are once-callbacks).
    void answer(const kit::Json& value)
    {
        if (m_onValue)
            m_onValue(value);
    }
    void refuse(const std::string& reason)
    {
        if (m_onCancel)
            m_onCancel(reason);
    }

    std::vector<std::string> paths;

private:
    ValueHandler m_onValue;
    CancelHandler m_onCancel;
};
