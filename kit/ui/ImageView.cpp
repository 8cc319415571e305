#include "kit/ui/ImageView.h"

#include "kit/base/Clock.h"
#include "kit/base/RunLoop.h"

#include <algorithm>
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

ImageView::~ImageView() = default;

void ImageView::setAnimatedImage(const AnimatedImage& picture)
{
    stopAnimating();
    m_picture = picture;
    animationImages = picture.frames;
    animationDuration = picture.duration();
    animationRepeatCount = 0;
    m_image = picture.frames.empty() ? nullptr : picture.frames.front();
    setNeedsDisplay();
    if (picture.frames.size() > 1)
        startAnimating();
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
    scheduleNextFrame();
}

void ImageView::stopAnimating()
{
    m_animating = false;
    m_frameTimer.reset();
    setNeedsDisplay();
}

size_t ImageView::frameIndexAt(double elapsed) const
{
    if (m_picture.frames == animationImages)
        return m_picture.frameIndexAt(elapsed);
    double duration = animationDuration > 0 ? animationDuration : animationImages.size() / 30.0;
    double phase = std::fmod(elapsed, duration) / duration;
    return std::min(animationImages.size() - 1, static_cast<size_t>(phase * animationImages.size()));
}

// One timer at the next frame change, so the run loop wakes (and the host
// redraws) exactly when the picture changes.
void ImageView::scheduleNextFrame()
{
    m_frameTimer.reset();
    double duration = animationDuration > 0 ? animationDuration : animationImages.size() / 30.0;
    double elapsed = clock().monotonicNow() - m_animationStart;
    if (animationRepeatCount > 0 && elapsed >= duration * animationRepeatCount)
        return;
    double cycleStart = std::floor(elapsed / duration) * duration;
    double next = cycleStart;
    if (m_picture.frames == animationImages) {
        size_t index = frameIndexAt(elapsed);
        for (size_t i = 0; i <= index && i < m_picture.frameDurations.size(); ++i)
            next += m_picture.frameDurations[i];
    } else {
        double frame = duration / static_cast<double>(animationImages.size());
        next += (std::floor((elapsed - cycleStart) / frame) + 1) * frame;
    }
    m_frameTimer = Timer::scheduled(std::max(next - elapsed, 0.001), false, [this](Timer&) {
        setNeedsDisplay();
        scheduleNextFrame();
    });
}

ImagePtr ImageView::currentImage() const
{
    if (isHighlighted && highlightedImage)
        return highlightedImage;
    if (!m_animating || animationImages.empty())
        return m_image;
    double duration = animationDuration > 0 ? animationDuration : animationImages.size() / 30.0;
    double elapsed = clock().monotonicNow() - m_animationStart;
    if (animationRepeatCount > 0 && elapsed >= duration * animationRepeatCount)
        return m_image ? m_image : animationImages.back();
    return animationImages[frameIndexAt(elapsed)];
}

Size ImageView::intrinsicContentSize() const
{
    auto shown = currentImage();
    if (!shown)
        return { 0, 0 };
    return { shown->width(), shown->height() };
}

} // namespace kit
