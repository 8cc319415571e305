#include "ContentCheck.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <sstream>
#include <vector>

namespace bench {

namespace {

std::string quoted(const std::filesystem::path& path)
{
    std::string text = "'";
    for (char c : path.string())
        text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
}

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

// Both files' first audio tracks decoded by ffmpeg side by side (as stereo
// float at the first's rate, never whole in memory): the sample counts and
// the sound's energy against that of the difference.
struct SoundComparison {
    int64_t madeSamples = 0;
    int64_t referenceSamples = 0;
    double snr = 0;
};

SoundComparison compareSound(const std::filesystem::path& made, const std::filesystem::path& reference)
{
    auto decoder = [](const std::filesystem::path& path) {
        return popen(("ffmpeg -nostdin -hide_banner -loglevel error -i " + quoted(path)
                         + " -map 0:a:0 -ac 2 -f f32le - 2>/dev/null").c_str(), "r");
    };
    SoundComparison result;
    FILE* a = decoder(made);
    FILE* b = decoder(reference);
    if (!a || !b) {
        if (a)
            pclose(a);
        if (b)
            pclose(b);
        return result;
    }
    std::vector<float> left(65536), right(65536);
    double signal = 0, noise = 0;
    while (true) {
        size_t gotA = std::fread(left.data(), sizeof(float), left.size(), a);
        size_t gotB = std::fread(right.data(), sizeof(float), right.size(), b);
        result.madeSamples += static_cast<int64_t>(gotA / 2);
        result.referenceSamples += static_cast<int64_t>(gotB / 2);
        for (size_t i = 0; i < std::min(gotA, gotB); ++i) {
            signal += double(right[i]) * right[i];
            const double d = double(left[i]) - right[i];
            noise += d * d;
        }
        if (gotA == 0 && gotB == 0)
            break;
    }
    pclose(a);
    pclose(b);
    result.snr = noise > 0 ? 10 * std::log10(signal / noise) : INFINITY;
    return result;
}

} // namespace

ContentReport compareContent(const std::filesystem::path& made, const std::filesystem::path& reference,
    const ContentRules& rules)
{
    ContentReport report;
    std::ostringstream fault, summary;
    const double madeSeconds = containerSeconds(made), referenceSeconds = containerSeconds(reference);
    if (std::fabs(madeSeconds - referenceSeconds) > rules.durationTolerance)
        fault << "lasts " << madeSeconds << " s against " << referenceSeconds << " s; ";
    if (rules.video) {
        const int64_t madeFrames = videoFrames(made), referenceFrames = videoFrames(reference);
        if (madeFrames != referenceFrames || madeFrames == 0)
            fault << madeFrames << " frames against " << referenceFrames << "; ";
        const Psnr psnr = picturePsnr(made, reference);
        if (psnr.frames != referenceFrames || !(psnr.mean >= rules.minimumPsnr))
            fault << "picture PSNR " << psnr.mean << " dB over " << psnr.frames << " frames (at least "
                  << rules.minimumPsnr << " asked); ";
        summary << "PSNR " << std::fixed;
        summary.precision(1);
        summary << psnr.mean << " dB (lowest frame " << psnr.lowest << ")";
    }
    if (rules.audio) {
        const SoundComparison sound = compareSound(made, reference);
        if (sound.madeSamples != sound.referenceSamples || sound.madeSamples == 0)
            fault << sound.madeSamples << " samples against " << sound.referenceSamples << "; ";
        if (!(sound.snr >= rules.minimumAudioSnr))
            fault << "sound " << sound.snr << " dB above the difference (at least " << rules.minimumAudioSnr
                  << " asked); ";
        summary << (rules.video ? ", " : "") << "sound SNR " << std::fixed;
        summary.precision(1);
        summary << sound.snr << " dB, " << sound.madeSamples << " samples";
    }
    report.fault = fault.str();
    report.summary = summary.str();
    return report;
}

} // namespace bench
