// YoutubeUtils: choices made over the video service's answers.
//
// chooseStreamURL picks the one stream the app plays from a resolver's
// answer: format 18, else 22, else the live stream, else 36; the empty text
// when none fits or there is no video. streamResolver is the resolver the
// settings describe: the watch-page prefix `youtubeAPI.videoURL` (none: it
// resolves nothing) and the client headers of the page-JSON requests.
// Main thread only.
#pragma once

#include "kit/playback/StreamResolver.h"

#include <functional>
#include <optional>
#include <string>

class YoutubeUtils {
public:
    static void chooseStreamURL(const std::optional<kit::VideoStreams>& video, const std::optional<kit::MediaError>& error,
        const std::function<void(std::string)>& completion);
    static kit::StreamResolver streamResolver();
    // The headers every page-JSON request carries, from the settings.
    static kit::HttpHeaders pageClientHeaders();
};
