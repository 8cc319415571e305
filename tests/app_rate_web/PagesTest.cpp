/*
 * Builds the surroundings the page tests share: the window is handed to the app delegate, the
 * pages are registered, an in-memory analytics sink is attached, and the shell's calls are
 * replaced by recorders that write into the fixture. Tests then compare those records, or the
 * action names that actions() picks out of the sink.
 */
#include "PagesTest.h"

#include "App/AppDelegate.h"
#include "App/AppPagesScreens.h"
#include "Core/CMSConfig.h"
#include "Core/ShellOperations.h"
#include "Core/testing/FakeShell.h"
#include "kit/cloud/Analytics.h"

void PagesTest::SetUp()
{
    UITest::SetUp();
    // The test's window stands for the app's, as after launch.
    appDelegate().setWindow(window);
    window->makeKey();
    registerAppPages();
    analytics = std::make_shared<kit::MemoryAnalyticsSink>();
    kit::Analytics::addSink(analytics);

    auto& shell = FakeShell::installed();
    // These callbacks capture the fixture, so they are good only while it lives; every test has
    // its own fixture object and binds them anew here.
    shell.setBannerHidden = [this](bool hidden) { bannerHiddenCalls.push_back(hidden); };
    shell.showInterstitialIfNeeded = [this] {
        ++interstitialGateCalls;
        shellLog.push_back("interstitial-gate");
    };
    shell.trackScreenEvent = [this](const std::string& screen, const std::string& event) {
        trackedScreens.emplace_back(screen, event);
        shellLog.push_back("track:" + screen + "/" + event);
    };
}

void PagesTest::TearDown()
{
    UITest::TearDown();
}

std::vector<std::string> PagesTest::actions() const
{
    // Other events are skipped. A "select_content" event without a content type still adds an
    // empty string, so it shows up in a comparison.
    std::vector<std::string> names;
    for (const auto& event : analytics->events())
        if (event.name == "select_content")
            names.push_back(event.parameters.value("content_type", ""));
    return names;
}

PlaylistItem makeItem(const std::string& title, const std::string& key, const std::string& type,
    std::optional<std::string> note, std::optional<std::string> icon, std::optional<std::string> subnote)
{
    PlaylistItem item;
    item.title = title;
    item.key = key;
    item.priority = 1;
    item.type = type;
    item.note = std::move(note);
    item.icon = std::move(icon);
    item.subnote = std::move(subnote);
    return item;
}
