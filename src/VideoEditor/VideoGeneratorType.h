// VideoGeneratorType: how the video generator times its frames.
//
// `single` shows the first image over the whole length, `multiple` shows one
// image per audio file for the length of that file, and
// `singleAudioMultipleImage` spreads every image evenly over the first audio
// file. The raw values are the stored integers 0, 1 and 2.
#pragma once

#include <optional>

enum class VideoGeneratorType {
    single = 0,
    multiple = 1,
    singleAudioMultipleImage = 2,
};

// The type of a raw value; nothing for values outside 0...2.
std::optional<VideoGeneratorType> videoGeneratorTypeFromRawValue(int rawValue);
