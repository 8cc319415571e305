/*
 * Asks the visible screen for its navigation controller, stopping quietly if either is absent.
 */
#include "Views/BackNavigation.h"

#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"

void popTopScreen()
{
    auto top = kit::topViewController();
    if (!top)
        return;
    if (auto navigation = top->navigationController())
        navigation->pop(true);
}
