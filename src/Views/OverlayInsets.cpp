#include "Views/OverlayInsets.h"

#include "Core/ShellOperations.h"
#include "kit/ui/ScrollView.h"

#include <algorithm>

void keepClearOfWindowOverlays(kit::ScrollView& list)
{
    // The cover is measured from the list's frame, which the inset does not
    // change, so repeated calls settle at once.
    kit::EdgeInsets insets = list.contentInset();
    const double cover = std::max(0.0, ShellOperations::shared().bottomOverlayCover(list));
    if (insets.bottom == cover)
        return;
    insets.bottom = cover;
    list.setContentInset(insets);
}
