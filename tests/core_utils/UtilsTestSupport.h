// UtilsTest: a UI test world with the shared app state the utilities reach
// (app delegate, kept screen facts, device identity, settings) fresh too.
#pragma once

#include "App/AppDelegate.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/DeviceIdentity.h"
#include "kit/testing/ui/UITest.h"

class UtilsTest : public kit::testing::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        resetSharedState();
    }
    void TearDown() override
    {
        resetSharedState();
        UITest::TearDown();
    }

    static void resetSharedState()
    {
        AppDelegate::resetShared();
        resetScreenConstants();
        DeviceIdentity::reset();
        CMSConfig::resetToDefaults();
    }
};
