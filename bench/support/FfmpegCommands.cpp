/*
 * Builds ffmpeg argument vectors on one quiet prefix, each argument its own element, and a
 * shell-text form of the join that shares its filter graph with the vector form.
 */
#include "FfmpegCommands.h"

#include "ContentCheck.h"

namespace bench {

std::vector<std::string> ffmpeg(std::initializer_list<std::string> arguments)
{
    std::vector<std::string> argv {"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y"};
    argv.insert(argv.end(), arguments);
    return argv;
}

std::vector<std::string> ffmpegTrim(const std::string& input, int start, int end, const std::string& output)
{
    // Placed before -i, both times are positions in the input: 10 and 25 give 15 seconds.
    return ffmpeg({"-ss", std::to_string(start), "-to", std::to_string(end), "-i", input, "-c:a", "aac", "-b:a", "256k",
        output});
}

namespace {

// Each part cut to `partSamples`, then all of them back to back.
std::string joiningGraph(size_t count, int64_t partSamples)
{
    // Labels gather in `parts` because concat takes them in one run: two inputs cut to 1000 end in
    // "[a0][a1]concat=n=2:v=0:a=1".
    std::string graph, parts;
    for (size_t i = 0; i < count; ++i) {
        const std::string index = std::to_string(i);
        graph += "[" + index + ":a]atrim=end_sample=" + std::to_string(partSamples) + "[a" + index + "];";
        parts += "[a" + index + "]";
    }
    return graph + parts + "concat=n=" + std::to_string(count) + ":v=0:a=1";
}

} // namespace

std::vector<std::string> ffmpegJoin(const std::vector<std::string>& inputs, int64_t partSamples,
    const std::string& output)
{
    std::vector<std::string> argv = ffmpeg({});
    // The order here sets ffmpeg's input numbers, which the graph's [0:a], [1:a] rely on.
    for (const auto& input : inputs)
        argv.insert(argv.end(), {"-i", input});
    argv.insert(argv.end(),
        {"-filter_complex", joiningGraph(inputs.size(), partSamples), "-c:a", "aac", "-b:a", "256k", output});
    return argv;
}

std::string joinedInputs(const std::vector<std::string>& inputs, int64_t partSamples)
{
    std::string text;
    for (const auto& input : inputs)
        text += "-i " + bench::quoted(input) + " ";
    // Single quotes keep the shell from acting on the graph's semicolons and brackets.
    return text + "-filter_complex '" + joiningGraph(inputs.size(), partSamples) + "'";
}

} // namespace bench
