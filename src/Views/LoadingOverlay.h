// LoadingOverlay: covers a screen, or one view, with a plain or dimmed
// cover and a spinning indicator while the screen waits for data.
//
// One shared instance; at most one overlay shows at a time, because every
// show first removes the current one (a show on another view moves it
// there). Hiding detaches cover and indicator but keeps them until the next
// show replaces them; hiding when nothing shows is harmless. Screen sizes
// are the main screen's, read at each call. Main thread only.
#pragma once

#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/View.h"

#include <memory>

class LoadingOverlay {
public:
    static LoadingOverlay& shared();

    // A screen-sized cover in the theme's background colour, from the top
    // of the screen (fromTop) or below the navigation bar: 44 below the app
    // delegate's window's safe-area top, 64 when that is 0 or the system is
    // older than 11, 0 while the app has no window.
    void showOverlay(bool fromTop, kit::View& view);
    // A cover exactly over the view's bounds, in the theme's background colour.
    void showOverlayInView(kit::View& view);
    // A full-screen, half-transparent dark cover with a white indicator.
    void showDimOverlay(kit::View& view);
    void hideOverlayView();

    // The last cover and indicator, shown or not.
    std::shared_ptr<kit::View> viewBg;
    std::shared_ptr<kit::ActivityIndicatorView> overlayView;

    // The indicator's side: 100 on a pad, 60 elsewhere.
    static double indicatorSide();
    // The cover's top for showOverlay.
    static double topInset(bool fromTop);

private:
    void removeCurrent();
    void addIndicator(kit::View& view, kit::Color color, kit::Point centre);
};
