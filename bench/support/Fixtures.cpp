#include "Fixtures.h"

#include "ContentCheck.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace bench {

namespace {

// A small fixed-seed generator, so the fixtures are the same on every run.
struct Random {
    uint64_t state;
    explicit Random(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ULL + 1) {}
    uint64_t next()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
    double unit() { return double(next() >> 11) / double(1ULL << 53); } // 0…1
    double signedUnit() { return 2 * unit() - 1; }                      // -1…1
};

// A voice playing one note of a chord: a few harmonics, a slow vibrato and
// a swell at each chord change.
struct Voice {
    double phase = 0;
    double vibratoPhase = 0;
};

constexpr std::array<std::array<double, 3>, 4> kChords {{
    {220.0, 261.63, 329.63},  // A minor
    {174.61, 220.0, 261.63},  // F
    {196.0, 246.94, 293.66},  // G
    {164.81, 207.65, 246.94}, // E
}};
constexpr double kChordSeconds = 2.0;
constexpr double kBeatSeconds = 0.25;

} // namespace

bool makeMusic(const std::filesystem::path& path, double seconds, const MusicOptions& options)
{
    // Encoded by ffmpeg without noise substitution: a decoder fills such
    // bands with noise of its own, which differs with where it started, so
    // a part read from its middle would no longer match the same part read
    // from the start, and the sound could not be judged sample by sample.
    std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -y -f f32le -ar "
        + std::to_string(kFixtureRate) + " -ac 2 -i - -c:a aac -aac_pns 0 -b:a " + std::to_string(options.bitRate)
        + " " + quoted(path);
    FILE* encoder = popen(command.c_str(), "w");
    if (!encoder)
        return false;
    const int rate = kFixtureRate;
    struct {
        std::vector<float> samples = std::vector<float>(size_t(kFixtureRate) * 2);
    } buffer;
    std::array<Voice, 3> voices {};
    Random noise(7);
    double burst = 0, burstPan = 0.5, kickPhase = 0;
    const auto total = static_cast<int64_t>(seconds * rate);
    for (int64_t done = 0; done < total; done += rate) {
        const int count = static_cast<int>(std::min<int64_t>(rate, total - done));
        for (int i = 0; i < count; ++i) {
            const int64_t frame = done + i;
            const double t = double(frame) / rate;
            const auto& chord = kChords[static_cast<size_t>(t / kChordSeconds) % kChords.size()];
            const double inChord = std::fmod(t, kChordSeconds);
            const double swell = std::min(1.0, inChord / 0.05) * (0.6 + 0.4 * std::exp(-inChord * 1.5));
            double left = 0, right = 0;
            for (size_t v = 0; v < voices.size(); ++v) {
                Voice& voice = voices[v];
                // Vibrato: about 5.5 Hz, a third of a semitone deep, each voice at its own pace.
                voice.vibratoPhase += 2 * M_PI * (5.2 + 0.4 * double(v)) / rate;
                const double frequency = chord[v] * (1 + 0.01 * std::sin(voice.vibratoPhase));
                voice.phase = std::fmod(voice.phase + 2 * M_PI * frequency / rate, 2 * M_PI);
                const double tone = std::sin(voice.phase) + 0.5 * std::sin(2 * voice.phase)
                    + 0.25 * std::sin(3 * voice.phase) + 0.12 * std::sin(5 * voice.phase);
                // The low voice leans left, the high one right.
                const double pan = 0.2 + 0.3 * double(v);
                left += tone * (1 - pan);
                right += tone * pan;
            }
            // A drum hit each beat: noise that dies away, placed somewhere new each time, and a low thump on the bar.
            const int64_t beatFrames = static_cast<int64_t>(kBeatSeconds * rate);
            if (frame % beatFrames == 0) {
                burst = 0.1 + 0.1 * noise.unit();
                burstPan = noise.unit();
                kickPhase = frame % (4 * beatFrames) == 0 ? 0 : -1;
            }
            const double hit = burst * noise.signedUnit();
            burst *= std::exp(-1.0 / (0.03 * rate));
            double kick = 0;
            if (kickPhase >= 0) {
                const double sinceBar = double(frame % (4 * beatFrames)) / rate;
                kickPhase += 2 * M_PI * (50 + 80 * std::exp(-sinceBar * 30)) / rate;
                kick = 0.5 * std::sin(kickPhase) * std::exp(-sinceBar * 8);
            }
            const double level = options.loudness ? options.loudness(t) : 1.0;
            buffer.samples[size_t(i) * 2] = float(level * (0.12 * swell * left + hit * (1 - burstPan) + kick));
            buffer.samples[size_t(i) * 2 + 1] = float(level * (0.12 * swell * right + hit * burstPan + kick));
        }
        if (std::fwrite(buffer.samples.data(), sizeof(float), size_t(count) * 2, encoder) != size_t(count) * 2) {
            pclose(encoder);
            return false;
        }
    }
    return pclose(encoder) == 0;
}

bool makePhotoSlide(const std::filesystem::path& path, int index)
{
    constexpr int width = 1280, height = 720;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    Random random(static_cast<uint64_t>(index) + 100);
    // Soft, out-of-focus shapes: each a colour falling off smoothly from its centre.
    struct Blob {
        double x, y, radius, r, g, b;
    };
    std::vector<Blob> blobs;
    for (int i = 0; i < 7; ++i)
        blobs.push_back({random.unit() * width, random.unit() * height, 60 + random.unit() * 260, random.unit(),
            random.unit(), random.unit()});
    const double horizon = height * (0.35 + 0.3 * random.unit());
    const double skyTint = random.unit();
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < width; ++x) {
            // Sky above the horizon, ground below, with light falling across.
            double r, g, b;
            if (y < horizon) {
                const double up = 1 - y / horizon;
                r = 0.45 + 0.2 * skyTint - 0.25 * up;
                g = 0.6 - 0.15 * up;
                b = 0.85 + 0.1 * up;
            } else {
                const double down = (y - horizon) / (height - horizon);
                r = 0.25 + 0.15 * down;
                g = 0.45 - 0.1 * down + 0.05 * std::sin(x * 0.013 + down * 9);
                b = 0.2;
            }
            const double light = 0.85 + 0.15 * std::sin(x * 0.004 + y * 0.002 + index);
            r *= light;
            g *= light;
            b *= light;
            for (const Blob& blob : blobs) {
                const double dx = x - blob.x, dy = y - blob.y;
                const double weight = std::exp(-(dx * dx + dy * dy) / (2 * blob.radius * blob.radius)) * 0.7;
                r += (blob.r - r) * weight;
                g += (blob.g - g) * weight;
                b += (blob.b - b) * weight;
            }
            // Grain, as a camera's sensor leaves it.
            auto channel = [&](double value) {
                return static_cast<uint32_t>(std::clamp(value * 255 + random.signedUnit() * 7, 0.0, 255.0));
            };
            row[x] = 0xFF000000u | channel(r) << 16 | channel(g) << 8 | channel(b);
        }
    }
    cairo_surface_mark_dirty(surface);
    cairo_t* cr = cairo_create(surface);
    // Hard edges: a few buildings or boards in the distance.
    for (int i = 0; i < 6; ++i) {
        const double w = 40 + random.unit() * 120, h = 60 + random.unit() * 200;
        cairo_set_source_rgb(cr, 0.2 + 0.6 * random.unit(), 0.2 + 0.6 * random.unit(), 0.2 + 0.6 * random.unit());
        cairo_rectangle(cr, random.unit() * (width - w), horizon - h, w, h);
        cairo_fill(cr);
    }
    cairo_select_font_face(cr, "sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 96);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_move_to(cr, 100, 650);
    const std::string text = "Slide " + std::to_string(index + 1) + "  2 : 1";
    cairo_show_text(cr, text.c_str());
    cairo_destroy(cr);
    const bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

} // namespace bench
