// CoveredViews: what of a view tree a drawing may leave out because a view
// drawn after it paints every pixel of it over.
//
// Before a drawing starts, find() walks the tree once in drawing order,
// placing each view as the renderer will (running animations included). It
// notes the covers: views that paint their whole frame with an opaque colour
// (a background of alpha 1, square corners) and have nothing above them that
// mixes in what lies beneath (no fading or transition on the way up, no
// turn, no rounded mask). A view whose drawing, inside the drawing's clip,
// lies on whole pixels a cover fills later is left out with its subtree; a
// view whose own drawing lies under a cover among its subviews is drawn
// without it (its subviews and border still are). One that a cover fills
// only in part (its edge pixels are partly painted) has the whole pixels
// the cover fills as a hole its background is not filled in. A blur view drawn in
// between reads what lies beneath it, so what it can read is kept.
// A translucent background filled on whole pixels over one colour (its
// parent's opaque fill, with nothing drawn between) gives one colour too:
// it is filled as that colour, opaquely, and covers as any cover does (a
// screen's see-through list over the screen's own ground).
// `View::isOpaque()` is not asked: it says nothing about what a view paints.
//
// The result is exact: every pixel is the one the whole drawing gives. The
// renderer asks skipOf() for each view as it draws. Main thread only.
#pragma once

#include "kit/image/Color.h"

#include <optional>
#include <unordered_map>

typedef struct _cairo cairo_t;

namespace kit {

class View;

class CoveredViews {
public:
    enum class Skip { None, Body, All };

    // The parts of `root`'s tree a drawing into `cr`'s clip may leave out;
    // `placed`: the context's user space is the root's superview's (the root
    // is drawn at its frame), else the root's own bounds space. A drawing
    // that starts at `front` draws nothing before it but its ancestors'
    // subviews and borders: the rest is not walked. One that stops before
    // `stop` draws nothing from it on, so nothing from it on covers.
    static CoveredViews find(
        const View& root, cairo_t* cr, bool placed, const View* front = nullptr, const View* stop = nullptr);

    Skip skipOf(const View& view) const
    {
        auto found = m_skips.find(&view);
        return found == m_skips.end() ? Skip::None : found->second;
    }
    // Device pixels of the view's own drawing that a later cover paints
    // over whole: its background need not fill them.
    struct Hole {
        int left = 0, top = 0, right = 0, bottom = 0;
    };
    const Hole* holeOf(const View& view) const
    {
        auto found = m_holes.find(&view);
        return found == m_holes.end() ? nullptr : &found->second;
    }
    // Whether the drawing paints every pixel of the clip over, as a cover
    // would a view drawn before the root: what was there does not show.
    bool coversClip() const { return m_coversClip; }
    // The opaque colour a translucent background gives over the one colour
    // beneath it, pixel for pixel: filled in its place, the picture is the
    // same. None for a view whose background is to be filled as it is.
    std::optional<Color> solidOf(const View& view) const
    {
        auto found = m_solids.find(&view);
        return found == m_solids.end() ? std::nullopt : std::optional<Color>(found->second);
    }

private:
    std::unordered_map<const View*, Skip> m_skips;
    std::unordered_map<const View*, Hole> m_holes;
    std::unordered_map<const View*, Color> m_solids;
    bool m_coversClip = false;
};

} // namespace kit
