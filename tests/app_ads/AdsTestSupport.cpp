/*
 * Gives each ads test a clean world and reads back what the ads code left in it. Setup replaces
 * the shared app delegate and attaches a new in-memory sink. The action readers filter that sink's
 * events by AnaEvent's name, while the counter accessors read and write one user-defaults key.
 * Teardown detaches the sinks before the base class takes down the rest.
 */
#include "AdsTestSupport.h"

#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/Utils.h"
#include "kit/base/UserDefaults.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"

#include <algorithm>

void AdsTest::SetUp()
{
    UITest::SetUp();
    // Screen reports stay off the network.
    CMSConfig::settings().realtimeTrackingURL.clear();
    AppDelegate::resetShared();
    analytics = std::make_shared<kit::MemoryAnalyticsSink>();
    kit::Analytics::addSink(analytics);
}

void AdsTest::TearDown()
{
    kit::Analytics::removeAllSinks();
    UITest::TearDown();
}

std::shared_ptr<kit::ViewController> AdsTest::showScreen()
{
    auto screen = std::make_shared<kit::ViewController>();
    show(kit::NavigationController::withRoot(screen));
    return screen;
}

std::vector<std::string> AdsTest::actions() const
{
    std::vector<std::string> names;
    // An AnaEvent event without a content type still adds an empty string, so the list keeps one
    // entry for each such event.
    for (const auto& event : analytics->events())
        if (event.name == AnaEvent::eventName)
            names.push_back(event.parameters.value(AnaEvent::contentTypeParameter, ""));
    return names;
}

long AdsTest::countAction(const std::string& action) const
{
    auto names = actions();
    return std::count(names.begin(), names.end(), action);
}

double AdsTest::counter() const { return Utils::numberValue(Utils::interstitialCounterKey); }

void AdsTest::setCounter(double value) { kit::UserDefaults::standard().setObject(Utils::interstitialCounterKey, value); }
