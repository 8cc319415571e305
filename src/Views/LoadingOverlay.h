// LoadingOverlay: covers a screen, or one view, with a plain or dimmed
// cover and a spinning indicator while the screen waits for data.
//
// One shared instance; at most one overlay shows at a time, because every
// show first removes the current one (a show on another view moves it
// there). Each show hands its caller a LoadingCover: only that holder takes
// its cover away (hide() or dropping it), and only while no later show has
// replaced it, so one screen's answer never uncovers another screen that is
// still loading. Hiding detaches cover and indicator but keeps them until
// the next show replaces them; hiding when nothing shows is harmless. Screen
// sizes are the main screen's, read at each call. Main thread only.
#pragma once

#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/View.h"

#include <cstdint>
#include <memory>
#include <utility>

// The hold on one shown cover. Move-only; an empty one hides nothing.
class [[nodiscard]] LoadingCover {
public:
    LoadingCover() = default;
    ~LoadingCover() { hide(); }
    LoadingCover(LoadingCover&& other) noexcept : m_show(std::exchange(other.m_show, 0)) { }
    LoadingCover& operator=(LoadingCover&& other) noexcept
    {
        if (this != &other) {
            hide();
            m_show = std::exchange(other.m_show, 0);
        }
        return *this;
    }
    LoadingCover(const LoadingCover&) = delete;
    LoadingCover& operator=(const LoadingCover&) = delete;

    // Takes this cover away if it still shows; later calls do nothing.
    void hide();
    // True while this cover is the one on screen.
    bool isShowing() const;

private:
    friend class LoadingOverlay;
    explicit LoadingCover(uint64_t show) : m_show(show) { }
    uint64_t m_show = 0;
};

class LoadingOverlay {
public:
    static LoadingOverlay& shared();

    // A screen-sized cover in the theme's background colour, from the top
    // of the screen (fromTop) or below the navigation bar: 44 below the app
    // delegate's window's safe-area top, 64 when that is 0 or the system is
    // older than 11, 0 while the app has no window.
    LoadingCover showOverlay(bool fromTop, kit::View& view);
    // A cover exactly over the view's bounds, in the theme's background colour.
    LoadingCover showOverlayInView(kit::View& view);
    // A full-screen, half-transparent dark cover with a white indicator.
    LoadingCover showDimOverlay(kit::View& view);
    // Takes away whatever cover shows, whoever showed it: for resetting the
    // app (tests); screens hide through their LoadingCover.
    void hideOverlayView();

    // The last cover and indicator, shown or not.
    std::shared_ptr<kit::View> viewBg;
    std::shared_ptr<kit::ActivityIndicatorView> overlayView;

    // The indicator's side: 100 on a pad, 60 elsewhere.
    static double indicatorSide();
    // The cover's top for showOverlay.
    static double topInset(bool fromTop);

private:
    friend class LoadingCover;
    LoadingCover begin();
    void removeCurrent();
    uint64_t m_shows = 0; // counts shows, naming each cover
    uint64_t m_current = 0; // the cover on screen; 0 when none
    void addIndicator(kit::View& view, kit::Color color, kit::Point centre);
};
