/*
 * Gives each navigation test recorded analytics and a key window on the phone profile, and puts
 * that profile back afterwards. Tests may call useProfile again; it sets the profile before
 * building the window, because the window takes its size from the screen. Base setup runs first
 * and base teardown last.
 */
#include "NavigationTestSupport.h"

#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "kit/ui/Window.h"

#include <algorithm>

void NavigationTest::SetUp()
{
    AppTest::SetUp();
    analytics = std::make_shared<kit::MemoryAnalyticsSink>();
    kit::Analytics::addSink(analytics);
    useProfile(kit::DeviceProfile::phone());
}

void NavigationTest::TearDown()
{
    window.reset();
    kit::Screen::setProfile(kit::DeviceProfile::phone());
    AppTest::TearDown();
}

void NavigationTest::useProfile(const kit::DeviceProfile& profile)
{
    kit::Screen::setProfile(profile);
    resetScreenConstants();
    window = std::make_shared<kit::Window>(kit::Screen::main().bounds());
    appDelegate().setWindow(window);
    window->makeKeyAndVisible();
}

std::vector<std::string> NavigationTest::actions() const
{
    std::vector<std::string> names;
    // An event without a content_type still adds an entry, as an empty string.
    for (const auto& event : analytics->events())
        if (event.name == "select_content")
            names.push_back(event.parameters.value("content_type", ""));
    return names;
}

long NavigationTest::windowIndex(const kit::View* view) const
{
    const auto& subviews = window->subviews();
    auto it = std::find_if(subviews.begin(), subviews.end(), [&](const auto& v) { return v.get() == view; });
    return it == subviews.end() ? -1 : static_cast<long>(it - subviews.begin());
}
