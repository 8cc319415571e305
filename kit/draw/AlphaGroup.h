// AlphaGroup: a part of a drawing (a fading view and its subtree) drawn
// apart and then laid over what lies beneath at an alpha, as
// cairo_push_group and cairo_paint_with_alpha do.
//
// Cairo's own group takes fresh memory from the allocator each time, and on
// pad a fading table's group is 6 MB whose first fill takes 1,500 page
// faults (30 ms on a busy frame). This one draws on pixels of its own, which
// come in huge pages when they are a huge page or more (kit::Image), so
// that fill takes a fault every 2 MiB, and keeps them for the next
// frame's groups while frames open one (a table fading as the player moves).
// The picture is cairo's group's to the bit: the same area, clip, transform
// and drawing state, and the same compositing. Where that cannot be copied exactly (a clip that is not
// whole-pixel boxes, no clip, a scaled surface, a source that is not a
// plain colour) it is cairo's group itself.
//
// While a group is open, the context draws into it (GraphicsContext::cairo()
// is the group's); end() lays it down and gives the context back. Main
// thread, like all drawing.
#pragma once

#include "kit/draw/GraphicsContext.h"
#include "kit/ui/Geometry.h"

#include <memory>
#include <optional>

typedef struct _cairo_surface cairo_surface_t;

namespace kit {

class Image;

class AlphaGroup {
public:
    // Opens a group when alpha is below 1, clipped to the whole pixels
    // `reach` (where the group's drawing can land, in the context's user
    // space) touches, when it is known; otherwise does nothing.
    AlphaGroup(GraphicsContext&, double alpha, const std::optional<Rect>& reach);
    ~AlphaGroup();
    AlphaGroup(const AlphaGroup&) = delete;
    AlphaGroup& operator=(const AlphaGroup&) = delete;

    // Lays the group over what lies beneath at its alpha (once).
    void end();

    // A frame is drawn: pixels kept for groups that none opened during it
    // are given back (they are kept from one frame to the next while used).
    static void frameEnded();
    // Pixels of `width` by `height` kept warm for groups, however long no
    // group uses them: the first group of a fade (a screen that starts to
    // shrink away, as big as the window) takes them instead of fresh pages,
    // whose first fill costs 8-15 ms of faults on pad. They are made, pages
    // and all, on the background queue; a group that comes first takes fresh
    // ones as before. Whatever they held is cleared as a group takes them.
    static void keepWarm(int width, int height);
    // The same with pixels at hand (tests: pixels that hold an old picture).
    static void keepWarm(std::shared_ptr<Image> pixels);
    // Off: every group is cairo's own (to compare pictures in tests).
    static void setOwnPixels(bool on);
    // Groups drawn on pixels of their own so far.
    static int ownGroupsOpened();

private:
    bool openOwn();

    GraphicsContext& m_context;
    double m_alpha;
    bool m_open = false;
    cairo_t* m_outer = nullptr;   // the context's drawing while an own group is open
    cairo_surface_t* m_surface = nullptr;
    std::shared_ptr<Image> m_pixels;
};

} // namespace kit
