// A UI test with fresh settings, an analytics recorder and no overlay left
// over from the test before.
#pragma once

#include "kit/cloud/MemoryAnalyticsSink.h"
#include "kit/testing/ui/UITest.h"
#include "kit/ui/Screen.h"

#include <memory>
#include <string>
#include <vector>

class SharedViewsTest : public kit::testing::UITest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The analytics actions logged so far, in order.
    std::vector<std::string> actions() const;
    // Switches the device and forgets the kept screen constants.
    static void useProfile(const kit::DeviceProfile& profile);

    std::shared_ptr<kit::MemoryAnalyticsSink> sink = std::make_shared<kit::MemoryAnalyticsSink>();
};
