#include "Video/YoutubeAPIModel.h"

#include "kit/base/Queue.h"

std::shared_ptr<YoutubeAPIModel> YoutubeAPIModel::shared()
{
    static const auto instance = std::make_shared<YoutubeAPIModel>();
    return instance;
}

void YoutubeAPIModel::searchVideos(const std::string&, const std::string&, SearchCompletion completion)
{
    kit::mainQueue().async([completion = std::move(completion)] {
        if (completion)
            completion(std::nullopt);
    });
}
