// UtilsTest: a UI test world. The shared state the utilities reach (kept
// screen facts, device identity, settings) starts fresh in every test with
// the singletons' own resets.
#pragma once

#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/DeviceIdentity.h"
#include "kit/testing/ui/UITest.h"

using UtilsTest = kit::testing::UITest;
