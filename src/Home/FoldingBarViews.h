// FoldingBarViews: the two views a folding segment bar acts on, held
// weakly so the bar never keeps its screen: the bar's container, whose
// alpha follows the bar's height, and the screen's root view, laid out
// again as the bar moves. Either may be gone; then nothing happens to it.
// Main thread only.
#pragma once

#include "kit/ui/View.h"

#include <memory>

struct FoldingBarViews {
    std::weak_ptr<kit::View> container;
    std::weak_ptr<kit::View> screen;

    void fade(double alpha) const
    {
        if (auto view = container.lock())
            view->setAlpha(alpha);
    }
    // Now (`now`), or at the next layout pass.
    void layOut(bool now) const
    {
        auto view = screen.lock();
        if (!view)
            return;
        if (now)
            view->layoutIfNeeded();
        else
            view->setNeedsLayout();
    }
};
