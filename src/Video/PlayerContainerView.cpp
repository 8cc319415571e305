/*
 * Assembles the player's frame and keeps the video, its controls and the panels over it in step.
 * make builds the container and setupViews loads the content and wires taps and buttons, which
 * then call the methods here. Those methods change the player and the play button together, and
 * m_isForcePaused tells a wanted pause from other stops. One timer fades the controls during
 * playback. The screen around the container is reached through a weak delegate.
 */
#include "Video/PlayerContainerView.h"

#include "Core/CMSConfig.h"
#include "Core/FirebaseDBModel.h"
#include "Core/Utils.h"
#include "kit/base/Queue.h"
#include "kit/base/RunLoop.h"
#include "kit/base/WeakBind.h"
#include "kit/ui/Nib.h"
#include "kit/ui/TapGestureRecognizer.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double fadeDuration = 0.3;

// Signed stream addresses carry their keys in the query; the shared
// database gets the address without it.
std::string withoutQuery(const std::string& url)
{
    // Cuts at the first "?" or "#", so "clip.m3u8?key=1" becomes "clip.m3u8". With neither present
    // find_first_of gives npos and the whole address is kept.
    return url.substr(0, url.find_first_of("?#"));
}

} // namespace

std::shared_ptr<PlayerContainerView> PlayerContainerView::make(const kit::Rect& frame)
{
    auto container = std::make_shared<PlayerContainerView>(frame);
    // Kept out of the constructor because setupViews calls sharedView and weakBind, which need the
    // shared pointer to own the object already.
    container->setupViews();
    return container;
}

PlayerContainerView::PlayerContainerView(const kit::Rect& frame)
    : kit::View(frame)
{
}

void PlayerContainerView::setupViews()
{
    if (!kit::Nib::has(nibName))
        kit::Nib::registerView(nibName, &PlayerContainerView::loadNib);
    kit::Nib::loadInto(nibName, *this);
    addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>(
        kit::weakBind(*this, [](PlayerContainerView& self, kit::GestureRecognizer&) { self.tapPlayerScreen(); })));
    auto controls = playerControl();
    if (controls) {
        // Keeps the controls' own colour, or black without one, at a fifth of full opacity so the
        // video shows through.
        controls->setBackgroundColor(controls->backgroundColor().value_or(kit::Color::black()).withAlpha(0.2));
        if (auto parent = controls->superview())
            parent->bringSubviewToFront(controls.get());
        controls->setDelegate(std::static_pointer_cast<PlayerContainerView>(sharedView()));
    }
    m_isForcePaused = false;
    if (auto next = nextVideoView()) {
        next->setHidden(true);
        if (CMSConfig::settings().isAutoPlayNextVideo)
            next->layer().cornerRadius = 5;
        if (auto play = next->btnPlayNext())
            play->addAction(kit::ControlEvent::TouchUpInside,
                kit::weakBind(*this, [](PlayerContainerView& self, kit::Control&) { self.playNextVideoNow(); }));
        if (auto cancel = next->btnCancel())
            cancel->addAction(kit::ControlEvent::TouchUpInside,
                kit::weakBind(*this, [](PlayerContainerView& self, kit::Control&) { self.cancelNextVideo(); }));
    }
    if (auto timer = timerView())
        timer->showTimerView(false);
    if (auto close = btnClose())
        close->addAction(kit::ControlEvent::TouchUpInside,
            kit::weakBind(*this, [](PlayerContainerView& self, kit::Control&) { self.btnCloseClicked(); }));
    if (controls)
        if (auto parent = controls->superview())
            parent->bringSubviewToFront(controls.get());
}

void PlayerContainerView::playURL(const std::string& url)
{
    // On the next turn: the one that opened the item has drawn its frame.
    kit::mainRunLoop().asyncNextTurn(kit::weakBind(*this, [url](PlayerContainerView& self) {
        if (auto controls = self.playerControl(); controls && controls->isHidden())
            controls->setHidden(false);
        // hideMessage queues its work, so the message leaves the screen after startPlayVideo below
        // has been called.
        self.hideMessage();
        if (auto view = self.playerView())
            view->startPlayVideo(url, std::static_pointer_cast<PlayerContainerView>(self.sharedView()));
    }));
}

// Leaves m_isForcePaused alone: callers that resume after a wanted pause clear it first, or
// autoHideControls would keep the controls up.
void PlayerContainerView::play()
{
    if (auto view = playerView())
        view->play();
    if (auto controls = playerControl())
        controls->setPlaying(true);
    // The button already shows playing, but the auto-hide timer starts only once the view reports
    // that it plays.
    if (isPlaying())
        restartAutoHideTimer();
}

// toggleControls switches the same four parts, so a part added here belongs there too.
void PlayerContainerView::fadeControlsOut()
{
    auto controls = playerControl();
    if (!controls)
        return;
    controls->setTopBarHidden(true);
    controls->setBottomBarHidden(true);
    controls->setThumbLarge(false);
    controls->setCentreControlsHidden(true);
}

// Asks only that the video is ready, so unlike autoHideControls it also hides the controls of a
// paused video.
void PlayerContainerView::hideControls()
{
    auto view = playerView();
    if (view && view->isReadyToPlay())
        fadeControlsOut();
}

void PlayerContainerView::showLoading()
{
    auto view = playerView();
    auto loading = view ? view->loadingView() : nullptr;
    // Does nothing while the loading view already shows, so repeated calls do not start it again.
    if (!loading || !loading->isHidden())
        return;
    view->showLoading();
}

// The work is queued on the main queue: nothing has changed yet when this returns, and a container
// gone by then is skipped.
void PlayerContainerView::showMessage()
{
    kit::mainQueue().async(kit::weakBind(*this, [](PlayerContainerView& self) {
        if (auto message = self.messageView()) {
            if (auto parent = message->superview())
                parent->bringSubviewToFront(message.get());
            message->setHidden(false);
            message->setAlpha(1);
        }
        // Marks the pause as wanted, which keeps autoHideControls from fading the controls behind
        // the message.
        self.m_isForcePaused = true;
        if (auto view = self.playerView())
            view->player()->pause();
        if (auto controls = self.playerControl())
            controls->setPlaying(false);
        // Both stay empty when the screen has gone; the failure is still recorded, as " # ".
        std::string title;
        std::string url;
        if (auto screen = self.m_delegate.lock()) {
            title = screen->containerItemTitle();
            url = screen->containerStreamAddress();
        }
        FirebaseDBModel::addUserActivity("VideoFail", title + " # " + withoutQuery(url));
    }));
}

void PlayerContainerView::hideMessage()
{
    kit::mainQueue().async(kit::weakBind(*this, [](PlayerContainerView& self) {
        auto message = self.messageView();
        if (!message || message->isHidden())
            return;
        if (auto parent = message->superview())
            parent->sendSubviewToBack(message.get());
        // showMessage sets both the alpha and the hidden flag back, so the two methods must change
        // them as a pair.
        message->setAlpha(0);
        message->setHidden(true);
    }));
}

bool PlayerContainerView::isPlaying() const
{
    auto view = playerView();
    return view && view->isPlaying();
}

int PlayerContainerView::durationSeconds() const
{
    auto controls = playerControl();
    auto slider = controls ? controls->timeProgress() : nullptr;
    // The length is the slider's maximum with the fraction cut, so 212.7 gives 212; it is 0 while
    // there is no slider.
    return slider ? static_cast<int>(slider->maximumValue()) : 0;
}

void PlayerContainerView::toggleControls()
{
    auto controls = playerControl();
    if (controls) {
        auto top = controls->topControlView();
        // The top bar's alpha decides for all four parts, which keeps them from drifting apart.
        // Without a top bar hide is false and the controls are shown.
        bool hide = top && top->alpha() != 0;
        controls->setTopBarHidden(hide);
        controls->setBottomBarHidden(hide);
        controls->setThumbLarge(!hide);
        controls->setCentreControlsHidden(hide);
    }
    restartAutoHideTimer();
}

void PlayerContainerView::restartAutoHideTimer()
{
    // The old timer must end first, or it would still fire and cut the new waiting time short.
    if (m_eventTimer)
        m_eventTimer->invalidate();
    m_eventTimer = kit::Timer::scheduled(autoHideInterval, true,
        kit::weakBind(*this, [](PlayerContainerView& self, kit::Timer&) { self.autoHideControls(); }));
}

// The timer ends even when a condition holds the fade back, so the controls then stay until
// toggleControls or play starts it again.
void PlayerContainerView::autoHideControls()
{
    auto view = playerView();
    auto timer = timerView();
    bool timerPanelOpen = timer && !timer->isHidden();
    // Only a playing video hides them: at its end or paused they stay, so a
    // control the person has just brought up is still there when tapped.
    if (view && view->isReadyToPlay() && view->isPlaying() && !m_isForcePaused && !m_isMovedProgressPoint && !timerPanelOpen)
        fadeControlsOut();
    // It acts once; a tap or a play starts it again.
    if (m_eventTimer)
        m_eventTimer->invalidate();
}

void PlayerContainerView::stopNextVideoCountdown()
{
    // The count goes back to 5 only if a countdown was still running.
    if (m_nextVideoTimer && m_nextVideoTimer->isValid()) {
        m_nextVideoTimer->invalidate();
        m_downcountNextVideo = 5;
    }
}

// One tick of the countdown. The number is shown before it is lowered, so from 5 the ticks show 5,
// 4, 3, 2, 1 and the sixth finds 0 and plays.
void PlayerContainerView::countdownNextVideo()
{
    auto next = nextVideoView();
    auto label = next ? next->lblDowncount() : nullptr;
    if (m_downcountNextVideo < 1) {
        if (label)
            label->setText("5");
        m_isForcePaused = false;
        play();
        stopNextVideoCountdown();
        if (next)
            next->setHidden(true);
        return;
    }
    if (label)
        label->setText(std::to_string(m_downcountNextVideo));
    --m_downcountNextVideo;
    // Repeated at each tick, so a video that started in the meantime does not run on under the
    // panel.
    if (auto view = playerView())
        view->player()->pause();
    if (auto controls = playerControl())
        controls->setPlaying(false);
}

void PlayerContainerView::playNextVideoNow()
{
    // Stopped before playing, since a further tick would pause the video again.
    stopNextVideoCountdown();
    m_isForcePaused = false;
    if (auto next = nextVideoView())
        next->setHidden(true);
    play();
}

void PlayerContainerView::cancelNextVideo()
{
    stopNextVideoCountdown();
    // The pause below is not marked as wanted; the controls stay up because autoHideControls fades
    // them only while the video plays.
    m_isForcePaused = false;
    if (auto next = nextVideoView())
        next->setHidden(true);
    if (auto view = playerView())
        view->player()->pause();
    if (auto controls = playerControl()) {
        controls->setPlaying(false);
        controls->showControls(true);
    }
}

void PlayerContainerView::seekFromSlider(float value)
{
    kit::mainQueue().async(kit::weakBind(*this, [value](PlayerContainerView& self) {
        // For the length of sliderSeekGuard this flag makes tapPlayerScreen ignore full-screen
        // taps and autoHideControls leave the controls alone, so the end of a drag does not hide
        // them.
        self.m_isMovedProgressPoint = true;
        self.m_delays.add(Utils::delay(sliderSeekGuard, kit::weakBind(self, [](PlayerContainerView& later) { later.m_isMovedProgressPoint = false; })));
        if (auto controls = self.playerControl())
            controls->showControls(true);
        if (auto view = self.playerView())
            view->seekTo(value);
    }));
}

void PlayerContainerView::togglePlayPause()
{
    if (isPlaying()) {
        m_isForcePaused = true;
        // playerView() needs no check here: isPlaying is true only when the view exists.
        playerView()->player()->pause();
        if (auto controls = playerControl())
            controls->setPlaying(false);
        return;
    }
    resumeByRequest();
}

void PlayerContainerView::resumeByRequest()
{
    // Cleared before play, so that the timer play starts is able to fade the controls.
    m_isForcePaused = false;
    play();
}

// Acts whether or not the video plays: the flag is set even if it had already stopped.
void PlayerContainerView::pauseByRequest()
{
    if (auto view = playerView())
        view->player()->pause();
    if (auto controls = playerControl())
        controls->setPlaying(false);
    m_isForcePaused = true;
}

void PlayerContainerView::stepSeek(bool forward)
{
    auto controls = playerControl();
    auto slider = controls ? controls->timeProgress() : nullptr;
    auto view = playerView();
    if (!slider || !view)
        return;
    int now = static_cast<int>(slider->value());
    int target = now + (forward ? stepSeconds : -stepSeconds);
    // Keeps the target within the video: at 98 of 100 seconds a step forward ends at 100 at most,
    // and a step back near the start ends at 0. The inner max matters because std::clamp needs an
    // upper bound not below the lower one.
    target = std::clamp(target, 0, std::max(0, static_cast<int>(slider->maximumValue())));
    view->seekTo(static_cast<float>(target));
}

void PlayerContainerView::toggleTimerView()
{
    auto timer = timerView();
    if (!timer)
        return;
    if (!timer->isHidden()) {
        timer->showTimerView(false);
        return;
    }
    if (auto parent = timer->superview())
        parent->bringSubviewToFront(timer.get());
    // Shown before the animation, or the slide to the top edge would not be seen. The block holds
    // the panel by shared pointer, so it lives until the block is done.
    timer->setHidden(false);
    kit::View::animate(0.5, [timer] {
        kit::Rect frame = timer->frame();
        timer->setFrame({ frame.x(), 0, frame.width(), frame.height() });
    });
}

void PlayerContainerView::tapPlayerScreen()
{
    auto screen = m_delegate.lock();
    if (!screen)
        return;
    // The same tap restores a minimized player but toggles the controls in full screen; a hidden
    // player ignores it.
    switch (screen->containerState()) {
    case stateOfVC::minimized:
        screen->containerRestore();
        break;
    case stateOfVC::fullScreen:
        if (!m_isMovedProgressPoint)
            toggleControls();
        break;
    case stateOfVC::hidden:
        break;
    }
}

void PlayerContainerView::btnCloseClicked()
{
    // The container does not close itself; it asks the screen, and without one the tap does
    // nothing.
    if (auto screen = m_delegate.lock())
        screen->containerClose();
}

namespace {
// The corner player's ×. The player is drawn at half size in the corner, and
// its glyph with it; the button takes a finger anywhere in the top-right
// square of what holds it that measures a finger's width on screen, so a
// tap just beside the glyph closes rather than restores.
class CornerCloseButton : public kit::Button {
public:
    static constexpr double fingerWidth = 44;

    // Tries the button's own area first, then a square in the holder's top-right corner whose side
    // is fixed in screen points, whatever the scale.
    bool pointInside(kit::Point point) const override
    {
        if (kit::Button::pointInside(point))
            return true;
        auto holder = superview();
        if (!holder)
            return false;
        double scale = 1;
        // hypot(a, b) is a transform's horizontal scale, also when it rotates. The factors
        // multiply from the holder up to the root; at 0.5 in all, the side below is 44 / 0.5 = 88.
        for (const kit::View* view = holder.get(); view; view = view->superview().get())
            scale *= std::hypot(view->transform().a, view->transform().b);
        // A view scaled to nothing takes no taps, and the division below never meets 0.
        if (scale <= 0)
            return false;
        const double side = fingerWidth / scale;
        const kit::Rect area = holder->bounds();
        const kit::Rect corner { area.maxX() - side, area.minY(), side, side };
        // The point comes in the button's own coordinates and the square in the holder's, hence
        // the frame's origin is added. In a holder 375 wide at half scale the square starts at x
        // 287; with the button at (339, 4), the point (-40, 10) becomes (299, 14) and counts as
        // inside.
        return corner.contains({ point.x + frame().minX(), point.y + frame().minY() });
    }
};
} // namespace

// The order of the addSubview calls is the stacking order, from the video at the bottom to the
// close button; setupViews later brings the controls to the front. Without a container as owner
// the views are laid out at 375 × 211 and simply returned.
std::shared_ptr<kit::View> PlayerContainerView::loadNib(kit::Responder* owner)
{
    auto container = dynamic_cast<PlayerContainerView*>(owner);
    kit::Rect bounds = container ? container->bounds() : kit::Rect { 0, 0, 375, 211 };
    const unsigned flexible = kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleHeight;
    auto content = std::make_shared<kit::View>(bounds);
    content->setBackgroundColor(kit::Color::black());

    auto view = std::make_shared<PlayerView>(bounds);
    view->setAutoresizingMask(flexible);
    content->addSubview(view);

    auto message = std::make_shared<kit::View>(bounds);
    message->setAutoresizingMask(flexible);
    message->setBackgroundColor(kit::Color::black());
    auto text = std::make_shared<kit::Label>();
    text->setText("This video cannot be played. Tap reload to try again.");
    text->setTextColor(kit::Color::white());
    text->setTextAlignment(kit::TextAlignment::Center);
    text->setNumberOfLines(0);
    text->setFrame(bounds.insetBy(20, 40));
    text->setAutoresizingMask(flexible);
    message->addSubview(text);
    // Starts in the state hideMessage leaves behind, hidden and with alpha 0.
    message->setHidden(true);
    message->setAlpha(0);
    content->addSubview(message);

    // Leaves 10 points to the right and below: in 375 × 211 the panel starts at (205, 111). The
    // flexible left and top margins hold it in that corner when the frame grows.
    auto next = std::make_shared<NextVideoView>(kit::Rect { bounds.width() - 170, bounds.height() - 100, 160, 90 });
    next->setAutoresizingMask(kit::Autoresizing::FlexibleLeftMargin | kit::Autoresizing::FlexibleTopMargin);
    content->addSubview(next);

    auto timer = std::make_shared<TimerView>();
    content->addSubview(timer);

    auto controls = std::make_shared<PlayerControlsView>(bounds);
    controls->setAutoresizingMask(flexible);
    content->addSubview(controls);

    auto close = std::make_shared<CornerCloseButton>();
    close->setTitle("✕");
    close->setFrame({ bounds.width() - 36, 4, 32, 32 });
    close->setAutoresizingMask(kit::Autoresizing::FlexibleLeftMargin);
    close->setHidden(true);
    content->addSubview(close);

    if (container) {
        container->m_playerView = view;
        container->m_messageView = message;
        container->m_nextVideoView = next;
        // Already set at this point, because the panel's constructor loads its own nib.
        container->m_lblNextVideoDowncount = next->lblDowncount();
        container->m_timerView = timer;
        container->m_playerControl = controls;
        container->m_btnClose = close;
    }
    return content;
}
