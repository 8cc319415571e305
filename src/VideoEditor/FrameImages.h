// FrameImages: the drawing the video generator does on its input images.
//
// Sizes are points; a canvas of scale 0 is drawn at the screen's scale
// (kit::screenScale()). screenFrameSize picks a frame size near the screen's
// for one image, screenScaledImage re-renders an image at that size, and
// fittedImage centres an image, aspect kept, on a transparent canvas.
#pragma once

#include "kit/image/Image.h"
#include "kit/ui/Geometry.h"

// The image's size at the screen scale, rounded up to 16 and brought
// within 800...1400 wide and at most 1200 high.
kit::Size screenFrameSize(const kit::Image& image);
// The image redrawn on a canvas of screen scale × screenFrameSize points.
kit::ImagePtr screenScaledImage(const kit::Image& image);
// The image fitted (aspect kept, centred) onto a width × height canvas of
// `scale` pixels per point (0: the screen's).
kit::ImagePtr fittedImage(const kit::Image& image, double width, double height, double scale = 0);
// The image fitted, centred, onto a side × side canvas.
kit::ImagePtr squareImage(const kit::Image& image, double side);
