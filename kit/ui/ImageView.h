// ImageView: shows an image (or a sequence of images, for animated GIFs)
// scaled by its content mode. A template image (Image::withRenderingMode)
// is painted in the view's tint colour. Image views
// ignore touches unless user interaction is turned on.
#pragma once

#include "kit/image/Image.h"
#include "kit/ui/View.h"

#include <vector>

namespace kit {

class ImageView : public View {
public:
    ImageView();
    explicit ImageView(const Rect& frame);
    explicit ImageView(ImagePtr image);

    const ImagePtr& image() const { return m_image; }
    void setImage(ImagePtr image) { m_image = std::move(image); }
    ImagePtr highlightedImage;
    bool isHighlighted = false;
    // Whether the drawn picture takes the tint colour.
    bool rendersAsTemplate() const;

    // Frame animation (animated GIFs): images shown in turn over animationDuration.
    std::vector<ImagePtr> animationImages;
    double animationDuration = 0;
    int animationRepeatCount = 0;
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_animating; }
    // The picture to draw now (the current frame when animating).
    ImagePtr currentImage() const;

    Size intrinsicContentSize() const override;

private:
    ImagePtr m_image;
    bool m_animating = false;
    double m_animationStart = 0;
};

} // namespace kit
