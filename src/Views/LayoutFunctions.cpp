#include "Views/LayoutFunctions.h"

#include "kit/ui/Screen.h"
#include "kit/ui/View.h"

void pinEdgesToSuperviewOnPad(kit::View& view)
{
    if (!kit::Screen::main().isPad() || !view.superview())
        return;
    view.setTranslatesAutoresizingMaskIntoConstraints(false);
    view.pinEdgesToSuperview({ 20, 0, 0, 0 });
}
