// AnimatedImage: the frames of an animated picture (a GIF) with how long
// each is shown.
//
// Decoding keeps every frame fully composed, as it is seen, and each frame's
// delay; a delay the file gives as 0 or 10 ms is shown for 100 ms, as
// browsers do. A still picture (PNG, JPEG, a one-frame GIF) decodes as one
// frame. Broken data gives nullopt, never a crash. ImageView plays one with
// setAnimatedImage().
#pragma once

#include "kit/base/Bundle.h"
#include "kit/image/Image.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kit {

struct AnimatedImage {
    std::vector<ImagePtr> frames;
    std::vector<double> frameDurations; // seconds, one per frame

    double duration() const;
    // The frame shown `elapsed` seconds after the start, looping.
    size_t frameIndexAt(double elapsed) const;
};

std::optional<AnimatedImage> decodeAnimatedImage(const std::string& bytes, double scale = 1.0);
std::optional<AnimatedImage> loadAnimatedImageFile(const std::filesystem::path&, double scale = 1.0);
// A bundle picture by name (NamedImage's lookup), with all its frames.
std::optional<AnimatedImage> namedAnimatedImage(const std::string& name, const Bundle& = Bundle::main());

} // namespace kit
