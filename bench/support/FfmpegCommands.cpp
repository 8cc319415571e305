#include "FfmpegCommands.h"

namespace bench {

std::vector<std::string> ffmpeg(std::initializer_list<std::string> arguments)
{
    std::vector<std::string> argv {"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y"};
    argv.insert(argv.end(), arguments);
    return argv;
}

std::vector<std::string> ffmpegTrim(const std::string& input, int start, int end, const std::string& output)
{
    return ffmpeg({"-ss", std::to_string(start), "-to", std::to_string(end), "-i", input, "-c:a", "aac", "-b:a", "256k",
        output});
}

std::vector<std::string> ffmpegJoin(const std::vector<std::string>& inputs, int64_t partSamples,
    const std::string& output)
{
    std::vector<std::string> argv = ffmpeg({});
    std::string graph, parts;
    for (size_t i = 0; i < inputs.size(); ++i) {
        const std::string index = std::to_string(i);
        argv.insert(argv.end(), {"-i", inputs[i]});
        graph += "[" + index + ":a]atrim=end_sample=" + std::to_string(partSamples) + "[a" + index + "];";
        parts += "[a" + index + "]";
    }
    graph += parts + "concat=n=" + std::to_string(inputs.size()) + ":v=0:a=1";
    argv.insert(argv.end(), {"-filter_complex", graph, "-c:a", "aac", "-b:a", "256k", output});
    return argv;
}

} // namespace bench
