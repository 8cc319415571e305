/*
 * Builds the world the shell tests run in: a bundle under the test's home folder with a settings
 * plist and a manifest, fresh shared objects and a recording analytics sink. SetUp prepares this
 * but does not launch, so a test can still replace the manifest or the settings source before it
 * calls launch(). Afterwards the helpers read the recorded events and the key window. TearDown
 * restores the bundle root and resets the shared state.
 */
#include "ShellTestSupport.h"

#include "App/AppScreens.h"
#include "Core/CMSConfig.h"
#include "kit/base/AppPaths.h"
#include "kit/base/Bundle.h"
#include "kit/net/Reachability.h"
#include "kit/ui/Storyboard.h"
#include "kit/ui/Window.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {
std::string plist(bool useCMS)
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>USE_CMS</key>")
        + (useCMS ? "<true/>" : "<false/>")
        + "<key>BRANDING_URL</key><string>apps/test/branding</string></dict></plist>\n";
}
}

std::shared_ptr<RemoteConfigRequest> ManualConfigReader::observeSingleValue(const std::string&, ValueHandler onValue,
    CancelHandler onCancel)
{
    // The handlers are stored, not called, so the request stays unanswered until the test calls
    // answer(). A second observation replaces the handlers of the first.
    m_onValue = std::move(onValue);
    m_onCancel = std::move(onCancel);
    return std::make_shared<RemoteConfigRequest>();
}

void ShellTest::SetUp()
{
    AppTest::SetUp();
    // Read before setMainRoot() below replaces the root, since TearDown puts this value back.
    resourcesRoot = kit::Bundle::main().root();
    bundleRoot = home / "Bundle";
    std::filesystem::create_directories(bundleRoot / "Branding");
    kit::Bundle::setMainRoot(bundleRoot);
    ASSERT_TRUE(kit::writeFileAtomically(bundleRoot / "Branding" / "CMSConfig.plist", plist(false)));
    writeManifest(manifest());

    CMSConfig::resetToDefaults();
    AppDelegate::resetShared();
    kit::Application::reset();
    CustomTabbarController::remoteActionPerformer() = nullptr;
    registerAppScreens();
    // These are the two types of the default manifest that get a tab. "Unregistered" has no scene,
    // so its three sections build two tabs.
    kit::Storyboard::registerClass<TabScreen>("Main", "TabA");
    kit::Storyboard::registerClass<TabScreen>("Main", "RecordListVC");

    reader = std::make_shared<ManualConfigReader>();
    appDelegate().launch().setConfigReader(reader);
    analytics = std::make_shared<kit::MemoryAnalyticsSink>();
    kit::Analytics::addSink(analytics);
    setOnline(true);
}

void ShellTest::TearDown()
{
    kit::Bundle::setMainRoot(resourcesRoot);
    CustomTabbarController::remoteActionPerformer() = nullptr;
    kit::Application::reset();
    AppDelegate::resetShared();
    CMSConfig::resetToDefaults();
    kit::Reachability::setOverride(std::nullopt);
    AppTest::TearDown();
}

kit::Json ShellTest::manifest(const kit::Json& extra)
{
    kit::Json document = {
        { "isEnableTrackingUser", true },
        { "admob", { { "isEnableBanner", true }, { "isEnableInterstitial", true } } },
        { "tabbarControllerSections",
            kit::Json::array({
                { { "title", "A" }, { "key", "a" }, { "type", "TabA" }, { "priority", 1 } },
                { { "title", "Gone" }, { "key", "gone" }, { "type", "Unregistered" }, { "priority", 2 } },
                { { "title", "Records" }, { "key", "records" }, { "type", "RecordListVC" }, { "priority", 3 } },
            }) },
    };
    // A key in `extra` replaces the section list here: passing one section leaves one tab, not
    // four.
    document.update(extra);
    return document;
}

void ShellTest::writeManifest(const kit::Json& document)
{
    // A fatal assertion returns from this helper alone; the calling test is marked failed but runs
    // on.
    ASSERT_TRUE(kit::writeFileAtomically(bundleRoot / "Branding" / "manifest.json", document.dump()));
}

void ShellTest::useRemoteSettings()
{
    ASSERT_TRUE(kit::writeFileAtomically(bundleRoot / "Branding" / "CMSConfig.plist", plist(true)));
}

void ShellTest::setOnline(bool online) { kit::Reachability::setOverride(online); }

void ShellTest::launch()
{
    auto& application = kit::Application::shared();
    application.setDelegate(AppDelegate::shared());
    EXPECT_TRUE(application.launch());
    runFor(1);
}

std::vector<std::string> ShellTest::actions() const
{
    std::vector<std::string> names;
    // An action is a select_content event, named by its content_type. An event without that
    // parameter adds an empty string.
    for (const auto& event : analytics->events())
        if (event.name == "select_content")
            names.push_back(event.parameters.value("content_type", ""));
    return names;
}

std::vector<std::string> ShellTest::eventNames() const
{
    std::vector<std::string> names;
    for (const auto& event : analytics->events())
        names.push_back(event.name);
    return names;
}

long ShellTest::countAction(const std::string& action) const
{
    // Both iterators must come from one vector, and actions() builds a new one at each call.
    auto all = actions();
    return std::count(all.begin(), all.end(), action);
}

std::shared_ptr<kit::ViewController> ShellTest::root() const
{
    auto window = kit::Application::shared().keyWindow();
    return window ? window->rootViewController() : nullptr;
}
