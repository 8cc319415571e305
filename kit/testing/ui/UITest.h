// UITest: an AppTest with a fresh UI world: a new application, the default
// phone profile and a key window the test can put a root controller in.
#pragma once

#include "kit/testing/TestEnvironment.h"
#include "kit/testing/ui/ScreenDriver.h"
#include "kit/ui/Window.h"

namespace kit::testing {

class UITest : public AppTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Puts the controller in the window, makes it key and visible, lays it
    // out and lets the appearance calls finish.
    void show(std::shared_ptr<ViewController> root);

    std::shared_ptr<Window> window;
};

} // namespace kit::testing
