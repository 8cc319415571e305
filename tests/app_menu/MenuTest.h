// Test support for the side menu, More and settings screens: a UI world with
// fresh settings and app delegate, the app's screens registered, analytics
// recorded and a local database whose sample the test writes.
#pragma once

#include "Core/PlaylistItem.h"
#include "kit/base/Json.h"
#include "kit/cloud/MemoryAnalyticsSink.h"
#include "kit/testing/ui/UITest.h"

#include <string>
#include <vector>

PlaylistItem menuItem(const std::string& title, const std::string& type, long long priority = 1, const std::string& key = "");

class MenuTest : public kit::testing::UITest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The action names logged through AnaEvent, in order.
    std::vector<std::string> actions() const;
    bool logged(const std::string& action) const;
    // Restarts the local database over this sample and points the app
    // delegate's database root at it.
    void useDatabase(const kit::Json& sample);

    std::shared_ptr<kit::MemoryAnalyticsSink> analytics;
};
