#include "Video/YoutubeModel.h"

#include "kit/base/Queue.h"

std::shared_ptr<YoutubeModel> YoutubeModel::shared()
{
    static const auto instance = std::make_shared<YoutubeModel>();
    return instance;
}

void YoutubeModel::requestSearchVideos(const std::string&, const std::string&, const std::string&, SearchCompletion completion)
{
    kit::mainQueue().async([completion = std::move(completion)] {
        if (completion)
            completion({}, {}, {});
    });
}

void YoutubeModel::loadVideoDetail(std::vector<VideoItem> items, const std::string&, DetailCompletion completion)
{
    kit::mainQueue().async([items = std::move(items), completion = std::move(completion)]() mutable {
        if (completion)
            completion(std::move(items));
    });
}
