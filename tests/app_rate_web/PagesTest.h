// Test support for the rating, permission and web pages: a UI world with
// fresh settings and app delegate, the pages registered, analytics recorded
// and the shell's banner, interstitial and tracking calls recorded.
#pragma once

#include "Core/PlaylistItem.h"
#include "kit/cloud/MemoryAnalyticsSink.h"
#include "kit/testing/ui/UITest.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

// A configuration item with the fields these pages read.
PlaylistItem makeItem(const std::string& title, const std::string& key = "", const std::string& type = "playlist",
    std::optional<std::string> note = std::nullopt, std::optional<std::string> icon = std::nullopt,
    std::optional<std::string> subnote = std::nullopt);

class PagesTest : public kit::testing::UITest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The action names logged through AnaEvent, in order.
    std::vector<std::string> actions() const;

    std::shared_ptr<kit::MemoryAnalyticsSink> analytics;
    std::vector<bool> bannerHiddenCalls;
    int interstitialGateCalls = 0;
    std::vector<std::pair<std::string, std::string>> trackedScreens;
    // Interstitial gate calls, tracked screens and actions in one list, to check order.
    std::vector<std::string> shellLog;
};
