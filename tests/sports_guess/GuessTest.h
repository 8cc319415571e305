// Test support for the score-guessing screens: a UI world with fresh
// settings, app delegate and store, the screens registered, analytics
// recorded and the interstitial gate counted.
#pragma once

#include "Core/Match.h"
#include "kit/cloud/MemoryAnalyticsSink.h"
#include "kit/testing/ui/UITest.h"
#include "kit/ui/NavigationController.h"

#include <memory>
#include <string>
#include <vector>

class GuessTest : public kit::testing::UITest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The action names logged through AnaEvent, in order.
    std::vector<std::string> actions() const;
    // A match "m1", Arsenal against Chelsea, kicking off `secondsAhead`
    // from the manual clock's now.
    std::shared_ptr<Match> makeMatch(long long secondsAhead = 3600);
    // Shows `screen` on top of a root screen in a navigation controller.
    std::shared_ptr<kit::NavigationController> showPushed(std::shared_ptr<kit::ViewController> screen);
    // Stores a guess for the match as the guess screen does.
    void storeGuess(const std::string& matchId, const std::string& home, const std::string& away);

    std::shared_ptr<kit::MemoryAnalyticsSink> analytics;
    int interstitialGateCalls = 0;
};
