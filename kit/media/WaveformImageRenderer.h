// WaveformImageRenderer: draws an audio file's waveform into an image with
// Cairo — the loudness outline at a size, scale and colours, filled or
// striped, centred (or along the top or bottom edge).
//
// The picture is scaled so the loudest slice reaches the edge (times
// verticalScalingFactor); silence draws nothing. render(url, …) reads the
// file on a worker queue and delivers the image (nullptr when the file
// can't be read) once on the given queue.
#pragma once

#include "kit/image/Image.h"
#include "kit/image/Color.h"
#include "kit/image/Geometry.h"

#include "kit/base/Queue.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kit {

class WaveformImageRenderer {
public:
    struct Configuration {
        enum class Style { Filled, Striped };
        enum class Position { Top, Middle, Bottom };
        Size size;                 // points
        double scale = 1;          // pixels per point
        Color backgroundColor = Color::clear();
        Color waveColor = Color::black();
        Style style = Style::Filled;
        Position position = Position::Middle;
        double paddingFactor = 0;  // fraction of the height left free above and below
        double verticalScalingFactor = 0.95;
        double stripeWidth = 1;    // points, striped style
        double stripeSpacing = 3;  // points, striped style
    };

    // Draws peaks (0…1, any count) into a new image; nullptr for an empty size.
    static std::shared_ptr<Image> render(const std::vector<float>& peaks, const Configuration&);
    static void render(std::string url, Configuration, OnceCallback<void(std::shared_ptr<Image>)> completion, QueuePtr answerQueue);
};

} // namespace kit
