// FrameLoop: the desktop host's turn of the main thread: wait for work, run
// the main run loop, and draw the key window when something may have
// changed.
//
// A frame is due after work the run loop did or after what the host reports
// (input, a resize); while views animate, every display refresh. The window
// is drawn into one picture kept from frame to frame: whole after what the
// host reports, else only where the drawing changed. After ordinary work
// the views are compared with the record of the last frame (DrawnRecord) and
// only the parts of those that changed, came or went are drawn, whole when
// the record cannot place a change. When only quiet timers ran and the
// views they changed said so (ScreenUpdates), only those views' part is
// drawn (a video's new picture: the main thread puts it on screen and draws
// nothing else). While views animate, what the moving views covered at the
// last frame and cover now is drawn too: over a picture of what lies beneath
// them (the window's subviews before the first that holds a moving view),
// kept while they move, drawn where they reach as they reach it and again
// where the record says it changed, so a move frame draws only the moving
// views and what lies over them (a blur beneath is in that picture: they
// do not draw all it reads). Its pixels are made ahead on a worker and kept between moves, so a
// move's first frame has them; when a frame draws every pixel anew (a
// screen come over the window), it is drawn on them and the frame before
// is kept instead, so what lies beneath that screen's move away is drawn
// only where it changed since. An area that reaches under a blur
// view takes all the blur reads, unless what changed there lies in a window
// subview drawn after the blur's and the blur does not show in the area (a
// corner player's time label over a blurred feed); areas that overlap are
// drawn as one. Screens beneath a view that
// covers the whole window are neither drawn nor laid out until they show
// again. bench/video_playback drives the same turns headless. Main thread
// only.
#pragma once

#include "kit/draw/DrawnRecord.h"
#include "kit/ui/Geometry.h"

#include <memory>
#include <optional>
#include <vector>

namespace kit {

class Image;
class View;
class Window;

class FrameLoop {
public:
    explicit FrameLoop(double framePeriod = 1.0 / 60);
    ~FrameLoop();

    double framePeriod() const { return m_framePeriod; }
    // Something outside the run loop changed what shows: draw it whole on this turn.
    void setNeedsFrame() { m_whole = true; }
    // Waits (real time, running nothing) until work is due, the next frame
    // is due while animating, or the idle wait has passed.
    void waitForWork();
    // Runs what is due on the main run loop; true when a frame is to be
    // drawn now.
    bool runTurn();
    // Whether pixels for the picture of what lies beneath moving views have
    // been made (on a worker: fresh pages cost the main thread 15 ms on pad)
    // and wait for the next move, or one is kept.
    bool beneathPictureReady() const;
    // Draws what changed of the key window at a scale (pixels per point)
    // into the kept picture and returns it; `changed` gets the part drawn,
    // in pixels.
    std::shared_ptr<const Image> drawFrame(double scale, Rect* changed = nullptr);

private:
    // Draws only what changed over the last frame: the named views' parts
    // and what moving views covered then and cover now. False when the last
    // frame cannot be drawn over.
    bool drawChanges(double scale, Rect& changed);
    // The window's areas (points) moving views cover now and covered at the
    // last frame, each to be drawn on its own, grown to what blurs there
    // read; false when one can draw anywhere. Per area, `branches` gets the
    // window subview its moving view lies in (-1: not known) and `exact`
    // whether it is drawn on the whole pixels it touches alone (at `scale`).
    // Blurs in subviews before `beneathFrom` (-1: none) are in a kept
    // picture of what lies beneath the moving views, which they are drawn over.
    bool movingAreas(const Window&, std::vector<Rect>& areas, std::vector<int>& branches, std::vector<char>& exact,
        double scale, int beneathFrom) const;
    // Notes where the moving views are as this frame shows them, and the
    // order of the window's subviews.
    void noteMoving(const Window*);
    // Lays out what shows (not the screens under one that covers the window).
    static void layOut(Window&);
    // The window's first subview that holds a moving view, when what lies
    // beneath it can be kept as a picture (nothing over it mixes it in).
    std::shared_ptr<View> movingBranch(const Window&) const;
    // Brings the picture of what lies beneath `stop` up to date where
    // `shown` (pixels: the parts this frame takes from it) needs it. One not
    // kept for this window, branch and cover is drawn only there (a fade
    // in a corner player draws the feed beneath the player alone), or,
    // from the frame kept from before a screen came over the window, again
    // where it differs from `now`; a kept one again where `areas` (pixels)
    // say and where `shown` reaches what it does not hold yet. False when
    // no picture for it is at hand yet (one is asked of a worker).
    bool keepBeneath(const Window&, const std::shared_ptr<View>& stop, const View* cover, double scale,
        const std::vector<Rect>& areas, const std::vector<Rect>& shown, const DrawnRecord* now);
    // Sees that pixels of this size wait for the next picture of what lies
    // beneath, made on a worker when there are none.
    void keepSpare(int width, int height, double scale);
    // Forgets what lies beneath; its pixels are kept for the next move.
    void letBeneathGo();
    // Forgets the frame from before a screen came over; its pixels are kept likewise.
    void letBeforeGo();

    struct Moving {
        std::weak_ptr<View> view;
        Rect area; // window points, as last drawn
        const View* top = nullptr; // the window's subview it lay in
    };

    double m_framePeriod;
    double m_nextFrame = 0;
    bool m_whole = true;
    bool m_animating = false;
    bool m_animationFrame = false; // views are animating: what moves is drawn
    bool m_loud = false;           // ordinary work ran: what changed is drawn
    DrawnRecord m_record;          // the views as the picture shows them
    bool m_recorded = false;
    std::vector<Moving> m_moving;  // the moving views of the last frame
    bool m_movingKnown = false;    // and all of their areas are known
    std::vector<std::shared_ptr<View>> m_parts; // views to draw again on their own
    std::shared_ptr<Image> m_picture;
    // What lies beneath the moving views, while they move.
    struct Beneath {
        std::shared_ptr<Image> picture;
        std::weak_ptr<View> stop;                // the first view left out
        std::weak_ptr<View> cover;               // the screen it is drawn from, if any
        std::vector<std::weak_ptr<View>> order;  // the window's subviews when it was drawn
        // Where (pixels) it holds what lies beneath now; nullopt: everywhere.
        std::optional<std::vector<Rect>> drawn;
    };
    std::optional<Beneath> m_beneath;
    // The frame from before one that drew every pixel anew (a screen come
    // over the whole window), kept with its record: what lies beneath that
    // screen when it moves away, once drawn again where the views differ.
    struct Before {
        std::shared_ptr<Image> picture;
        DrawnRecord record;      // the views as it shows them
        std::vector<Rect> named; // window points: parts named since, which no record tells
    };
    std::optional<Before> m_before;
    // A picture being made on a worker for the next m_beneath.
    struct Ahead;
    std::shared_ptr<Ahead> m_ahead;
    std::weak_ptr<Window> m_drawnWindow;
    // The window's subviews in their order as the last frame drew them.
    std::vector<std::weak_ptr<View>> m_drawnOrder;
    double m_drawnScale = 0;
};

} // namespace kit
