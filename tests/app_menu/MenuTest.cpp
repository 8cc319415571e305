/*
 * Builds the world the menu tests run in and reads back what the app logged. SetUp gives the app
 * delegate the test's window, registers the screens and adds a memory sink, which the log helpers
 * later search. A test that needs database rows calls useDatabase before it opens the screen that
 * reads them.
 */
#include "MenuTest.h"

#include "App/AppDelegate.h"
#include "App/AppScreens.h"
#include "App/SideMenuPresenter.h"
#include "Core/CMSConfig.h"
#include "kit/base/AppPaths.h"
#include "kit/cloud/Analytics.h"
#include "kit/cloud/Database.h"
#include "kit/services/UserNotificationCenter.h"

#include <algorithm>

void MenuTest::SetUp()
{
    UITest::SetUp();
    appDelegate().setWindow(window);
    window->makeKey();
    registerAppScreens();
    analytics = std::make_shared<kit::MemoryAnalyticsSink>();
    kit::Analytics::addSink(analytics);
}

void MenuTest::TearDown()
{
    UITest::TearDown();
}

std::vector<std::string> MenuTest::actions() const
{
    std::vector<std::string> names;
    // Other events are skipped; an event without a content type gives an empty name.
    for (const auto& event : analytics->events())
        if (event.name == "select_content")
            names.push_back(event.parameters.value("content_type", ""));
    return names;
}

bool MenuTest::logged(const std::string& action) const
{
    auto names = actions();
    return std::find(names.begin(), names.end(), action) != names.end();
}

void MenuTest::useDatabase(const kit::Json& sample)
{
    auto file = home / "sample.json";
    kit::writeFileAtomically(file, sample.dump());
    // The old database goes first, and the delegate gets its new root last, once the new options
    // are in place.
    kit::Database::reset();
    kit::DatabaseOptions options;
    options.sampleData = file;
    options.writableCopy = kit::AppPaths::library() / "Database" / "database.json";
    kit::Database::configure(options);
    appDelegate().launch().setRefDatabase(kit::Database::database().reference());
}

PlaylistItem menuItem(const std::string& title, const std::string& type, long long priority, const std::string& key)
{
    PlaylistItem item;
    item.title = title;
    item.type = type;
    item.priority = priority;
    item.key = key;
    return item;
}
