// FadeImageView: an image view that pushes a new image in over fadeDuration
// seconds; clearing the image happens at once. Every image set animates,
// the same one again included.
#pragma once

#include "kit/ui/ImageView.h"

class FadeImageView : public kit::ImageView {
public:
    using kit::ImageView::ImageView;

    double fadeDuration = 0.1;

    void setImage(kit::ImagePtr image);
};
