#include "Video/YoutubeUtils.h"

#include <iostream>

void YoutubeUtils::chooseStreamURL(const std::optional<kit::VideoStreams>& video,
    const std::optional<kit::MediaError>& error, const std::function<void(std::string)>& completion)
{
    if (!video) {
        std::cout << "parse stream error = " << (error ? error->description() : std::string("none")) << std::endl;
        completion({});
        return;
    }
    for (auto url : { video->url(18), video->url(22), video->liveStreamURL(), video->url(36) })
        if (url) {
            completion(*url);
            return;
        }
    completion({});
}
