/*
 * Builds a bar of radio controls in code and registers it under a nib name, so that it loads like
 * any other nib. The constructor fixes the frame from barFrame and then loads the content, whose
 * factory hands the picture, labels, play button and spinner back to the bar passed as owner. Taps
 * on play reach the shared AudioPlayerUtils, while opening the full player and hiding the bar go
 * through AudioShell.
 */
#include "Radio/MiniPlayerView.h"

#include "Audio/AudioPlayerUtils.h"
#include "Audio/AudioShell.h"
#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/ShellOperations.h"
#include "Core/Utils.h"
#include "Views/AppFont.h"
#include "Views/NibParts.h"
#include "kit/base/Log.h"
#include "kit/base/UserDefaults.h"
#include "kit/base/WeakBind.h"
#include "kit/image/NamedImage.h"
#include "kit/playback/NowPlayingInfoCenter.h"
#include "kit/ui/Nib.h"

MiniPlayerView::MiniPlayerView()
    : kit::View(barFrame())
{
    setupView();
}

kit::Rect MiniPlayerView::barFrame()
{
    // The 33 points are left free only on a notch device with banners off; with banners on, the
    // banner's height lifts the bar instead. On a notch phone 844 high without banners the top is
    // 844 - 33 - 50 = 761; with a banner of 50 it is 844 - 50 - 50 = 744.
    auto screen = screenBounds();
    bool banners = CMSConfig::settings().admob.isEnableBanner;
    double banner = banners ? ShellOperations::shared().currentBannerHeight() : 0;
    double bottom = screen.height() - (isNotchDevice() && !banners ? 33 : 0);
    double height = isIPad() ? 95 : 50;
    return {0, bottom - height - banner, screen.width(), height};
}

void MiniPlayerView::setupView()
{
    if (!kit::Nib::has(nibName))
        kit::Nib::registerView(nibName, &MiniPlayerView::loadNib);
    if (auto content = kit::Nib::load(nibName, this)) {
        content->setFrame(bounds());
        content->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleHeight);
        content->setBackgroundColor(kit::Color::gray().withAlpha(0.9));
        addSubview(content);
    }
    if (imvChannel) {
        // On a phone the picture is 50 - 6 = 44 points wide, so a radius of 22 makes it a circle;
        // on a pad, where it is 89 wide, the corners are just rounded.
        imvChannel->layer().cornerRadius = isIPad() ? 5 : 22;
        imvChannel->setClipsToBounds(true);
    }
    if (activityIndicator) {
        activityIndicator->setHidden(true);
        activityIndicator->hidesWhenStopped = true;
    }
}

std::shared_ptr<kit::View> MiniPlayerView::loadNib(kit::Responder* owner)
{
    auto frame = barFrame();
    double width = frame.width();
    double height = frame.height();
    auto content = std::make_shared<kit::View>(kit::Rect {0, 0, width, height});
    double side = height - 6;
    auto picture = std::make_shared<kit::ImageView>(kit::Rect {3, 3, side, side});
    content->addSubview(picture);
    auto name = makeLabel(appFont("-Semibold", 14), kit::TextAlignment::Left);
    // The label starts at side + 10 and is width - side - 150 wide, so it ends at width - 140
    // whatever the picture's size, just where the play button begins.
    name->setFrame({side + 10, 4, width - side - 150, height / 2 - 4});
    name->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);
    content->addSubview(name);
    auto frequency = makeLabel(appFont("", 12), kit::TextAlignment::Left);
    frequency->setFrame({side + 10, height / 2, width - side - 150, height / 2 - 4});
    frequency->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);
    content->addSubview(frequency);
    auto button = [&](std::shared_ptr<kit::Button> made, double x) {
        made->setFrame({x, (height - 44) / 2, 44, 44});
        made->setAutoresizingMask(kit::Autoresizing::FlexibleLeftMargin);
        content->addSubview(made);
        return made;
    };
    auto play = button(std::make_shared<kit::Button>(), width - 140);
    auto spinner = std::make_shared<kit::ActivityIndicatorView>();
    spinner->setFrame(play->frame());
    content->addSubview(spinner);
    auto full = button(makeGlyphButton("chevron-up", 18, barContentColor()), width - 94);
    auto close = button(makeGlyphButton("xmark", 18, barContentColor()), width - 48);
    // The cast succeeds even though the bar is still being constructed, because setupView runs in
    // the body of its own constructor. The actions hold the bar by plain pointer: a shared one
    // would make the bar own itself through its buttons.
    if (auto bar = dynamic_cast<MiniPlayerView*>(owner)) {
        bar->imvChannel = picture;
        bar->lblChannelName = name;
        bar->lblChannelFrequency = frequency;
        bar->btnPlay = play;
        bar->activityIndicator = spinner;
        play->addAction(kit::ControlEvent::TouchUpInside, [bar](kit::Control&) { bar->btnPlay_Clicked(); });
        full->addAction(kit::ControlEvent::TouchUpInside, [bar](kit::Control&) { bar->btnPresentRadioVC_Clicked(); });
        close->addAction(kit::ControlEvent::TouchUpInside, [bar](kit::Control&) { bar->btnCloseMiniRadio_Clicked(); });
    }
    return content;
}

void MiniPlayerView::play()
{
    auto& stream = AudioPlayerUtils::shared();
    // A player that exists is resumed whatever channelItem holds; the bar's own channel counts
    // only when there is no player, and only then does the spinner run.
    if (stream.player()) {
        stream.resume();
        AnaEvent::logEvent("radio-mini-play");
    } else if (channelItem) {
        stream.play(channelItem->channelUrl);
        if (activityIndicator) {
            activityIndicator->startAnimating();
            // The spinner stops after a fixed two seconds, not on an event from the stream.
            m_delays.add(Utils::delay(2, kit::weakBind(*this, [](MiniPlayerView& self) { self.activityIndicator->stopAnimating(); })));
        }
    }
}

void MiniPlayerView::pause()
{
    if (auto& player = AudioPlayerUtils::shared().player())
        player->pause();
    AnaEvent::logEvent("radio-mini-pause");
}

void MiniPlayerView::setPlayImage(bool playing)
{
    m_showsPlaying = playing;
    if (btnPlay)
        btnPlay->setImage(kit::namedImage(playing ? "pause" : "play"));
}

void MiniPlayerView::btnPlay_Clicked()
{
    if (AudioPlayerUtils::shared().isPlaying()) {
        setPlayImage(false);
        pause();
    } else {
        play();
        setPlayImage(true);
    }
}

void MiniPlayerView::btnPresentRadioVC_Clicked()
{
    KIT_LOG_INFO() << "btnPresent Clicked";
    AudioShell::shared().presentAudioPlayer();
    AnaEvent::logEvent("radio-mini-show-full");
}

void MiniPlayerView::btnCloseMiniRadio_Clicked()
{
    auto& defaults = kit::UserDefaults::standard();
    defaults.setString(hideRadioMiniPlayerKey, "1");
    defaults.synchronize();
    AudioShell::shared().hideMiniPlayer();
    // The system's now-playing entry is cleared only when the settings allow playing in the
    // background.
    if (CMSConfig::settings().isEnablePlayInBackground)
        kit::NowPlayingInfoCenter::defaultCenter().setNowPlayingInfo(std::nullopt);
    AnaEvent::logEvent("radio-mini-force-hide");
}
