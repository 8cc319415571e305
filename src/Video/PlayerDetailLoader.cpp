/*
 * Looks up a video's fuller record and its channel by asynchronous requests and passes the results
 * to a delegate. Each request remembers the value m_generation had when it was started, and its
 * reply counts only while that value is unchanged, so raising the counter cancels what is under
 * way. Both routes to a record end in takeVideo.
 */
#include "Video/PlayerDetailLoader.h"

#include "Core/CMSConfig.h"
#include "Video/YoutubeAPIModel.h"
#include "Video/YoutubeModel.h"
#include "kit/base/Checks.h"
#include "kit/base/WeakBind.h"

void PlayerDetailLoader::useClients(std::shared_ptr<YoutubeModel> data, std::shared_ptr<YoutubeAPIModel> page)
{
    m_dataClient = std::move(data);
    m_pageClient = std::move(page);
}

// Chosen on each call, so a null client given to useClients means the shared one.
std::shared_ptr<YoutubeModel> PlayerDetailLoader::dataClient() const { return m_dataClient ? m_dataClient : YoutubeModel::shared(); }

std::shared_ptr<YoutubeAPIModel> PlayerDetailLoader::pageClient() const
{
    return m_pageClient ? m_pageClient : YoutubeAPIModel::shared();
}

// A reply asked for at generation 3 is ignored once the counter is 4. An empty result is dropped
// silently.
void PlayerDetailLoader::takeVideo(uint64_t generation, std::optional<VideoItem> video)
{
    if (generation != m_generation || !video)
        return;
    if (auto owner = delegate.lock())
        owner->detailLoaderDidFindVideo(std::move(*video));
}

void PlayerDetailLoader::fetchVideoDetails(const VideoItem& item)
{
    KIT_ASSERT_MAIN_THREAD();
    const auto& api = CMSConfig::settings().youtubeAPI;
    // An item that already has a view count needs no lookup.
    if (!item.videoViewCount.empty() || !api.playlistURL || api.playlistURL->empty())
        return;
    std::string id = item.videoId.value_or("");
    if (id.empty())
        return;
    uint64_t generation = m_generation;
    // Holds the starting generation by value and serves both the direct request and the fallback.
    auto take = kit::weakBind(*this, [generation](PlayerDetailLoader& self, std::optional<VideoItem> video) {
        self.takeVideo(generation, std::move(video));
    });
    if (!api.videoURL || api.videoURL->empty()) {
        dataClient()->requestSingleVideo(id, take);
        return;
    }
    pageClient()->fetchVideoDetail(id,
        kit::weakBind(*this, [generation, id, take](PlayerDetailLoader& self, std::optional<VideoItem> video) {
            // Checked before the fallback too, so an outdated reply does not start a second
            // request.
            if (generation != self.m_generation)
                return;
            if (video) {
                self.takeVideo(generation, std::move(video));
                return;
            }
            self.dataClient()->requestSingleVideo(id, take);
        }));
}

void PlayerDetailLoader::loadChannelInfo(const std::string& videoId)
{
    KIT_ASSERT_MAIN_THREAD();
    // An id of 10 or 12 characters causes no request.
    if (videoId.size() != 11)
        return;
    // Cleared first, so the previous video's channel is not shown during the wait.
    m_currentChannelItem.reset();
    uint64_t generation = m_generation;
    dataClient()->requestChannelInfo(videoId,
        kit::weakBind(*this, [generation](PlayerDetailLoader& self, ChannelItem channel) {
            if (generation != self.m_generation)
                return;
            // Stored before the delegate is told, as the call carries no channel and
            // currentChannelItem must already hold it.
            self.m_currentChannelItem = std::move(channel);
            if (auto owner = self.delegate.lock())
                owner->detailLoaderDidFindChannel();
        }));
}
