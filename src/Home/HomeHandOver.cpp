#include "Home/HomeHandOver.h"

#include "Core/ShellOperations.h"
#include "kit/ui/ScreenEdgePanGestureRecognizer.h"
#include "kit/ui/ViewController.h"

namespace {

HomeHandOver::Services defaults()
{
    HomeHandOver::Services services;
    services.playVideo = [](const VideoItem& item, const std::optional<std::vector<VideoItem>>& list,
                             const std::optional<PlaylistItem>& related) {
        ShellOperations::shared().play(item, related ? std::nullopt : list);
    };
    services.playVideosShuffled = [](const std::vector<VideoItem>&) { };
    services.playVideoInSystemPlayer = [](const VideoItem& item) { ShellOperations::shared().playInSystemPlayer(item); };
    services.presentChoosePlaylist = [](const std::optional<PlaylistItem>&, const std::optional<VideoItem>&) { };
    services.hasInitMiniPlayerView = [] { return false; };
    services.currentRadioChannel = []() -> std::optional<RadioItem> { return std::nullopt; };
    services.setCurrentRadioChannel = [](const RadioItem&) { };
    services.playInMiniPlayer = [](const RadioItem&, const std::vector<RadioItem>&, int) { };
    services.presentRadioPlayer = [](const RadioItem&, const std::vector<RadioItem>&, int) { };
    services.resumeAudio = [] { };
    services.pauseAudio = [] { };
    services.resumeVideo = [] { return false; };
    services.pauseVideo = [] { };
    services.togglePlayPause = [] { };
    services.playNextVideo = [] { };
    services.playPreviousVideo = [] { };
    services.configureNativeAd = [](kit::CollectionViewCell&, const PlaylistItem&) { };
    services.showSideMenu = [](kit::ViewController&) { };
    services.placeBannerAboveTabBar = [] { };
    services.makeMatchScreen = [](const std::shared_ptr<Match>&, bool) -> std::shared_ptr<kit::ViewController> { return nullptr; };
    return services;
}

} // namespace

HomeHandOver::Services& HomeHandOver::services()
{
    static Services instance = defaults();
    return instance;
}

void HomeHandOver::resetServices() { services() = defaults(); }

void HomeHandOver::attachSideMenuSwipe(kit::ViewController& screen)
{
    std::weak_ptr<kit::Responder> weakScreen = screen.shared_from_this();
    screen.view()->addGestureRecognizer(std::make_shared<kit::ScreenEdgePanGestureRecognizer>([weakScreen](kit::GestureRecognizer& pan) {
        auto target = std::dynamic_pointer_cast<kit::ViewController>(weakScreen.lock());
        if (target && pan.state() == kit::GestureRecognizer::State::Began)
            services().showSideMenu(*target);
    }));
}

bool HomeHandOver::playSound(const RadioItem& item, const std::vector<RadioItem>& list, int index)
{
    auto& handOver = services();
    if (handOver.hasInitMiniPlayerView()) {
        handOver.playInMiniPlayer(item, list, index);
        return true;
    }
    handOver.presentRadioPlayer(item, list, index);
    return false;
}
