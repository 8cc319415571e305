// Test support for the app shell: a fixture with a bundle of its own (the
// settings plist and a small manifest), fresh settings, a fresh app
// delegate, registered screens and recorded analytics; and a settings
// reader the test answers by hand.
#pragma once

#include "App/AppDelegate.h"
#include "App/CustomTabbarController.h"
#include "kit/cloud/MemoryAnalyticsSink.h"
#include "kit/testing/TestEnvironment.h"

#include <filesystem>
#include <string>
#include <vector>

// A tab screen the test manifest names.
class TabScreen : public kit::ViewController { };

class ManualConfigReader final : public RemoteConfigReader {
public:
    std::shared_ptr<RemoteConfigRequest> observeSingleValue(const std::string& path, ValueHandler onValue,
        CancelHandler onCancel) override;
    void answer(const kit::Json& value) { m_onValue(value); }
    bool asked() const { return static_cast<bool>(m_onValue); }

private:
    ValueHandler m_onValue;
    CancelHandler m_onCancel;
};

class ShellTest : public kit::testing::AppTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Three tab sections: "A" (TabA), "Gone" (a type nobody registered) and
    // "Records" (RecordListVC); `extra` keys are merged into the document.
    static kit::Json manifest(const kit::Json& extra = kit::Json::object());
    void writeManifest(const kit::Json& document);
    // USE_CMS true: the settings come from `reader`.
    void useRemoteSettings();
    void setOnline(bool online);

    // Sets the delegate on the application, launches and lets the
    // appearance calls finish.
    void launch();

    // Analytics: the action names logged through AnaEvent, and every event name.
    std::vector<std::string> actions() const;
    std::vector<std::string> eventNames() const;
    long countAction(const std::string& action) const;

    std::shared_ptr<kit::ViewController> root() const;
    std::shared_ptr<CustomTabbarController> tabs() const { return appDelegate().tabbarVC(); }

    std::filesystem::path bundleRoot;
    // The app's real resources (the main bundle before the test replaced it).
    std::filesystem::path resourcesRoot;
    std::shared_ptr<kit::MemoryAnalyticsSink> analytics;
    std::shared_ptr<ManualConfigReader> reader;
};
