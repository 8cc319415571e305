/*
 * Paints the background over the whole picture, then, if some peak is above zero, draws the wave
 * as one outline or as a row of bars measured from a baseline. The overload taking a url does its
 * work on a worker queue: it gets peaks from WaveformAnalyzer, passes them to the synchronous
 * overload and posts the image to the answer queue. Calls share no state.
 */
#include "kit/media/WaveformImageRenderer.h"

#include "kit/base/Queue.h"
#include "kit/media/WaveformAnalyzer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace kit {

std::shared_ptr<Image> WaveformImageRenderer::render(const std::vector<float>& peaks, const Configuration& configuration)
{
    double scale = configuration.scale > 0 ? configuration.scale : 1;
    int width = static_cast<int>(std::lround(configuration.size.width * scale));
    int height = static_cast<int>(std::lround(configuration.size.height * scale));
    if (width <= 0 || height <= 0)
        return nullptr;
    auto image = std::make_shared<Image>(width, height, scale);
    // Cairo draws straight into the image's own pixels and doesn't own them, so the image must
    // outlive the surface.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(image->data(), CAIRO_FORMAT_ARGB32, width, height, image->stride());
    cairo_t* cr = cairo_create(surface);
    const Color& background = configuration.backgroundColor;
    cairo_set_source_rgba(cr, background.red, background.green, background.blue, background.alpha);
    // SOURCE overwrites pixels instead of blending, so a clear or translucent background doesn't
    // mix with what the buffer held. OVER then lets a translucent wave blend with it.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);

    float loudest = peaks.empty() ? 0.0f : *std::max_element(peaks.begin(), peaks.end());
    // Also guards the division by `loudest` in amplitude().
    if (loudest > 0) {
        const Color& wave = configuration.waveColor;
        cairo_set_source_rgba(cr, wave.red, wave.green, wave.blue, wave.alpha);
        // Capping the padding at half the height keeps `usable` from going negative. Height 100
        // with factor 0.1 leaves 80; centred, with scaling 0.95, the reach is 38 pixels each way.
        double padding = std::clamp(configuration.paddingFactor, 0.0, 0.5) * height;
        double usable = height - 2 * padding;
        bool middle = configuration.position == Configuration::Position::Middle;
        double reach = (middle ? usable / 2 : usable) * configuration.verticalScalingFactor;
        double baseline = middle ? height / 2.0
            : configuration.position == Configuration::Position::Top ? padding
                                                                     : height - padding;
        double direction = configuration.position == Configuration::Position::Top ? 1 : -1;
        // The peak under a column of pixels (peaks are spread over the width).
        auto amplitude = [&](double x) {
            // With 250 peaks over 100 pixels, column 10 takes the larger of peaks 25 and 26. With
            // fewer peaks than columns, `from + 1` still gives each column one peak.
            size_t from = static_cast<size_t>(x / width * peaks.size());
            size_t to = std::max(from + 1, static_cast<size_t>((x + 1) / width * peaks.size()));
            float peak = 0;
            for (size_t i = from; i < to && i < peaks.size(); ++i)
                peak = std::max(peak, peaks[i]);
            return peak / loudest * reach;
        };
        if (configuration.style == Configuration::Style::Filled) {
            cairo_move_to(cr, 0, baseline);
            for (int x = 0; x < width; ++x)
                cairo_line_to(cr, x + 0.5, baseline + direction * amplitude(x));
            cairo_line_to(cr, width, baseline);
            // Returns from right to left below the baseline, closing both halves into one shape.
            if (middle)
                for (int x = width - 1; x >= 0; --x)
                    cairo_line_to(cr, x + 0.5, baseline + amplitude(x));
            cairo_close_path(cr);
            cairo_fill(cr);
            // Keep a one-pixel line where the sound is faint, so quiet parts still show.
            cairo_set_line_width(cr, 1);
            cairo_move_to(cr, 0, baseline);
            cairo_line_to(cr, width, baseline);
            cairo_stroke(cr);
        } else {
            // A stripe of at least one pixel keeps `step` above zero, so the loop ends even with
            // zero width and spacing.
            double stripe = std::max(1.0, configuration.stripeWidth * scale);
            double step = stripe + std::max(0.0, configuration.stripeSpacing * scale);
            for (double x = 0; x < width; x += step) {
                // Silent slices still get a mark: half a pixel along an edge, one pixel when
                // centred.
                double a = std::max(0.5, amplitude(x));
                if (middle)
                    cairo_rectangle(cr, x, baseline - a, stripe, 2 * a);
                else
                    cairo_rectangle(cr, x, direction > 0 ? baseline : baseline - a, stripe, a);
            }
            cairo_fill(cr);
        }
    }
    cairo_destroy(cr);
    // Pending drawing must reach the image's memory before the surface goes.
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    return image;
}

void WaveformImageRenderer::render(std::string url, Configuration configuration,
    OnceCallback<void(std::shared_ptr<Image>)> completion, QueuePtr answerQueue)
{
    completion.requireRun("waveform picture");
    globalQueue().async([url = std::move(url), configuration, completion = std::move(completion), answerQueue = std::move(answerQueue)]() mutable {
        // One peak per pixel at scale 1 or more: 200 points at scale 2 ask for 400. Smaller scales
        // get spare peaks, which amplitude() merges.
        int columns = std::max(1, static_cast<int>(std::lround(configuration.size.width * std::max(1.0, configuration.scale))));
        auto peaks = WaveformAnalyzer::peaks(url, columns);
        std::shared_ptr<Image> image = peaks ? render(*peaks, configuration) : nullptr;
        answerQueue->async([image, completion = std::move(completion)]() mutable { completion(image); });
    });
}

} // namespace kit
