// YoutubeUtils: choices made over the video service's answers.
//
// chooseStreamURL picks the one stream the app plays from a resolver's
// answer: format 18, else 22, else the live stream, else 36; the empty text
// when none fits or there is no video. Main thread only.
#pragma once

#include "kit/playback/StreamResolver.h"

#include <functional>
#include <optional>
#include <string>

class YoutubeUtils {
public:
    static void chooseStreamURL(const std::optional<kit::VideoStreams>& video, const std::optional<kit::MediaError>& error,
        const std::function<void(std::string)>& completion);
};
