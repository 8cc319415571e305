/*
 * Builds the overlay's view tree in code and turns touches on it into calls on the delegate or the
 * screen. Construction loads the tree first and styles it afterwards, because the setters reach
 * the parts through weak pointers that loadNib fills and quietly skip a missing one. Touch
 * handlers and playback updates share one flag, m_shouldUpdateProgress, which decides whether
 * setProgress may move the slider. Duration text and slider values are applied later on the main
 * queue, while the other setters act at once.
 */
#include "Video/PlayerControlsView.h"

#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Video/PlayerNotifications.h"
#include "Video/RateLink.h"
#include "Video/VideoActions.h"
#include "Views/AppFont.h"
#include "Views/NibParts.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/Queue.h"
#include "kit/base/WeakBind.h"
#include "kit/image/NamedImage.h"
#include "kit/ui/Nib.h"

namespace {

// Shared by the bars' fades and the play button's slide.
constexpr double animationDuration = 0.3;
constexpr double overlayTopHeight = 44.0;
constexpr double overlayBottomHeight = 40.0;

std::shared_ptr<kit::Button> makeImageButton(const std::string& glyph, double size)
{
    return makeGlyphButton(glyph, size, kit::Color::white());
}

// Changes only the alpha and never the hidden flag, since showControls reads the bottom bar's
// alpha to learn whether the overlay is showing. The animation block holds the view by shared
// pointer, so it stays valid while the block exists. A null view is ignored.
void animateAlpha(const std::shared_ptr<kit::View>& view, bool hidden)
{
    if (!view)
        return;
    kit::View::animate(animationDuration, 0, 0, [view, hidden] { view->setAlpha(hidden ? 0 : 1); });
}

} // namespace

PlayerControlsView::PlayerControlsView() { setupView(); }

PlayerControlsView::PlayerControlsView(const kit::Rect& frame)
    : kit::View(frame)
{
    setupView();
}

// Runs from both constructors. The virtual type is already PlayerControlsView in a constructor's
// body, so the dynamic_cast in loadNib succeeds on this object.
void PlayerControlsView::setupView()
{
    // The registration is by name and shared between instances, so only the first overlay has to
    // make it.
    if (!kit::Nib::has(nibName))
        kit::Nib::registerView(nibName, &PlayerControlsView::loadNib);
    kit::Nib::loadInto(nibName, *this);
    if (auto slider = timeProgress()) {
        auto accent = CMSConfig::settings().themeStyle.highlightColor;
        slider->minimumTrackTintColor = accent;
        slider->setTintColor(accent);
    }
    setThumbLarge(true);
    for (const auto& label : { startTimeLabel(), durationLabel() })
        if (label)
            label->setFont(appFont("-Light", 11));
    // The overlay starts with the pause image, before any playback is reported. This also gives
    // the play button its first image, as loadNib creates it without one.
    setPlaying(true);
    layoutProgress(false);
    // Only the background colour becomes half transparent. Lowering the bar's own alpha would dim
    // its labels and buttons too, and would mix with the 0 and 1 that the fades and showControls
    // use.
    for (const auto& bar : { topControlView(), bottomControlView() })
        if (bar)
            bar->setBackgroundColor(bar->backgroundColor().value_or(kit::Color::black()).withAlpha(0.5));
    // Comes after layoutProgress, which also moves this view: the overlay's own middle is the
    // position that stays. The centre controls start hidden while both bars start visible.
    if (auto centre = controlContainerView()) {
        centre->setHidden(true);
        centre->setCenter({ bounds().midX(), bounds().midY() });
    }
    if (auto live = lblLive())
        live->setHidden(true);
    if (auto forward = btnForward())
        forward->setHidden(false);
    // Replaces the "expand" glyph the button gets in loadNib and gives m_zoomIcon its first value,
    // "zoom_out".
    setZoomIcon(false);
}

// The flag is stored before the button is looked up, so showsPauseImage() reports the last request
// even when there is no button to draw it on.
void PlayerControlsView::setPlaying(bool playing)
{
    m_showsPause = playing;
    auto button = btnPlayVideo();
    if (!button)
        return;
    button->setImage(kit::namedImage(playing ? "ic_pause.png" : "ic_play.png"), kit::ControlState::Normal);
    auto circle = btnCircle();
    if (!circle)
        return;
    // The circle behind the button is the reference point. With the frames from loadNib both
    // centres are (100, 32), so nothing visibly moves unless one of them has been shifted. When
    // not playing, only x is aligned and the button keeps its own y.
    kit::Point target = circle->center();
    kit::View::animate(animationDuration, 0, 0, [button, target, playing] {
        if (playing)
            button->setCenter(target);
        else
            button->setCenter({ target.x, button->center().y });
    });
}

void PlayerControlsView::setThumbLarge(bool large)
{
    m_thumbLarge = large;
    auto slider = timeProgress();
    if (!slider)
        return;
    // The same image is set for both states, otherwise the thumb could change size while it is
    // pressed.
    auto thumb = kit::namedImage(large ? "circle_m" : "circle_s");
    slider->setThumbImage(thumb, kit::ControlState::Normal);
    slider->setThumbImage(thumb, kit::ControlState::Highlighted);
    m_progressPosY = large ? 35 : -15;
    if (large) {
        // The large thumb must not be covered by the bar's other subviews, so the slider goes last
        // in the drawing order.
        if (auto parent = slider->superview())
            parent->bringSubviewToFront(slider.get());
    }
}

void PlayerControlsView::setDuration(const std::string& text)
{
    kit::mainQueue().async(kit::weakBind(*this, [text](PlayerControlsView& self) {
        if (auto label = self.durationLabel())
            label->setText(text);
    }));
}

void PlayerControlsView::setProgress(float value)
{
    // Read at the request: a drag that starts after it may still see it land.
    if (!m_shouldUpdateProgress)
        return;
    // The value is in the slider's own units. The range is 0 to 1 from loadNib until another
    // maximum is set.
    kit::mainQueue().async(kit::weakBind(*this, [value](PlayerControlsView& self) {
        if (auto slider = self.timeProgress())
            slider->setValue(value);
    }));
}

// Ignores the flag that setProgress obeys, so it also ends a hold on the slider. The flag is
// raised inside the queued block: updates queued earlier land first and are then overwritten by 0,
// while a setProgress called before the block runs still sees the old flag.
void PlayerControlsView::resetProgress()
{
    kit::mainQueue().async(kit::weakBind(*this, [](PlayerControlsView& self) {
        self.m_shouldUpdateProgress = true;
        if (auto slider = self.timeProgress())
            slider->setValue(0);
    }));
}

// In landscape the screen's height serves as the width, which relies on screenBounds() keeping its
// portrait measure. The extra 4 points match the slider's x of -2: on a 375 by 667 screen it is
// 379 wide in portrait, from -2 to 377, and 671 in landscape.
void PlayerControlsView::layoutProgress(bool landscape)
{
    kit::Rect screen = screenBounds();
    if (auto slider = timeProgress()) {
        kit::Rect frame = slider->frame();
        frame.size.width = (landscape ? screen.height() : screen.width()) + 4;
        slider->setFrame(frame);
    }
    // Only x follows the bottom bar; the vertical position is left as it was.
    auto centre = controlContainerView();
    auto bottom = bottomControlView();
    if (centre && bottom)
        centre->setCenter({ bottom->center().x, centre->center().y });
}

void PlayerControlsView::setCentreControlsHidden(bool hidden)
{
    if (auto centre = controlContainerView()) {
        // Centred again on each call, since the bounds may have changed since the last one.
        centre->setHidden(hidden);
        centre->setCenter({ bounds().midX(), bounds().midY() });
    }
}

void PlayerControlsView::setTopBarHidden(bool hidden) { animateAlpha(topControlView(), hidden); }

void PlayerControlsView::setBottomBarHidden(bool hidden) { animateAlpha(bottomControlView(), hidden); }

// The bottom bar's alpha stands for the whole overlay: any value other than 0 counts as showing,
// and then the centre controls are left alone too. Passing false hides nothing; hiding goes
// through the three separate setters above.
void PlayerControlsView::showControls(bool show)
{
    auto bottom = bottomControlView();
    if (!show || !bottom || bottom->alpha() != 0)
        return;
    bottom->setAlpha(1);
    if (auto top = topControlView())
        top->setAlpha(1);
    setThumbLarge(true);
    if (auto centre = controlContainerView())
        centre->setHidden(false);
}

void PlayerControlsView::setZoomIcon(bool toFullScreen)
{
    m_zoomIcon = toFullScreen ? "zoom_in" : "zoom_out";
    if (auto zoom = btnZoom())
        zoom->setImage(kit::namedImage(m_zoomIcon), kit::ControlState::Normal);
}

void PlayerControlsView::timeProgressStartChangeValue() { m_shouldUpdateProgress = false; }

// The flag is raised before the delegate and slider are checked, so playback updates resume even
// if the seek cannot be delivered. Value changes and the end of a touch both come here, so one
// drag can request several seeks.
void PlayerControlsView::seekToSliderValue()
{
    m_shouldUpdateProgress = true;
    auto slider = timeProgress();
    if (auto target = m_delegate.lock(); target && slider)
        target->seekFromSlider(static_cast<float>(slider->value()));
}

void PlayerControlsView::timeProgressChangeValue() { seekToSliderValue(); }

void PlayerControlsView::timeProgressEndChangeValue() { seekToSliderValue(); }

void PlayerControlsView::btnPlayVideoClick()
{
    if (auto target = m_delegate.lock())
        target->togglePlayPause();
    // Posted after the toggle, so that observers reading the player see the result of the tap. The
    // button's image is not changed here; that takes a call to setPlaying.
    kit::NotificationCenter::defaultCenter().post(PlayerNotifications::updateStatus);
    AnaEvent::logEvent(VideoActions::controlTogglePlay);
}

void PlayerControlsView::playPreNextVideo(const kit::View& sender)
{
    // The comparison is strict: the backward button's tag is 10, which gives false, and the
    // forward button's is 11, which gives true.
    if (auto target = m_delegate.lock())
        target->stepSeek(sender.tag() > stepForwardAboveTag);
    AnaEvent::logEvent(VideoActions::controlPreNextOffset);
}

void PlayerControlsView::btnTimerClick()
{
    if (auto target = m_delegate.lock())
        target->toggleTimerView();
    AnaEvent::logEvent(VideoActions::controlTimerClicked);
}

// Serves both the chevron and the cross; the tag tells them apart, as loadNib gives minimiseTag to
// the chevron alone. Only the minimise branch logs an event here.
void PlayerControlsView::btnCloseVideoClick(const kit::View& sender)
{
    auto screen = m_screen.lock();
    if (sender.tag() == minimiseTag) {
        if (screen)
            screen->controlsMinimise();
        AnaEvent::logEvent(VideoActions::controlCloseVideo);
        return;
    }
    if (screen)
        screen->controlsClose();
}

void PlayerControlsView::btnZoomClick()
{
    auto screen = m_screen.lock();
    // The direction comes from the screen at each tap, not from the current icon. From portrait
    // the icon becomes "zoom_in" and controlsTurn(true) is called; from landscape it becomes
    // "zoom_out" with controlsTurn(false).
    bool isFullscreen = screen && screen->controlsIsLandscape();
    setZoomIcon(!isFullscreen);
    if (screen)
        screen->controlsTurn(!isFullscreen);
    AnaEvent::logEvent(VideoActions::controlRotateClicked);
}

void PlayerControlsView::reloadClick()
{
    if (auto screen = m_screen.lock())
        screen->controlsReload();
    AnaEvent::logEvent(VideoActions::controlReloadVideo);
}

void PlayerControlsView::shareClick()
{
    if (auto screen = m_screen.lock())
        screen->controlsShare();
    AnaEvent::logEvent(VideoActions::controlShareVideo);
}

// Needs neither the delegate nor the screen, so it works before either is set.
void PlayerControlsView::favoriteClick()
{
    openRateAppPage();
    AnaEvent::logEvent(VideoActions::controlRateApp);
}

// Lays everything out for the current screen width at 16:9, for example 375 by about 211, and
// leaves later resizing to the autoresizing masks. Parents own their subviews and the overlay
// keeps weak pointers only, so the returned content must stay in a view tree for the accessors to
// find anything.
std::shared_ptr<kit::View> PlayerControlsView::loadNib(kit::Responder* owner)
{
    const double width = screenBounds().width();
    const double height = width * 9 / 16;
    auto content = std::make_shared<kit::View>(kit::Rect { 0, 0, width, height });

    auto top = std::make_shared<kit::View>(kit::Rect { 0, 0, width, overlayTopHeight });
    top->setBackgroundColor(kit::Color::black());
    top->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);
    content->addSubview(top);
    auto close = makeImageButton("chevron-down", 18);
    close->setFrame({ 4, 0, 44, 44 });
    close->setTag(minimiseTag);
    top->addSubview(close);
    auto title = makeLabel(appFont("-Semibold", 14), kit::TextAlignment::Left);
    title->setTextColor(kit::Color::white());
    // Leaves room for the five 40-point buttons: at width 375 the title spans 52 to 175, where the
    // first button begins.
    title->setFrame({ 52, 0, width - 52 - 5 * 40, 44 });
    title->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);
    top->addSubview(title);
    std::vector<std::shared_ptr<kit::Button>> topButtons;
    for (const char* glyph : { "star", "clock", "rotate-right", "share-nodes", "xmark" }) {
        auto button = makeImageButton(glyph, 16);
        // The count of buttons made so far gives the slot from the right: at width 375 the first
        // sits at x 175 and the fifth at 335. Adding a glyph means changing both fives and the
        // indices used below.
        button->setFrame({ width - 40.0 * (5 - static_cast<double>(topButtons.size())), 2, 40, 40 });
        button->setAutoresizingMask(kit::Autoresizing::FlexibleLeftMargin);
        top->addSubview(button);
        topButtons.push_back(button);
    }

    auto bottom = std::make_shared<kit::View>(kit::Rect { 0, height - overlayBottomHeight, width, overlayBottomHeight });
    bottom->setBackgroundColor(kit::Color::black());
    bottom->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleTopMargin);
    content->addSubview(bottom);
    auto start = makeLabel(appFont("-Light", 11), kit::TextAlignment::Left);
    start->setTextColor(kit::Color::white());
    start->setText("00:00");
    start->setFrame({ 8, 4, 60, 16 });
    bottom->addSubview(start);
    auto duration = makeLabel(appFont("-Light", 11), kit::TextAlignment::Right);
    duration->setTextColor(kit::Color::white());
    duration->setText("00:00");
    // Ends 8 points before the 44-point zoom button: at width 375 it spans 263 to 323 and zoom
    // starts at 331.
    duration->setFrame({ width - 8 - 60 - 44, 4, 60, 16 });
    duration->setAutoresizingMask(kit::Autoresizing::FlexibleLeftMargin);
    bottom->addSubview(duration);
    auto live = makeLabel(appFont("-Semibold", 11), kit::TextAlignment::Center);
    live->setText("LIVE");
    live->setTextColor(kit::Color::white());
    live->setBackgroundColor(kit::Color::fromRGB(0xE02020));
    live->setFrame({ width / 2 - 20, 4, 40, 16 });
    live->setAutoresizingMask(kit::Autoresizing::FlexibleLeftMargin | kit::Autoresizing::FlexibleRightMargin);
    bottom->addSubview(live);
    auto zoom = makeImageButton("expand", 16);
    zoom->setFrame({ width - 44, 0, 44, 24 });
    zoom->setAutoresizingMask(kit::Autoresizing::FlexibleLeftMargin);
    bottom->addSubview(zoom);
    // The slider's top is at 24, just under the zoom button, and its 31 points reach to 55, so its
    // middle lies almost on the 40-point bar's lower edge.
    auto slider = std::make_shared<kit::Slider>(kit::Rect { -2, overlayBottomHeight - 16, width + 4, 31 });
    slider->setMinimumValue(0);
    slider->setMaximumValue(1);
    bottom->addSubview(slider);

    auto centre = std::make_shared<kit::View>(kit::Rect { 0, 0, 200, 64 });
    centre->setCenter({ width / 2, height / 2 });
    content->addSubview(centre);
    auto backward = makeImageButton("backward", 20);
    // The step buttons are placed evenly about the circle: centres at 22 and 178, with the circle
    // at 100 in the 200-point container.
    backward->setFrame({ 0, 10, 44, 44 });
    backward->setTag(stepForwardAboveTag);
    centre->addSubview(backward);
    auto circle = kit::Button::make();
    circle->setFrame({ 68, 0, 64, 64 });
    circle->layer().cornerRadius = 32;
    circle->setBackgroundColor(kit::Color::black().withAlpha(0.4));
    centre->addSubview(circle);
    auto play = kit::Button::make();
    play->setFrame({ 78, 10, 44, 44 });
    // Added after the circle so that it is drawn above it and receives the touch.
    centre->addSubview(play);
    auto forward = makeImageButton("forward", 20);
    forward->setFrame({ 156, 10, 44, 44 });
    forward->setTag(stepForwardAboveTag + 1);
    centre->addSubview(forward);

    // Any other owner, or none, gets the plain view tree with no actions attached.
    auto controls = dynamic_cast<PlayerControlsView*>(owner);
    if (!controls)
        return content;
    controls->m_topControlView = top;
    controls->m_bottomControlView = bottom;
    controls->m_startTimeLabel = start;
    controls->m_durationLabel = duration;
    controls->m_lblLive = live;
    controls->m_lblVideoTitle = title;
    controls->m_timeProgress = slider;
    controls->m_btnCloseVideo = close;
    controls->m_controlContainerView = centre;
    controls->m_btnForward = forward;
    controls->m_btnBackward = backward;
    controls->m_btnPlayVideo = play;
    controls->m_btnCircle = circle;
    // The indices follow the glyph list above: star, clock, rotate, share, cross. Reordering that
    // list without these lines and the actions below would swap the buttons' behaviour.
    controls->m_btnFavorite = topButtons[0];
    controls->m_btnTimer = topButtons[1];
    controls->m_btnReload = topButtons[2];
    controls->m_btnShare = topButtons[3];
    controls->m_btnQuitPlayer = topButtons[4];
    controls->m_btnZoom = zoom;

    // The controls live inside the overlay, so it outlives their actions.
    slider->addAction(kit::ControlEvent::TouchDown, [controls](kit::Control&) { controls->timeProgressStartChangeValue(); });
    slider->addAction(kit::ControlEvent::ValueChanged, [controls](kit::Control&) { controls->timeProgressChangeValue(); });
    // A finger often slides off the thin slider before lifting, so a release outside must finish
    // the seek as well.
    slider->addAction(kit::ControlEvent::TouchUpInside | kit::ControlEvent::TouchUpOutside,
        [controls](kit::Control&) { controls->timeProgressEndChangeValue(); });
    play->addAction(kit::ControlEvent::TouchUpInside, [controls](kit::Control&) { controls->btnPlayVideoClick(); });
    for (const auto& step : { backward, forward })
        step->addAction(kit::ControlEvent::TouchUpInside, [controls](kit::Control& sender) { controls->playPreNextVideo(sender); });
    topButtons[1]->addAction(kit::ControlEvent::TouchUpInside, [controls](kit::Control&) { controls->btnTimerClick(); });
    for (const auto& closing : { close, topButtons[4] })
        closing->addAction(kit::ControlEvent::TouchUpInside, [controls](kit::Control& sender) { controls->btnCloseVideoClick(sender); });
    zoom->addAction(kit::ControlEvent::TouchUpInside, [controls](kit::Control&) { controls->btnZoomClick(); });
    topButtons[2]->addAction(kit::ControlEvent::TouchUpInside, [controls](kit::Control&) { controls->reloadClick(); });
    topButtons[3]->addAction(kit::ControlEvent::TouchUpInside, [controls](kit::Control&) { controls->shareClick(); });
    topButtons[0]->addAction(kit::ControlEvent::TouchUpInside, [controls](kit::Control&) { controls->favoriteClick(); });
    return content;
}
