// Renderer: paints a kit/ui view tree with Cairo.
//
// It draws what is on screen at the run loop's clock: each view's
// presentation values (so running animations show where they are), and a
// running layer transition as a cross-fade or slide from the picture taken
// when it began to the live contents. A view is drawn at its frame in its superview's space (center, anchor
// point and transform), then, in its own bounds: shadow, background (with
// corner radius), custom drawing, its control look (label text, button
// title and image, switch, slider, ...), its extra sublayers (gradient and
// shape layers), its subviews in order, and the border on top. Hidden views
// and views with alpha below 0.01 are skipped with their subtrees; alpha
// below 1 composites the subtree as a group (no bigger than where the
// subtree can draw); masks-to-bounds clips content
// and subviews to the rounded bounds. Inside a clip, a view whose own
// drawing cannot reach it is not drawn (its subviews still may be), nor is
// what a view drawn later paints over opaquely (CoveredViews). The
// renderer only reads the tree,
// except that renderView() runs a layout pass first as the platform does
// before a snapshot.
#pragma once

#include "kit/draw/GraphicsContext.h"
#include "kit/image/Image.h"
#include "kit/ui/View.h"

#include <memory>
#include <optional>

namespace kit {

class Layer;

class Renderer {
public:
    // Draws `view` at its frame; the context's user space is the view's
    // superview's bounds space.
    static void drawView(const View&, GraphicsContext&);
    // The same over a ground of `ground` (a window's black): the ground is
    // painted over the clip only where the drawing leaves some of it
    // showing, not under a view that paints it all over.
    static void drawView(const View&, GraphicsContext&, const Color& ground);
    // The same, drawing only what `front` and the views in front of it
    // show: the caller knows `front` covers the clip opaquely (a video
    // picture's part of the window drawn again), so nothing behind it is.
    static void drawView(const View&, GraphicsContext&, const View& front);
    // The same, leaving out `stop` and every view drawn after it, with the
    // borders of stop's ancestors (drawn after their subviews); from `front`
    // when given, as above. What lies beneath a view that moves, kept as a
    // picture: that picture, then drawView(view, context, stop) over it, is
    // the whole drawing when no ancestor of `stop` fades, turns or draws a
    // border.
    static void drawViewBeneath(const View&, GraphicsContext&, const View& stop, const View* front = nullptr);
    // Draws `view` and its subtree with the context's user space being the
    // view's own bounds space (a window, or a snapshot's root).
    static void drawViewContents(const View&, GraphicsContext&);
    // Where `view` and its subtree may draw, in its window's bounds space, as
    // shown now (running animations included); none when that has no limit.
    static std::optional<Rect> drawnArea(const View&);
    // A point of `view`'s bounds in its window's bounds space, as drawView
    // places each view now.
    static Point toWindow(const View&, Point);
    // Draws a sublayer (and its sublayers) at its frame in its superlayer's space.
    static void drawLayer(const Layer&, GraphicsContext&);

    // A picture of the view's bounds at a scale (0: the screen's), with a
    // transparent background where nothing is drawn.
    static std::shared_ptr<Image> renderView(View&, double scale = 0);
    // A picture of the view's contents as drawn now (its bounds, at screen
    // scale); nullptr for a view outside a window or with empty bounds. The
    // picture a transition starts from.
    static std::shared_ptr<Image> snapshot(const View&);

private:
    // Draws a view of the tree being drawn, at its frame.
    static void drawPlaced(const View&, GraphicsContext&);
    static void drawPresented(const View&, const View::Presentation&, GraphicsContext&);
    static void drawBody(const View&, const View::Presentation&, GraphicsContext&, double fade);
};

} // namespace kit
