/*
 * Works out which picture an image view shows at a given moment. Nothing here advances a frame:
 * startAnimating() records the start time, and currentImage() derives the frame from the clock
 * whenever it is asked. The template check and the intrinsic size both go through currentImage(),
 * so they follow the highlight and the running frame.
 */
#include "kit/ui/ImageView.h"

#include "kit/base/Clock.h"

#include <cmath>

namespace kit {

ImageView::ImageView()
{
    setUserInteractionEnabled(false);
    setOpaque(false);
}

ImageView::ImageView(const Rect& frame)
    : View(frame)
{
    setUserInteractionEnabled(false);
    setOpaque(false);
}

ImageView::ImageView(ImagePtr image)
    : ImageView()
{
    m_image = std::move(image);
    if (m_image)
        setFrame({ 0, 0, m_image->width(), m_image->height() });
}

bool ImageView::rendersAsTemplate() const
{
    auto shown = currentImage();
    return shown && shown->renderingMode() == Image::RenderingMode::AlwaysTemplate;
}

void ImageView::startAnimating()
{
    if (animationImages.empty())
        return;
    m_animating = true;
    m_animationStart = clock().monotonicNow();
}

void ImageView::stopAnimating() { m_animating = false; }

// A highlighted image wins over a running animation, and the still image is used when nothing
// animates.
ImagePtr ImageView::currentImage() const
{
    if (isHighlighted && highlightedImage)
        return highlightedImage;
    if (!m_animating || animationImages.empty())
        return m_image;
    // With no duration set, each image gets 1/30 s, so 15 images take 0.5 s. The list is known to
    // be non-empty here, which keeps the divisor below above zero.
    double duration = animationDuration > 0 ? animationDuration : animationImages.size() / 30.0;
    double elapsed = clock().monotonicNow() - m_animationStart;
    if (animationRepeatCount > 0 && elapsed >= duration * animationRepeatCount)
        return m_image ? m_image : animationImages.back();
    double phase = std::fmod(elapsed, duration) / duration;
    // Four images over 2 s, asked at 2.5 s: the remainder 0.5 gives phase 0.25 and index 1. The
    // min keeps rounding from stepping past the last image.
    size_t index = std::min(animationImages.size() - 1, static_cast<size_t>(phase * animationImages.size()));
    return animationImages[index];
}

Size ImageView::intrinsicContentSize() const
{
    auto shown = currentImage();
    if (!shown)
        return { 0, 0 };
    return { shown->width(), shown->height() };
}

} // namespace kit
