#include "Video/PlayerDetailLoader.h"

#include "Core/CMSConfig.h"
#include "Video/PlayerDetailTable.h"
#include "Video/PlayerMoreMenu.h"
#include "Video/PlayerViewController.h"
#include "Video/YoutubeAPIModel.h"
#include "Video/YoutubeModel.h"
#include "kit/base/Checks.h"
#include "kit/base/WeakBind.h"

PlayerDetailLoader::PlayerDetailLoader(PlayerViewController& player)
    : m_player(player)
{
}

void PlayerDetailLoader::takeVideo(uint64_t opened, std::optional<VideoItem> video)
{
    if (opened != m_player.openCount() || !video)
        return;
    m_player.setCurrentItem(std::move(*video));
    m_player.detailTable().reloadDetail();
}

void PlayerDetailLoader::fetchVideoDetails(const VideoItem& item)
{
    KIT_ASSERT_MAIN_THREAD();
    const auto& api = CMSConfig::settings().youtubeAPI;
    if (!item.videoViewCount.empty() || !api.playlistURL || api.playlistURL->empty())
        return;
    std::string id = item.videoId.value_or("");
    if (id.empty())
        return;
    uint64_t opened = m_player.openCount();
    auto take = kit::weakBind(*this, [opened](PlayerDetailLoader& self, std::optional<VideoItem> video) {
        self.takeVideo(opened, std::move(video));
    });
    if (!api.videoURL || api.videoURL->empty()) {
        m_player.dataClient()->requestSingleVideo(id, take);
        return;
    }
    m_player.pageClient()->fetchVideoDetail(id,
        kit::weakBind(*this, [opened, id, take](PlayerDetailLoader& self, std::optional<VideoItem> video) {
            if (opened != self.m_player.openCount())
                return;
            if (video) {
                self.takeVideo(opened, std::move(video));
                return;
            }
            self.m_player.dataClient()->requestSingleVideo(id, take);
        }));
}

void PlayerDetailLoader::loadChannelInfo()
{
    KIT_ASSERT_MAIN_THREAD();
    std::string id = m_player.currentVideoId();
    if (id.size() != 11)
        return;
    m_currentChannelItem.reset();
    uint64_t opened = m_player.openCount();
    m_player.dataClient()->requestChannelInfo(id,
        kit::weakBind(*this, [opened](PlayerDetailLoader& self, ChannelItem channel) {
            if (opened != self.m_player.openCount())
                return;
            self.m_currentChannelItem = std::move(channel);
            self.m_player.detailTable().reloadDetail();
            const auto& current = self.m_player.currentItem();
            if (CMSConfig::settings().isEnableDownloadVideo && current && !current->isLive)
                self.m_player.moreMenu().updateMoreButton(true);
        }));
}
