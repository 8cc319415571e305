/*
 * Lays out the radio controls, turns taps into calls on the shared stream player and the delegate,
 * and keeps the buttons' look in step. The constructor runs setupView, which loads the content
 * through loadNib with the panel as owner; loadNib writes the controls into the panel's members
 * and wires them to the handlers. Later steps rely on those members being filled. The delegate is
 * locked afresh on each tap and may be gone. Delayed work goes through m_delays, so it ends with
 * the panel.
 */
#include "Radio/AudioPlayerView.h"

#include "Audio/AudioPlayerUtils.h"
#include "Core/AnaEvent.h"
#include "Core/Constant.h"
#include "Core/Utils.h"
#include "Views/NibParts.h"
#include "kit/base/Log.h"
#include "kit/base/UserDefaults.h"
#include "kit/base/WeakBind.h"
#include "kit/image/NamedImage.h"
#include "kit/playback/AudioSession.h"
#include "kit/services/StoreReview.h"
#include "kit/ui/Application.h"
#include "kit/ui/Nib.h"

namespace {

void setNetworkActivity(bool visible) { kit::Application::shared().isNetworkActivityIndicatorVisible = visible; }

} // namespace

AudioPlayerView::AudioPlayerView()
    : kit::View(panelFrame())
{
    setupView();
}

kit::Rect AudioPlayerView::panelFrame()
{
    // On a screen 812 high with a notch the top is 812 - 220 - 83 = 509; on a plain one 667 high
    // it is 447.
    auto screen = screenBounds();
    double y = screen.height() - panelHeight - (isIPhoneX() ? 83 : 0);
    return {0, y, screen.width(), panelHeight};
}

void AudioPlayerView::setupView()
{
    // The loader is registered once, by the first panel made; later panels find the name taken.
    if (!kit::Nib::has(nibName))
        kit::Nib::registerView(nibName, &AudioPlayerView::loadNib);
    auto content = kit::Nib::load(nibName, this);
    if (content) {
        content->setFrame(bounds());
        content->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleHeight);
        addSubview(content);
    }
    // The slider exists only after the load above, so this must stay below it. It starts at the
    // session's current output volume.
    if (sliderVolume) {
        auto thumb = kit::namedImage("thumTint.png");
        sliderVolume->setThumbImage(thumb, kit::ControlState::Normal);
        sliderVolume->setThumbImage(thumb, kit::ControlState::Highlighted);
        sliderVolume->setValue(kit::AudioSession::shared().outputVolume());
    }
    // Any tag but 1 counts as open in btnTimer_Clicked, so without this the first tap could report
    // a hide instead of a show.
    if (btnTimer)
        btnTimer->setTag(1);
    actInd = std::make_shared<kit::ActivityIndicatorView>(kit::ActivityIndicatorView::Style::WhiteLarge);
    // Half the width less 20 centres the 40-wide indicator.
    actInd->setFrame({screenBounds().width() * 0.5 - 20, 20, 40, 40});
    actInd->hidesWhenStopped = true;
    actInd->setHidden(true);
    if (content)
        content->addSubview(actInd);
}

std::shared_ptr<kit::View> AudioPlayerView::loadNib(kit::Responder* owner)
{
    double width = screenBounds().width();
    auto content = std::make_shared<kit::View>(kit::Rect {0, 0, width, panelHeight});
    auto flexible = kit::Autoresizing::FlexibleLeftMargin | kit::Autoresizing::FlexibleRightMargin;
    // Offsets are taken from the centre so that the row stays symmetrical: previous ends at centre
    // - 66 and next starts at centre + 66, each 31 away from the 70-wide play button. All three
    // share the middle line y = 105, since 70 + 35 = 83 + 22.
    double centre = width / 2;
    auto button = [&](const std::string& glyph, double x, double y, double side) {
        auto made = makeGlyphButton(glyph, side / 2, barContentColor());
        made->setFrame({x, y, side, side});
        made->setAutoresizingMask(flexible);
        content->addSubview(made);
        return made;
    };
    auto play = std::make_shared<kit::Button>();
    play->setFrame({centre - 35, 70, 70, 70});
    play->setAutoresizingMask(flexible);
    content->addSubview(play);
    auto previous = button("backward-step", centre - 110, 83, 44);
    auto next = button("forward-step", centre + 66, 83, 44);
    auto like = button("heart", 16, 160, 44);
    like->setTag(1);
    // The right edge falls at width - 16, mirroring the 16 left of the like button; the slider
    // between them shares their middle line, y = 182.
    auto timer = button("clock", width - 60, 160, 44);
    auto volume = std::make_shared<kit::Slider>();
    volume->setFrame({70, 172, width - 140, 20});
    volume->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);
    volume->setMinimumValue(0);
    volume->setMaximumValue(1);
    content->addSubview(volume);
    // With any other owner the content is still built, but its controls do nothing. The cast
    // succeeds during the panel's constructor because the object already counts as an
    // AudioPlayerView there.
    if (auto panel = dynamic_cast<AudioPlayerView*>(owner)) {
        panel->playButton = play;
        panel->sliderVolume = volume;
        panel->btnLike = like;
        panel->btnTimer = timer;
        auto on = [panel](const std::shared_ptr<kit::Control>& control, void (AudioPlayerView::*action)(),
                      unsigned event = kit::ControlEvent::TouchUpInside) {
            // The action keeps a plain pointer to the panel, so these controls must not be used
            // after the panel is destroyed.
            control->addAction(event, [panel, action](kit::Control&) { (panel->*action)(); });
        };
        on(play, &AudioPlayerView::btnPlay_Clicked);
        on(volume, &AudioPlayerView::slideVolume, kit::ControlEvent::ValueChanged);
        on(timer, &AudioPlayerView::btnTimer_Clicked);
        on(like, &AudioPlayerView::btnLike_Clicked);
        on(next, &AudioPlayerView::btnNext_Clicked);
        on(previous, &AudioPlayerView::btnPrevious_Clicked);
    }
    return content;
}

void AudioPlayerView::startAnimating()
{
    KIT_LOG_INFO() << "startAnimating";
    actInd->setHidden(false);
    actInd->startAnimating();
    setNetworkActivity(true);
    // Bound weakly to the panel, and needed because nothing else here stops the indicator or
    // clears the network sign.
    m_delays.add(Utils::delay(indicatorSeconds, kit::weakBind(*this, [](AudioPlayerView& self) {
        self.actInd->stopAnimating();
        setNetworkActivity(false);
    })));
}

void AudioPlayerView::updatePlayButton(bool playing)
{
    // Recorded even when there is no button, so showsPlaying() answers either way.
    m_showsPlaying = playing;
    if (playButton)
        playButton->setImage(kit::namedImage(playing ? "pause" : "play"));
}

void AudioPlayerView::btnPlay_Clicked()
{
    auto& stream = AudioPlayerUtils::shared();
    auto owner = delegate.lock();
    // The stream's own state picks the branch, not the picture on the button, so a button that has
    // fallen behind is put right by the tap.
    if (stream.isPlaying()) {
        stream.player()->pause();
        updatePlayButton(false);
        if (owner)
            owner->didSelectedOnPlay();
    } else {
        stream.resume();
        updatePlayButton(true);
        if (owner)
            owner->didSelectedOnPause();
    }
}

void AudioPlayerView::slideVolume()
{
    auto& stream = AudioPlayerUtils::shared();
    if (!stream.player() || !sliderVolume)
        return;
    float value = static_cast<float>(sliderVolume->value());
    stream.setVolume(value);
}

void AudioPlayerView::btnTimer_Clicked()
{
    auto owner = delegate.lock();
    // With no delegate to open or close the timer, the tag stays as it is and the two cannot drift
    // apart.
    if (!owner || !btnTimer)
        return;
    if (btnTimer->tag() == 1) {
        owner->didSelectedOnTimerShow();
        btnTimer->setTag(2);
    } else {
        owner->didSelectedOnTimerHide();
        btnTimer->setTag(1);
    }
}

void AudioPlayerView::btnLike_Clicked()
{
    if (!btnLike)
        return;
    auto owner = delegate.lock();
    // Unlike the timer, the like flips even without a delegate. The delegate is told before the
    // tag changes, so during its call the tag still holds the old state.
    if (btnLike->tag() == 1) {
        if (owner)
            owner->didSelected_Like();
        btnLike->setImage(kit::namedImage("liked"));
        btnLike->setTag(2);
        requestReviewIfNeeded();
    } else {
        if (owner)
            owner->didSelected_Unlike();
        btnLike->setImage(kit::namedImage("like"));
        btnLike->setTag(1);
        KIT_LOG_INFO() << btnLike->tag();
    }
}

void AudioPlayerView::requestReviewIfNeeded()
{
    auto& defaults = kit::UserDefaults::standard();
    bool request = true;
    if (auto count = Utils::optionalNumberValue(storeKitKey)) {
        long long n = static_cast<long long>(*count);
        defaults.setInteger(storeKitKey, n + 1);
        defaults.synchronize();
        // Tests the count as it was before the increase: a stored 3 becomes 4 and still asks, a
        // stored 4 becomes 5 and does not. With no stored count nothing is written here, and the
        // request stands.
        request = n >= -3 && n <= 3;
    }
    if (!request)
        return;
    m_delays.add(Utils::delay(1, [] {
        kit::StoreReview::requestReview();
        AnaEvent::logEvent("request-review-favorite");
    }));
}

void AudioPlayerView::btnNext_Clicked()
{
    if (auto owner = delegate.lock())
        owner->didSelectedOnNext();
    // Read after the delegate has acted, so the button shows the state its channel change left
    // behind.
    updatePlayButton(AudioPlayerUtils::shared().isPlaying());
}

void AudioPlayerView::btnPrevious_Clicked()
{
    if (auto owner = delegate.lock())
        owner->didSelectedOnPrevious();
    updatePlayButton(AudioPlayerUtils::shared().isPlaying());
}
