#include "Video/YoutubeUtils.h"

#include "Core/CMSConfig.h"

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

kit::HttpHeaders YoutubeUtils::pageClientHeaders()
{
    const auto& api = CMSConfig::settings().youtubeAPI;
    return {{"x-youtube-client-name", api.clientName.value_or("2")},
        {"x-youtube-client-version", api.clientVersion.value_or("2.20200204.04.00")}, {"accept-language", "en-us"},
        {"user-agent", "Mozilla/5.0 (iPhone; CPU iPhone OS 13_3_1 like Mac OS X) AppleWebKit/605.1.15 "
                       "(KHTML, like Gecko) Version/13.0.5 Mobile/15E148 Safari/604.1"}};
}

kit::StreamResolver YoutubeUtils::streamResolver()
{
    return kit::StreamResolver(CMSConfig::settings().youtubeAPI.videoURL.value_or(""), pageClientHeaders());
}
