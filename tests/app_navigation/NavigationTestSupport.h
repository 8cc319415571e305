// Test support for the navigation host, the banner and the hand-overs: fresh
// settings and app delegate, a key window on the chosen device profile, and
// recorded analytics.
#pragma once

#include "App/AppDelegate.h"
#include "kit/cloud/MemoryAnalyticsSink.h"
#include "kit/testing/TestEnvironment.h"
#include "kit/ui/Screen.h"

#include <memory>
#include <string>
#include <vector>

namespace kit {
class View;
}

class NavigationTest : public kit::testing::AppTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Switches the device profile and makes a fresh key window on it.
    void useProfile(const kit::DeviceProfile& profile);
    // The action names logged as "select_content".
    std::vector<std::string> actions() const;
    // Index of `view` among the window's subviews, counted from the back;
    // -1 when it is not there.
    long windowIndex(const kit::View* view) const;

    std::shared_ptr<kit::Window> window;
    std::shared_ptr<kit::MemoryAnalyticsSink> analytics;
};
