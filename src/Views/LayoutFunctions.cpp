/*
 * On a pad, switches off mask-made constraints before pinning, since they could conflict with the
 * pinned edges.
 */
#include "Views/LayoutFunctions.h"

#include "Core/Constant.h"
#include "kit/ui/View.h"

void pinEdgesToSuperviewOnPad(kit::View& view)
{
    if (!isIPad() || !view.superview())
        return;
    view.setTranslatesAutoresizingMaskIntoConstraints(false);
    view.pinEdgesToSuperview({ 20, 0, 0, 0 });
}
