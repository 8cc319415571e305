/*
 * Adds the push transition to the layer before the base class takes the image; a null image skips
 * the transition.
 */
#include "Views/FadeImageView.h"

#include "kit/base/Clock.h"

void FadeImageView::setImage(kit::ImagePtr image)
{
    if (image) {
        kit::Transition push;
        push.type = kit::Transition::Type::Push;
        push.duration = fadeDuration;
        push.startTime = kit::clock().monotonicNow();
        layer().addTransition(push);
    }
    kit::ImageView::setImage(std::move(image));
}
