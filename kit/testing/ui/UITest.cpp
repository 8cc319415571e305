/*
 * Resets the UI on both sides of a test and, in teardown, lets go of the test's window before the
 * application is reset.
 */
#include "kit/testing/ui/UITest.h"

namespace kit::testing {

void UITest::SetUp()
{
    AppTest::SetUp();
    resetUI();
    window = std::make_shared<Window>();
}

void UITest::TearDown()
{
    window.reset();
    resetUI();
    AppTest::TearDown();
}

void UITest::show(std::shared_ptr<ViewController> root)
{
    window->setRootViewController(std::move(root));
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    runFor(0);
}

} // namespace kit::testing
