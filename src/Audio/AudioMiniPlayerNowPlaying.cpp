// The mini bar's lock-screen information: the current channel's name and
// frequency with its picture (the app icon when it has none), no length.
#include "Audio/AudioMiniPlayerView.h"

#include "Audio/AudioShell.h"
#include "kit/base/WeakBind.h"
#include "kit/image/NamedImage.h"
#include "kit/net/ImageLoader.h"
#include "kit/playback/AudioSession.h"
#include "kit/playback/NowPlayingInfoCenter.h"
#include "kit/ui/Application.h"

void AudioMiniPlayerView::updateNowPlaying()
{
    auto channel = AudioShell::shared().currentChannel();
    if (!channel)
        return;
    if (channel->channelImageUrl.empty()) {
        if (auto icon = kit::namedImage("launchicon"))
            setNowPlaying(*channel, icon);
        return;
    }
    // A picture that cannot be had leaves the lock screen as it was.
    m_artworkRequest = kit::ImageLoader::shared().load(channel->channelImageUrl,
        kit::weakBind(*this, [channel = *channel](AudioMiniPlayerView& self, kit::ImagePtr image) {
            if (image)
                self.setNowPlaying(channel, image);
        }));
}

void AudioMiniPlayerView::setNowPlaying(const RadioItem& channel, const kit::ImagePtr& artwork)
{
    setupAudioSession();
    kit::NowPlayingInfo info;
    info.title = channel.channelName;
    info.artist = channel.frequency;
    info.artwork = std::make_shared<kit::Image>(*artwork);
    info.duration = 0;
    kit::NowPlayingInfoCenter::defaultCenter().setNowPlayingInfo(info);
}

bool AudioMiniPlayerView::setupAudioSession()
{
    auto& session = kit::AudioSession::shared();
    if (!session.setCategory(kit::AudioSession::Category::Playback, kit::AudioSession::Mode::Default, 0))
        return false;
    if (!session.setActive(true))
        return false;
    kit::Application::shared().beginReceivingRemoteControlEvents();
    becomeFirstResponder();
    return true;
}
