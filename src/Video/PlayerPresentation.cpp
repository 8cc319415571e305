// The player's presentation: its states, the pan gesture, rotation and the
// share sheet.
#include "Video/PlayerViewController.h"

#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/ShellOperations.h"
#include "Core/Utils.h"
#include "Video/PlayerContainerView.h"
#include "Video/VideoActions.h"
#include "Views/LayoutFunctions.h"
#include "kit/base/WeakBind.h"
#include "kit/playback/NowPlayingInfoCenter.h"
#include "kit/ui/ActivityViewController.h"
#include "kit/ui/Screen.h"

#include <cmath>
#include <iostream>

namespace {

kit::AffineTransform minimizedTransform(const kit::View& view, double fraction)
{
    double scale = 1 - 0.5 * fraction;
    kit::Rect bounds = view.bounds();
    return kit::AffineTransform::scale(scale, scale)
        .concatenating(kit::AffineTransform::translation(-0.25 * bounds.width() * fraction, -0.25 * bounds.height() * fraction));
}

} // namespace

void PlayerViewController::setState(stateOfVC newState)
{
    state = newState;
    if (auto placer = delegate.lock())
        placer->animatePlayerView(newState);
}

void PlayerViewController::minimizePlayer()
{
    ShellOperations::shared().tabbarVisible(CMSConfig::settings().isEnableShowTabbar);
    state = stateOfVC::minimized;
    auto container = playerContainerView();
    if (!container)
        return;
    container->hideControls();
    setState(stateOfVC::minimized);
    updateLayoutForState();
}

void PlayerViewController::closePlayer()
{
    pauseVideo();
    currentItem = VideoItem {};
    state = stateOfVC::hidden;
    ShellOperations::shared().tabbarVisible(CMSConfig::settings().isEnableShowTabbar);
    m_playerEndedUrl.clear();
    isShowingVideoAds = false;
    setState(stateOfVC::hidden);
    m_rememberOffsetTimmer.reset();
    playlistItems.clear();
    videoItems.clear();
    relatedPlaylist.reset();
    currentVideoSegmentItem.reset();
    m_upNextObservation.remove();
    ++m_upNextCount;
    if (CMSConfig::settings().isEnablePlayInBackground)
        kit::NowPlayingInfoCenter::defaultCenter().setNowPlayingInfo(std::nullopt);
    ++m_openCount;
    m_resolveToken.cancel();
    clearNativeItem();
}

void PlayerViewController::updateLayoutForState()
{
    auto container = playerContainerView();
    auto own = view();
    if (!container || state == stateOfVC::hidden)
        return;
    auto table = tblVideoDetail();
    if (state == stateOfVC::fullScreen) {
        own->setBackgroundColor(kit::Color::black());
        if (auto close = container->btnClose())
            close->setHidden(true);
        kit::View::animate(
            layoutDuration,
            [own, table] {
                if (table)
                    table->setAlpha(1);
                own->setTransform(kit::AffineTransform::identity());
            },
            kit::weakBind(*this, [](PlayerViewController& self, bool) {
                if (auto later = self.playerContainerView())
                    later->hideControls();
                ShellOperations::shared().tabbarVisible(false);
            }));
        return;
    }
    ShellOperations::shared().tabbarVisible(CMSConfig::settings().isEnableShowTabbar);
    container->hideControls();
    if (auto close = container->btnClose()) {
        close->setHidden(false);
        // Over the controls' layer, which covers the picture even when faded.
        if (auto parent = close->superview())
            parent->bringSubviewToFront(close.get());
    }
    own->setBackgroundColor(kit::Color::clear());
    kit::AffineTransform target = minimizedTransform(*own, 1);
    kit::View::animate(layoutDuration, [own, table, target] {
        if (table)
            table->setAlpha(0);
        own->setTransform(target);
    });
}

kit::Rect PlayerViewController::playerFrame()
{
    auto container = playerContainerView();
    if (!container)
        return view()->frame();
    kit::Rect screen = screenBounds();
    kit::Point origin = container->frame().origin;
    if (isFullscreen)
        return { origin, { screen.height(), screen.width() } };
    double height = screen.width() * 9 / 16 + (isIPhoneX() ? 60 : 0);
    return { origin, { screen.width(), height } };
}

void PlayerViewController::layoutPlayerView()
{
    auto container = playerContainerView();
    if (!container)
        return;
    kit::Rect frame = playerFrame();
    double top = isNotchDevice() && !isFullscreen ? 44 : 0;
    kit::View::animate(
        layoutDuration,
        [container, frame, top] { container->setFrame({ frame.x(), top, frame.width(), frame.height() }); },
        kit::weakBind(*this, [](PlayerViewController& self, bool) {
            auto later = self.playerContainerView();
            if (auto native = later ? later->playerView() : nullptr)
                native->layoutLoadingView(self.isFullscreen);
        }));
}

void PlayerViewController::scaleDetailView(double fraction)
{
    if (auto table = tblVideoDetail())
        table->setAlpha(0);
    view()->setTransform(minimizedTransform(*view(), fraction));
}

void PlayerViewController::minimizeGesture(kit::GestureRecognizer::State phase, kit::Point translation, kit::Point velocity)
{
    const auto& settings = CMSConfig::settings();
    auto container = playerContainerView();
    if ((!settings.isEnablePlayerGesture && state == stateOfVC::fullScreen) || isFullscreen || !container)
        return;
    kit::Rect screen = screenBounds();
    if (phase == kit::GestureRecognizer::State::Began) {
        direction = std::abs(velocity.x) >= std::abs(velocity.y) ? Direction::left : Direction::up;
        container->hideControls();
    }
    auto placer = delegate.lock();
    switch (state) {
    case stateOfVC::fullScreen: {
        double fraction = std::abs(translation.y) / screen.height();
        scaleDetailView(fraction);
        if (placer)
            placer->movePlayerView(stateOfVC::fullScreen, fraction);
        m_sidewaysDrag = false;
        m_panEndState = stateOfVC::minimized;
        break;
    }
    case stateOfVC::minimized:
        if (direction == Direction::left) {
            if (placer)
                placer->movePlayerView(stateOfVC::hidden, translation.x);
            m_sidewaysDrag = true;
        } else {
            double fraction = 1 - std::abs(translation.y) / screen.height();
            scaleDetailView(fraction);
            if (placer)
                placer->movePlayerView(stateOfVC::minimized, fraction);
            m_sidewaysDrag = false;
            m_panEndState = stateOfVC::fullScreen;
        }
        break;
    case stateOfVC::hidden:
        m_sidewaysDrag = false;
        m_panEndState = stateOfVC::fullScreen;
        break;
    }
    if (phase != kit::GestureRecognizer::State::Ended)
        return;
    if (m_sidewaysDrag) {
        if (view()->frame().x() < hideDragShare * screen.width()) {
            state = stateOfVC::hidden;
            updateLayoutForState();
            setState(stateOfVC::hidden);
            pauseVideo();
            clearNativeItem();
        } else {
            setState(stateOfVC::minimized);
            updateLayoutForState();
        }
    } else {
        ShellOperations::shared().tabbarVisible(settings.isEnableShowTabbar);
        state = m_panEndState;
        updateLayoutForState();
        setState(m_panEndState);
    }
    m_sidewaysDrag = false;
    std::cout << "minimizeGesture end" << std::endl;
}

void PlayerViewController::setDeviceOrientation(DeviceOrientation orientation) { rotatedPlayerView(orientation); }

void PlayerViewController::rotatedPlayerView(DeviceOrientation orientation)
{
    auto container = playerContainerView();
    if (state != stateOfVC::fullScreen || !container)
        return;
    auto controls = container->playerControl();
    const bool pad = kit::Screen::main().isPad();
    if (orientation == DeviceOrientation::landscapeLeft || orientation == DeviceOrientation::landscapeRight) {
        isFullscreen = true;
        ++m_rotationCount;
        layoutPlayerView();
        if (controls) {
            if (auto quit = controls->btnQuitPlayer())
                quit->setHidden(true);
            controls->setZoomIcon(true);
            if (auto close = controls->btnCloseVideo())
                close->setHidden(true);
        }
        if (pad)
            pinEdgesToSuperviewOnPad(*container);
        if (auto parent = container->superview())
            parent->bringSubviewToFront(container.get());
        return;
    }
    if (orientation != DeviceOrientation::portrait)
        return;
    isFullscreen = false;
    ++m_rotationCount;
    if (pad)
        container->setTranslatesAutoresizingMaskIntoConstraints(true);
    if (controls)
        if (auto close = controls->btnCloseVideo())
            close->setHidden(false);
    layoutPlayerView();
    if (controls) {
        if (auto quit = controls->btnQuitPlayer())
            quit->setHidden(false);
        controls->setZoomIcon(false);
    }
    if (auto parent = container->superview())
        parent->sendSubviewToBack(container.get());
}

void PlayerViewController::shareVideo()
{
    auto container = playerContainerView();
    if (!container)
        return;
    std::vector<kit::ActivityItem> items;
    const auto& settings = CMSConfig::settings();
    std::string title = currentItem ? currentItem->videoTitle.value_or("") : "";
    if (currentItem && currentItem->videoType == "local" && currentItem->videoURL && !currentItem->videoURL->empty()
        && !title.empty()) {
        items.push_back(kit::ActivityItem::makeFile(*currentItem->videoURL));
        items.push_back(kit::ActivityItem::makeText(title));
    } else if (!settings.itunesURL.empty()) {
        items.push_back(kit::ActivityItem::makeText(settings.itunesURL));
    }
    auto sheet = std::make_shared<kit::ActivityViewController>(items);
    pauseVideo();
    sheet->subject = title;
    ShellOperations::shared().bannerHidden(true);
    sheet->setCompletion([](std::optional<std::string> activity, bool completed, std::optional<std::string> error) {
        if (error)
            AnaEvent::logEvent(VideoActions::shareVideoError);
        else if (completed)
            AnaEvent::logEvent(activity ? std::string(VideoActions::sharedVideo) + "-" + *activity : VideoActions::sharedVideo);
        ShellOperations::shared().bannerHidden(false);
    });
    present(sheet, true);
    AnaEvent::logEvent(VideoActions::videoShare);
}
