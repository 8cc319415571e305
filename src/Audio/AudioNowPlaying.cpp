/*
 * Readies the app for lock-screen control and fills the now-playing entry. Artwork reaches the
 * caller through a callback, at once or after a fetch, and never as null; publishing needs such an
 * image, so it belongs after that callback.
 */
#include "Audio/AudioNowPlaying.h"

#include "kit/base/Checks.h"
#include "kit/image/NamedImage.h"
#include "kit/net/ImageLoader.h"
#include "kit/playback/AudioSession.h"
#include "kit/playback/NowPlayingInfoCenter.h"
#include "kit/ui/Application.h"

namespace AudioNowPlaying {

bool setupAudioSession(kit::Responder& responder)
{
    KIT_ASSERT_MAIN_THREAD();
    auto& session = kit::AudioSession::shared();
    if (!session.setCategory(kit::AudioSession::Category::Playback, kit::AudioSession::Mode::Default, 0))
        return false;
    // Remote controls and first responder wait for an active session, so a failure up to here
    // leaves both untouched.
    if (!session.setActive(true))
        return false;
    kit::Application::shared().beginReceivingRemoteControlEvents();
    responder.becomeFirstResponder();
    return true;
}

kit::RequestToken loadArtwork(const RadioItem& channel, kit::OnceCallback<void(kit::ImagePtr)> show)
{
    KIT_ASSERT_MAIN_THREAD();
    if (channel.channelImageUrl.empty()) {
        if (auto icon = kit::namedImage("launchicon"))
            show(icon);
        // No fetch was started, so the token is empty.
        return {};
    }
    return kit::ImageLoader::shared().load(channel.channelImageUrl,
        [show = std::move(show)](kit::ImagePtr image) mutable {
            if (image)
                show(image);
        });
}

void publish(const RadioItem& channel, const kit::ImagePtr& artwork)
{
    KIT_ASSERT_MAIN_THREAD();
    kit::NowPlayingInfo info;
    info.title = channel.channelName;
    info.artist = channel.frequency;
    // Dereferenced and copied: artwork must not be null.
    info.artwork = std::make_shared<kit::Image>(*artwork);
    info.duration = 0;
    kit::NowPlayingInfoCenter::defaultCenter().setNowPlayingInfo(info);
}

} // namespace AudioNowPlaying
