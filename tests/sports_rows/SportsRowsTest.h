// A UI test for the football rows: fresh settings with a known theme, the
// rows' nibs registered, an analytics recorder, a screen on the key window
// (alerts need one), and the reminder bell's services replaced by
// recorders whose permission answers the test chooses.
#pragma once

#include "Core/Match.h"
#include "kit/cloud/MemoryAnalyticsSink.h"
#include "kit/testing/ui/UITest.h"
#include "kit/ui/Color.h"
#include "kit/ui/Screen.h"

#include <memory>
#include <string>
#include <vector>

class SportsRowsTest : public kit::testing::UITest {
public:
    // A coming match with names, league 17 and kick-off 19:45, no logos.
    static std::shared_ptr<Match> fixture(const std::string& id = "m1");

protected:
    void SetUp() override;
    void TearDown() override;

    std::vector<std::string> actions() const;
    static void useProfile(const kit::DeviceProfile& profile);

    static inline const kit::Color text = kit::Color::fromRGB(0xEEEEEE);
    static inline const kit::Color highlight = kit::Color::fromRGB(0x1DB954);

    std::shared_ptr<kit::MemoryAnalyticsSink> sink = std::make_shared<kit::MemoryAnalyticsSink>();
    // What the bell's services were asked and how they answer.
    bool permissionGranted = true;
    bool settingsAuthorized = false;
    int permissionRequests = 0;
    std::vector<std::string> added;
    std::vector<std::string> removed;
};
