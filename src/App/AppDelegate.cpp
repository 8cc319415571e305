#include "App/AppDelegate.h"

#include "App/BannerAdView.h"
#include "App/CustomNavigationViewController.h"
#include "App/CustomTabbarController.h"
#include "App/InterstitialController.h"
#include "App/SmartBannerAdView.h"
#include "App/AudioHandOver.h"
#include "App/VideoHandOver.h"
#include "Core/CMSConfig.h"
#include "Core/StoreContainer.h"
#include "Video/PlayerViewController.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Window.h"


namespace {

std::shared_ptr<AppDelegate>& sharedInstance()
{
    static std::shared_ptr<AppDelegate> instance;
    return instance;
}

} // namespace

std::shared_ptr<AppDelegate> AppDelegate::shared()
{
    auto& instance = sharedInstance();
    if (!instance)
        instance = std::make_shared<AppDelegate>();
    return instance;
}

AppDelegate& appDelegate() { return *AppDelegate::shared(); }

void AppDelegate::resetShared()
{
    sharedInstance().reset();
    StoreContainer::reset();
    ReloadFlags::reset();
}

PersistentContainer& AppDelegate::persistentContainer() { return StoreContainer::shared(); }

void AppDelegate::saveContext() { StoreContainer::saveContext(); }

std::shared_ptr<PlayerViewController> AppDelegate::playerVC()
{
    if (!m_playerVC)
        m_playerVC = PlayerViewController::instantiateFromNib();
    return m_playerVC;
}

std::shared_ptr<CustomTabbarController> AppDelegate::tabbarVC()
{
    if (!m_tabbarVC)
        m_tabbarVC = std::make_shared<CustomTabbarController>();
    return m_tabbarVC;
}

std::shared_ptr<CustomNavigationViewController> AppDelegate::navigationVC()
{
    if (!m_navigationVC)
        m_navigationVC = std::make_shared<CustomNavigationViewController>();
    return m_navigationVC;
}

std::shared_ptr<BannerAdView> AppDelegate::bannerAdView()
{
    if (!m_bannerAdView)
        m_bannerAdView = std::make_shared<BannerAdView>();
    return m_bannerAdView;
}

const std::vector<PlaylistItem>& AppDelegate::tabbarControllerSections()
{
    if (!m_tabbarSections)
        m_tabbarSections = CMSConfig::settings().tabbarControllerSections.value_or(std::vector<PlaylistItem> {});
    return *m_tabbarSections;
}

unsigned AppDelegate::supportedInterfaceOrientations(kit::Window*)
{
    return enableAllOrientation ? kit::InterfaceOrientationMask::AllButUpsideDown
                                : kit::InterfaceOrientationMask::Portrait;
}

std::shared_ptr<kit::ViewController> AppDelegate::topViewController(std::shared_ptr<kit::ViewController> controller)
{
    if (!controller) {
        auto window = kit::Application::shared().keyWindow();
        if (!window)
            return nullptr;
        controller = window->rootViewController();
    }
    while (controller) {
        if (auto navigation = std::dynamic_pointer_cast<kit::NavigationController>(controller)) {
            controller = navigation->visibleViewController();
            continue;
        }
        if (auto tabs = std::dynamic_pointer_cast<kit::TabBarController>(controller)) {
            if (auto selected = tabs->selectedViewController()) {
                controller = selected;
                continue;
            }
        }
        auto presented = controller->presentedViewController();
        if (!presented || presented == controller)
            return controller;
        controller = presented;
    }
    return nullptr;
}

InterstitialController& AppDelegate::interstitials()
{
    if (!m_interstitials)
        m_interstitials = std::make_shared<InterstitialController>(*this);
    return *m_interstitials;
}

bool AppDelegate::isShowingFullAd() { return interstitials().isShowing(); }

void AppDelegate::showInterstitialIfNeeded() { interstitials().showIfNeeded(); }

void AppDelegate::showInterstitial() { interstitials().show(); }

void AppDelegate::loadInterstitial() { interstitials().load(); }

void AppDelegate::interstitialDidReceive() { interstitials().didReceive(); }

void AppDelegate::interstitialWillPresent() { interstitials().willPresent(); }

void AppDelegate::interstitialDidDismiss() { interstitials().didDismiss(); }

void AppDelegate::interstitialDidFail() { interstitials().didFail(); }

std::shared_ptr<SmartBannerAdView> AppDelegate::smartBannerAdView()
{
    if (!m_smartBannerAdView)
        m_smartBannerAdView = std::make_shared<SmartBannerAdView>(kit::Rect {});
    return m_smartBannerAdView;
}

VideoHandOver& AppDelegate::videoHandOver()
{
    if (!m_videoHandOver)
        m_videoHandOver = std::make_shared<VideoHandOver>(*this);
    return *m_videoHandOver;
}

void AppDelegate::playVideo(const VideoItem& item, const std::optional<std::vector<VideoItem>>& list,
    const std::optional<PlaylistItem>& relatedPlaylist)
{
    videoHandOver().play(item, list, relatedPlaylist);
}

void AppDelegate::playVideosShuffled(const std::vector<VideoItem>& list) { videoHandOver().playShuffled(list); }

void AppDelegate::playVideoInSystemPlayer(const VideoItem& item) { videoHandOver().playInSystemPlayer(item); }

void AppDelegate::presentChoosePlaylist(const std::optional<PlaylistItem>& section, const std::optional<VideoItem>& video)
{
    videoHandOver().presentChoosePlaylist(section, video);
}

AudioHandOver& AppDelegate::audioHandOver()
{
    if (!m_audioHandOver)
        m_audioHandOver = std::make_shared<AudioHandOver>(*this);
    return *m_audioHandOver;
}

void AppDelegate::presentMediaPlayer(const MediaItem& item, const std::vector<MediaItem>& list, int index)
{
    audioHandOver().presentMediaPlayer(item, list, index);
}

void AppDelegate::presentRadioPlayer(const RadioItem& channel, const std::vector<RadioItem>& list, int index)
{
    audioHandOver().presentRadioPlayer(channel, list, index);
}

void AppDelegate::presentAudioPlayer() { audioHandOver().presentAudioPlayer(); }

void AppDelegate::dismissAudioPlayer(const RadioItem& item) { audioHandOver().dismissAudioPlayer(item); }

void AppDelegate::showMiniPlayer() { audioHandOver().showMiniPlayer(); }

void AppDelegate::hideMiniPlayer() { audioHandOver().hideMiniPlayer(); }

void AppDelegate::addMiniPlayerToWindow() { audioHandOver().addMiniPlayerToWindow(); }
