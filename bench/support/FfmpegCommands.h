// The ffmpeg command lines the media benches time against the app's own
// trim and join, so every bench asks ffmpeg for exactly the same work.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace bench {

// ffmpeg, quiet, never asking, overwriting, followed by `arguments`.
std::vector<std::string> ffmpeg(std::initializer_list<std::string> arguments);

// `input` from `start` to `end` seconds, re-encoded as AAC at 256 kb/s.
std::vector<std::string> ffmpegTrim(const std::string& input, int start, int end, const std::string& output);

// `inputs` back to back, re-encoded as AAC at 256 kb/s. ffmpeg's decoder
// keeps samples past each part's end that kit drops, so each part is cut
// to `partSamples`.
std::vector<std::string> ffmpegJoin(const std::vector<std::string>& inputs, int64_t partSamples,
    const std::string& output);
// The same inputs and joining graph, for a shell command line (the source a join's sound is judged against).
std::string joinedInputs(const std::vector<std::string>& inputs, int64_t partSamples);

} // namespace bench
