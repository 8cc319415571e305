// Test support for the ads: a UI world with a fresh app delegate, default
// settings (tracking on), a fresh simulated ad network and the analytics
// actions logged through AnaEvent.
#pragma once

#include "App/AppDelegate.h"
#include "kit/cloud/MemoryAnalyticsSink.h"
#include "kit/testing/ui/UITest.h"

#include <memory>
#include <string>
#include <vector>

class AdsTest : public kit::testing::UITest {
protected:
    void SetUp() override;
    void TearDown() override;

public:
    // A plain screen in a navigation controller as the window's root.
    std::shared_ptr<kit::ViewController> showScreen();
    std::vector<std::string> actions() const;
    long countAction(const std::string& action) const;
    double counter() const;
    void setCounter(double value);

    std::shared_ptr<kit::MemoryAnalyticsSink> analytics;
};
