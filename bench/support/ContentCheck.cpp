#include "ContentCheck.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <array>
#include <sstream>
#include <vector>

namespace bench {

std::string quoted(const std::filesystem::path& path)
{
    std::string text = "'";
    for (char c : path.string())
        text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
}

std::string decodedSource(const std::string& arguments)
{
    return "ffmpeg -nostdin -hide_banner -loglevel error " + arguments + " -ac 2 -ar 44100 -f f32le -";
}

namespace {

// What a command prints on its standard output.
std::string outputOf(const std::string& command)
{
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t read;
        while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            text.append(buffer, read);
        pclose(pipe);
    }
    return text;
}

double containerSeconds(const std::filesystem::path& path)
{
    return std::atof(outputOf("ffprobe -v error -show_entries format=duration -of csv=p=0 " + quoted(path)).c_str());
}

int64_t videoFrames(const std::filesystem::path& path)
{
    return std::atoll(outputOf("ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames "
                               "-of csv=p=0 " + quoted(path)).c_str());
}

// The mean PSNR (from the mean squared error over every frame) and the
// lowest frame's, through ffmpeg's psnr filter; frames are paired in order.
struct Psnr {
    double mean = 0;
    double lowest = 0;
    int frames = 0;
};

Psnr picturePsnr(const std::filesystem::path& made, const std::filesystem::path& reference)
{
    const std::filesystem::path stats = made.string() + ".psnr.txt";
    outputOf("ffmpeg -nostdin -hide_banner -loglevel error -i " + quoted(made) + " -i " + quoted(reference)
        + " -lavfi '[0:v][1:v]psnr=stats_file=" + stats.string() + "' -f null - 2>/dev/null");
    Psnr result;
    double mseSum = 0;
    result.lowest = INFINITY;
    FILE* file = std::fopen(stats.c_str(), "r");
    if (!file)
        return result;
    char line[1024];
    while (std::fgets(line, sizeof line, file)) {
        const char* mse = std::strstr(line, "mse_avg:");
        const char* psnr = std::strstr(line, "psnr_avg:");
        if (!mse || !psnr)
            continue;
        mseSum += std::atof(mse + 8);
        result.lowest = std::min(result.lowest, std::strncmp(psnr + 9, "inf", 3) == 0 ? INFINITY : std::atof(psnr + 9));
        ++result.frames;
    }
    std::fclose(file);
    std::filesystem::remove(stats);
    const double mse = result.frames ? mseSum / result.frames : 0;
    result.mean = mse > 0 ? 10 * std::log10(255.0 * 255.0 / mse) : INFINITY;
    return result;
}

constexpr int kRate = 44100;
constexpr int kWindowFrames = kRate / 50; // 20 ms

// Each 20 ms window's energies: of the source, and of the differences
// between the app's sound, the command line's and the source.
struct Window {
    double source = 0;
    double madeError = 0;      // the app's against the source (or the command line's, without a source)
    double referenceError = 0; // the command line's against the source
    double apart = 0;          // the app's against the command line's
    // Each channel's energy: the source's, the app's and the command line's.
    std::array<double, 2> sourceLevel {}, madeLevel {}, referenceLevel {};
};

struct SoundComparison {
    int64_t madeSamples = 0;
    int64_t referenceSamples = 0;
    int64_t sourceSamples = 0;
    std::vector<Window> windows;
};

FILE* decodeSound(const std::filesystem::path& path)
{
    return popen(("ffmpeg -nostdin -hide_banner -loglevel error -i " + quoted(path)
                     + " -map 0:a:0 -ac 2 -ar 44100 -f f32le - 2>/dev/null").c_str(), "r");
}

// The three decoded side by side, window by window, never whole in memory.
SoundComparison compareSound(const std::filesystem::path& made, const std::filesystem::path& reference,
    const std::string& source)
{
    SoundComparison result;
    FILE* a = decodeSound(made);
    FILE* b = decodeSound(reference);
    FILE* c = source.empty() ? nullptr : popen((source + " 2>/dev/null").c_str(), "r");
    const size_t count = 2 * kWindowFrames;
    std::vector<float> x(count), y(count), z(count);
    while (a && b && (source.empty() || c)) {
        size_t gotA = std::fread(x.data(), sizeof(float), count, a);
        size_t gotB = std::fread(y.data(), sizeof(float), count, b);
        size_t gotC = c ? std::fread(z.data(), sizeof(float), count, c) : gotB;
        if (!c)
            std::copy(y.begin(), y.end(), z.begin());
        result.madeSamples += static_cast<int64_t>(gotA / 2);
        result.referenceSamples += static_cast<int64_t>(gotB / 2);
        result.sourceSamples += static_cast<int64_t>(gotC / 2);
        if (gotA == 0 && gotB == 0)
            break;
        // Only what the source holds is judged (the decoders' run-out past the end is not sound).
        const size_t n = c ? gotC : std::max(gotA, gotB);
        if (n == 0)
            continue;
        Window window;
        for (size_t i = 0; i < n; ++i) {
            const double made = i < gotA ? x[i] : 0, ref = i < gotB ? y[i] : 0, src = i < gotC ? z[i] : 0;
            window.source += src * src;
            window.madeError += (made - src) * (made - src);
            window.referenceError += (ref - src) * (ref - src);
            window.apart += (made - ref) * (made - ref);
            window.sourceLevel[i % 2] += src * src;
            window.madeLevel[i % 2] += made * made;
            window.referenceLevel[i % 2] += ref * ref;
        }
        result.windows.push_back(window);
    }
    for (FILE* pipe : {a, b, c})
        if (pipe)
            pclose(pipe);
    return result;
}

// Decibels of `signal` over `noise`; a window as quiet as the floor is judged against the floor.
double decibels(double signal, double noise) { return noise > 0 ? 10 * std::log10(signal / noise) : INFINITY; }

std::string seconds(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", value);
    return text;
}

std::string dB(double value)
{
    if (std::isinf(value))
        return "exact";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f dB", value);
    return text;
}

} // namespace

ContentReport compareContent(const std::filesystem::path& made, const std::filesystem::path& reference,
    const ContentRules& rules)
{
    ContentReport report;
    std::ostringstream fault, summary, brief;
    const double madeSeconds = containerSeconds(made), referenceSeconds = containerSeconds(reference);
    if (std::fabs(madeSeconds - referenceSeconds) > rules.durationTolerance)
        fault << "lasts " << madeSeconds << " s against " << referenceSeconds << " s; ";
    if (rules.video) {
        const int64_t madeFrames = videoFrames(made), referenceFrames = videoFrames(reference);
        if (madeFrames != referenceFrames || madeFrames == 0)
            fault << madeFrames << " frames against " << referenceFrames << "; ";
        const Psnr psnr = picturePsnr(made, reference);
        if (psnr.frames != referenceFrames)
            fault << "the pictures compared over " << psnr.frames << " frames; ";
        if (rules.identicalPicture && !std::isinf(psnr.lowest))
            fault << "a picture differs from ffmpeg's (lowest frame " << dB(psnr.lowest) << "); ";
        if (!rules.identicalPicture && !(psnr.mean >= rules.minimumPsnr))
            fault << "picture PSNR " << dB(psnr.mean) << " (at least " << rules.minimumPsnr << " asked); ";
        if (std::isinf(psnr.lowest)) {
            summary << "pictures identical (" << psnr.frames << " frames)";
            brief << "pictures identical";
        } else {
            summary << "picture PSNR " << dB(psnr.mean) << " (lowest frame " << dB(psnr.lowest) << ")";
            brief << "PSNR " << dB(psnr.mean);
        }
    }
    if (rules.audio) {
        const SoundComparison sound = compareSound(made, reference, rules.source);
        if (sound.madeSamples != sound.referenceSamples || sound.madeSamples == 0)
            fault << sound.madeSamples << " samples against " << sound.referenceSamples << "; ";
        // ffmpeg's decoder keeps what an AAC file's last packet holds past its end; the rest must agree.
        if (!rules.source.empty()
            && (sound.sourceSamples > sound.referenceSamples || sound.referenceSamples - sound.sourceSamples >= 2048))
            fault << "the source has " << sound.sourceSamples << " samples; ";
        // Windows far quieter than the whole are judged against a floor 30 dB under its mean loudness.
        double total = 0, madeError = 0, referenceError = 0, apart = 0;
        std::array<double, 2> channelFloor {};
        for (const Window& window : sound.windows) {
            total += window.source;
            madeError += window.madeError;
            referenceError += window.referenceError;
            apart += window.apart;
            for (size_t c = 0; c < 2; ++c)
                channelFloor[c] += window.sourceLevel[c];
        }
        const double count = std::max<double>(1, double(sound.windows.size()));
        const double floor = total / count * 1e-3;
        for (double& level : channelFloor)
            level = level / count * 1e-3;
        // A window as heard: how far its waveform is from the source's, and
        // how far its loudness (the worse channel's) is. A coder may put
        // noise of its own in place of noise, so the waveform of a noisy
        // window may stray far while its loudness stays within a fraction of
        // a dB; a dropout, a click or a jump changes both.
        struct Judged {
            double made = INFINITY, reference = INFINITY, apart = INFINITY; // dB of the signal over the difference
            double madeLevel = 0, referenceLevel = 0;                      // dB off the source's loudness
            size_t at = 0;
        };
        auto judge = [&](size_t index) {
            const Window& window = sound.windows[index];
            const double signal = std::max(window.source, floor);
            Judged judged {decibels(signal, window.madeError), decibels(signal, window.referenceError),
                decibels(signal, window.apart), 0, 0, index};
            for (size_t c = 0; c < 2; ++c) {
                const double source = window.sourceLevel[c] + channelFloor[c];
                judged.madeLevel = std::max(judged.madeLevel,
                    std::fabs(decibels(window.madeLevel[c] + channelFloor[c], source)));
                judged.referenceLevel = std::max(judged.referenceLevel,
                    std::fabs(decibels(window.referenceLevel[c] + channelFloor[c], source)));
            }
            return judged;
        };
        auto failing = [&](const Judged& judged) {
            return judged.made < std::min(rules.windowFloor, judged.reference - rules.windowMargin)
                || judged.madeLevel > std::max(rules.levelTolerance, judged.referenceLevel + rules.levelMargin);
        };
        // Where a window lies, with the start or seam it is within 60 ms of.
        auto windowOf = [&](const Mark& mark) { return std::llround(mark.seconds * kRate / kWindowFrames); };
        auto place = [&](const Judged& judged) {
            std::string text = seconds(double(judged.at) * kWindowFrames / kRate);
            for (const Mark& mark : rules.marks)
                if (std::llabs(windowOf(mark) - static_cast<long long>(judged.at)) <= 3)
                    return text + " (" + mark.name + ")";
            return text;
        };
        auto level = [](double value) {
            char text[32];
            std::snprintf(text, sizeof text, "%.2f dB", value);
            return std::string(text);
        };
        Judged worst, worstApart, worstLevel;
        std::vector<Judged> failed;
        for (size_t i = 0; i < sound.windows.size(); ++i) {
            const Judged judged = judge(i);
            if (judged.made < worst.made)
                worst = judged;
            if (judged.apart < worstApart.apart)
                worstApart = judged;
            if (judged.madeLevel > worstLevel.madeLevel)
                worstLevel = judged;
            if (failing(judged))
                failed.push_back(judged);
        }
        // The failed windows at starts and seams first.
        std::stable_partition(failed.begin(), failed.end(),
            [&](const Judged& judged) { return place(judged).find('(') != std::string::npos; });
        const auto failures = failed.size();
        for (size_t i = 0; i < std::min<size_t>(failures, 3); ++i)
            fault << "the sound at " << place(failed[i]) << " is " << dB(failed[i].made) << " from "
                  << (rules.source.empty() ? "ffmpeg's" : "the source") << " and " << level(failed[i].madeLevel)
                  << " off its loudness (ffmpeg's " << dB(failed[i].reference) << ", "
                  << level(failed[i].referenceLevel) << "); ";
        if (failures > 3)
            fault << failures << " windows in all; ";
        const char* against = rules.source.empty() ? "against ffmpeg's" : "against the source";
        summary << (rules.video ? ", " : "") << "sound " << dB(decibels(total, madeError)) << " " << against
                << " (ffmpeg " << dB(decibels(total, referenceError)) << ", kit to ffmpeg " << dB(decibels(total, apart))
                << "); per 20 ms: loudness within " << level(worstLevel.madeLevel) << " (ffmpeg "
                << level(worstLevel.referenceLevel) << " there) at " << place(worstLevel) << ", waveform worst "
                << dB(worst.made) << " (ffmpeg " << dB(worst.reference) << ") at " << place(worst);
        // Each start and seam: its worst window within 60 ms, the app's and the command line's.
        for (const Mark& mark : rules.marks) {
            const int64_t centre = windowOf(mark);
            Judged there;
            for (int64_t i = std::max<int64_t>(0, centre - 3);
                 i <= centre + 3 && i < static_cast<int64_t>(sound.windows.size()); ++i) {
                const Judged judged = judge(size_t(i));
                if (judged.made < there.made)
                    there.made = judged.made, there.reference = judged.reference;
                there.madeLevel = std::max(there.madeLevel, judged.madeLevel);
                there.referenceLevel = std::max(there.referenceLevel, judged.referenceLevel);
            }
            summary << "; " << mark.name << " " << dB(there.made) << ", " << level(there.madeLevel) << " (ffmpeg "
                    << dB(there.reference) << ", " << level(there.referenceLevel) << ")";
        }
        summary << ", " << sound.madeSamples << " samples";
        brief << (rules.video ? ", " : "") << "sound per 20 ms: loudness within " << level(worstLevel.madeLevel)
              << " (ffmpeg " << level(worstLevel.referenceLevel) << "), " << failures << " bad windows";
    }
    report.fault = fault.str();
    report.summary = summary.str();
    report.brief = brief.str();
    return report;
}

} // namespace bench
