// ImageView: shows an image (or a sequence of images, for animated GIFs)
// scaled by its content mode. An animated picture plays each frame for its
// own time on the run loop's clock, and the view asks to be redrawn at each
// change, so the window shows it moving. A template image (Image::withRenderingMode)
// is painted in the view's tint colour. Image views
// ignore touches unless user interaction is turned on.
#pragma once

#include "kit/image/AnimatedImage.h"
#include "kit/image/Image.h"
#include "kit/ui/View.h"

#include <memory>
#include <vector>

namespace kit {

class Timer;

class ImageView : public View {
public:
    ImageView();
    explicit ImageView(const Rect& frame);
    explicit ImageView(ImagePtr image);
    ~ImageView() override;

    const ImagePtr& image() const { return m_image; }
    void setImage(ImagePtr image) { m_image = std::move(image); }
    ImagePtr highlightedImage;
    bool isHighlighted = false;
    // Whether the drawn picture takes the tint colour.
    bool rendersAsTemplate() const;

    // Shows the picture's first frame and, with more than one, plays them
    // all, each for its own time, until stopAnimating().
    void setAnimatedImage(const AnimatedImage& picture);

    // Frame animation: images shown in turn over animationDuration (evenly,
    // unless they came from setAnimatedImage()).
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
    size_t frameIndexAt(double elapsed) const;
    void scheduleNextFrame();

    ImagePtr m_image;
    bool m_animating = false;
    double m_animationStart = 0;
    AnimatedImage m_picture; // the frame times of setAnimatedImage()
    std::unique_ptr<Timer> m_frameTimer;
};

} // namespace kit
