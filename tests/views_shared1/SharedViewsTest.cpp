/*
 * Gives the shared view tests a common start and end. Settings, screen constants, analytics sinks
 * and the overlay outlive a single test, so they are reset both before and after it.
 */
#include "SharedViewsTest.h"

#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Views/LoadingOverlay.h"
#include "Views/SharedViewNibs.h"
#include "kit/cloud/Analytics.h"
#include "kit/ui/Screen.h"

namespace {
void resetShared()
{
    CMSConfig::resetToDefaults();
    resetScreenConstants();
    kit::Analytics::removeAllSinks();
    // Hiding comes first, while the overlay still has the views that the next lines drop.
    LoadingOverlay::shared().hideOverlayView();
    LoadingOverlay::shared().viewBg = nullptr;
    LoadingOverlay::shared().overlayView = nullptr;
}
}

void SharedViewsTest::SetUp()
{
    UITest::SetUp();
    resetShared();
    // Has to follow the reset, which removes the sinks.
    kit::Analytics::addSink(sink);
    registerSharedViewNibs();
}

void SharedViewsTest::TearDown()
{
    resetShared();
    UITest::TearDown();
}

std::vector<std::string> SharedViewsTest::actions() const
{
    std::vector<std::string> names;
    // An event without a content_type adds an empty string, so the list keeps one entry per event.
    for (const auto& event : sink->events())
        names.push_back(event.parameters.value("content_type", ""));
    return names;
}

void SharedViewsTest::useProfile(const kit::DeviceProfile& profile)
{
    kit::Screen::setProfile(profile);
    resetScreenConstants();
}
