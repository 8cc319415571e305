/*
 * Works out rectangles that bound drawing, erring on the large side and answering nullopt when no
 * bound can be given. ownReach starts from layerReach, which recurses through the sublayers and
 * uses spillOf for the margin at each level, then widens the result for an image view's picture. A
 * view that passes fillsOnly skips all this and gets its exact bounds.
 */
#include "kit/draw/DrawReach.h"

#include "kit/draw/ControlLooks.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Layer.h"
#include "kit/ui/ShapeLayer.h"
#include "kit/ui/View.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace kit {

double spillOf(const Layer& layer)
{
    // A shadow of radius 3 and offset (0, 2) gives 8 + 3 * 2 + 1 + 2 = 17. The larger offset is
    // added on all four sides, whichever way the shadow falls.
    double pad = kDrawSpill;
    if (layer.shadowOpacity > 0)
        pad += std::max(0.0, layer.shadowRadius) * 2 + 1
            + std::max(std::abs(layer.shadowOffset.width), std::abs(layer.shadowOffset.height));
    return pad;
}

Rect uniteRects(const Rect& a, const Rect& b)
{
    double left = std::min(a.minX(), b.minX()), top = std::min(a.minY(), b.minY());
    return { left, top, std::max(a.maxX(), b.maxX()) - left, std::max(a.maxY(), b.maxY()) - top };
}

std::optional<Rect> layerReach(const Layer& layer, const Rect& bounds)
{
    if (dynamic_cast<const ShapeLayer*>(&layer))
        return std::nullopt;
    Rect area = bounds.insetBy(-spillOf(layer), -spillOf(layer));
    // Sublayers are cut off at the bounds here, so even a shape among them leaves the reach
    // finite. The margin stays, as the layer's own shadow lies outside.
    if (layer.masksToBounds)
        return area;
    for (const auto& sublayer : layer.sublayers()) {
        if (sublayer->hidden || sublayer->opacity < 0.01)
            continue;
        auto reach = layerReach(*sublayer, sublayer->frame);
        if (!reach)
            return std::nullopt;
        // A sublayer's frame counts from the bounds' origin: with bounds at (10, 20), a 10 by 10
        // sublayer at (5, 5) reaches from (-3, -3), which becomes (7, 17).
        area = uniteRects(area, reach->offsetBy(bounds.x(), bounds.y()));
    }
    return area;
}

bool fillsOnly(const View& view)
{
    const Layer& layer = view.layer();
    // The types are compared exactly, as a subclass of either may draw more than a background.
    return typeid(view) == typeid(View) && typeid(layer) == typeid(Layer) && !view.hasCustomDrawing() && !layer.drawer
        && layer.sublayers().empty() && layer.shadowOpacity <= 0 && (layer.borderWidth <= 0 || layer.borderColor.alpha <= 0);
}

std::optional<Rect> ownReach(const View& view, const Rect& bounds)
{
    // Its fill lies within its bounds: no spill past them, so a view of the
    // same frame painted over it covers it.
    if (fillsOnly(view))
        return bounds;
    auto area = layerReach(view.layer(), bounds);
    if (!area || view.layer().masksToBounds)
        return area;
    // A picture filled or centred in its view may stand out of it (placed in
    // the view's own bounds, as its look draws it).
    if (auto* imageView = dynamic_cast<const ImageView*>(&view)) {
        auto image = imageView->isHighlighted && imageView->highlightedImage ? imageView->highlightedImage
                                                                             : imageView->currentImage();
        if (image && image->pixelWidth() > 0 && image->pixelHeight() > 0)
            area = uniteRects(*area,
                contentRect(view.contentMode(), { image->width(), image->height() }, view.bounds()).insetBy(-kDrawSpill, -kDrawSpill));
    }
    return area;
}

} // namespace kit
