/*
 * Runs the audio player's control strip: it builds the controls in code, shows the state of the
 * shared AudioPlayer and passes taps on. Play, pause and seek go straight to the player; like,
 * next, previous, download and share go to a weakly held delegate; the repeat or shuffle choice is
 * kept in the user defaults. In the other direction, notifications and observers bring back the
 * duration, position and playing state. The nib has to be loaded before the rest of the set-up,
 * since loading it fills in the control fields.
 */
#include "Audio/AudioControlPlayerView.h"

#include "Audio/AudioPlaybackModel.h"
#include "Audio/AudioPlayer.h"
#include "Audio/AudioPlayerUtils.h"
#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/IdMarks.h"
#include "Core/ShellOperations.h"
#include "Core/Utils.h"
#include "Views/AppFont.h"
#include "Views/NibParts.h"
#include "kit/base/Log.h"
#include "kit/base/UserDefaults.h"
#include "kit/base/WeakBind.h"
#include "kit/image/NamedImage.h"
#include "kit/ui/Nib.h"

#include <cmath>

namespace {

// True while the video player is minimized or full screen. The ready and end-of-item handlers then
// return at once, so the strip neither starts audio nor resets it under a video.
bool videoPlayerShowing()
{
    auto state = ShellOperations::shared().playerState();
    return state == stateOfVC::minimized || state == stateOfVC::fullScreen;
}

// The modes stored are "1" for repeat, "2" for shuffle and "0" for neither.
void storeMode(const std::string& mode)
{
    auto& defaults = kit::UserDefaults::standard();
    defaults.setString(AudioControlPlayerView::repeatTypeKey, mode);
    defaults.synchronize();
}

// Falls back from the theme's highlight colour to its navigation bar colour, then to white, so a
// lit button has a colour under a theme that sets neither.
kit::Color highlightColor()
{
    const auto& theme = CMSConfig::settings().themeStyle;
    return theme.highlightColor.value_or(theme.bgColorNavigationBar.value_or(kit::Color::white()));
}

} // namespace

AudioControlPlayerView::AudioControlPlayerView()
    : kit::View(kit::Rect {0, 0, screenBounds().width(), height})
{
    setupView();
    // The token is the strip's own, so a strip that goes hears nothing more.
    m_modelObserver = AudioPlaybackModel::shared().observe([this] { updatePlayButton(); });
}

// The observers' callbacks hold a plain pointer to the strip, so they must be gone before it is.
AudioControlPlayerView::~AudioControlPlayerView() { removeAudioObservers(); }

void AudioControlPlayerView::setupView()
{
    if (!kit::Nib::has(nibName))
        kit::Nib::registerView(nibName, &AudioControlPlayerView::loadNib);
    // Loading runs loadNib with this strip as the owner, which sets the slider and button fields
    // tested below.
    if (auto content = kit::Nib::loadInto(nibName, *this))
        content->setBackgroundColor(kit::Color::clear());
    if (timeProgress) {
        auto thumb = kit::namedImage("circle_m");
        timeProgress->setThumbImage(thumb, kit::ControlState::Normal);
        timeProgress->setThumbImage(thumb, kit::ControlState::Highlighted);
        timeProgress->setMinimumValue(0);
    }
    addAudioObservers();
    // The tag holds a mode button's state: 1 is off, 2 is on. Both start off here, before
    // updateRepeatButtons lights the stored one; in the other order this loop would put it out
    // again.
    for (const auto& button : {btnRepeat, btnShuffle}) {
        if (!button)
            continue;
        button->setTitleColor(themedTextColor());
        button->setTag(1);
    }
    updateRepeatButtons();
}

std::shared_ptr<kit::View> AudioControlPlayerView::loadNib(kit::Responder* owner)
{
    double width = screenBounds().width();
    auto content = std::make_shared<kit::View>(kit::Rect {0, 0, width, height});
    auto flexible = kit::Autoresizing::FlexibleLeftMargin | kit::Autoresizing::FlexibleRightMargin;
    // The clock is light on the player's dark picture, as its duration is.
    auto progress = makeLabel(appFont("", 12), kit::TextAlignment::Left);
    progress->setFrame({8, 0, 50, 20});
    progress->setTextColor(barContentColor());
    progress->setText("00:00");
    content->addSubview(progress);
    auto duration = makeLabel(appFont("", 12), kit::TextAlignment::Right);
    duration->setFrame({width - 58, 0, 50, 20});
    duration->setAutoresizingMask(kit::Autoresizing::FlexibleLeftMargin);
    duration->setTextColor(barContentColor());
    duration->setText("00:00");
    content->addSubview(duration);
    auto slider = std::make_shared<kit::Slider>();
    slider->setFrame({60, 0, width - 120, 20});
    slider->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);
    content->addSubview(slider);

    auto button = [&](const std::string& glyph, double x, double y) {
        auto made = makeGlyphButton(glyph, 22, barContentColor());
        made->setFrame({x, y, 44, 44});
        made->setAutoresizingMask(flexible);
        content->addSubview(made);
        return made;
    };
    // Two rows, so every button keeps its 44 points on a phone: previous,
    // play and next; under them the item's actions and the play modes,
    // spread evenly across the width.
    double centre = width / 2;
    // On a width of 400 the centre is 200: play spans 170 to 230, previous 110 to 154 and next 246
    // to 290, with 16 points between neighbours. The 8 added to the row's y centres a 44-point
    // button on the 60-point play button.
    auto previous = button("backward-step", centre - 30 - 16 - 44, playRowY + 8);
    auto play = std::make_shared<kit::Button>();
    play->setFrame({centre - 30, playRowY, 60, 60});
    play->setAutoresizingMask(flexible);
    content->addSubview(play);
    auto loading = std::make_shared<kit::ActivityIndicatorView>();
    loading->setFrame(play->frame());
    content->addSubview(loading);
    auto next = button("forward-step", centre + 30 + 16, playRowY + 8);
    const double slot = width / 5;
    // Centres a 44-point button in its fifth of the width. On a width of 400 a slot is 80, so the
    // buttons start at 18, 98, 178, 258 and 338. Below a width of 220 they would overlap.
    auto slotX = [slot](int index) { return slot * index + (slot - 44) / 2; };
    // The like and download buttons change pictures (like/liked, download,
    // remove or rate): they carry a picture and no glyph title beside it.
    auto pictureButton = [&](const char* picture, double x, double y) {
        auto made = std::make_shared<kit::Button>();
        made->setImage(kit::namedImage(picture));
        made->setFrame({x, y, 44, 44});
        made->setAutoresizingMask(flexible);
        content->addSubview(made);
        return made;
    };
    auto like = pictureButton("like", slotX(0), actionRowY);
    auto repeat = button("repeat", slotX(1), actionRowY);
    auto shuffle = button("shuffle", slotX(2), actionRowY);
    auto download = pictureButton("cloud-download", slotX(3), actionRowY);
    auto downloading = std::make_shared<kit::ActivityIndicatorView>();
    downloading->setFrame(download->frame());
    content->addSubview(downloading);
    auto share = button("share-nodes", slotX(4), actionRowY);

    // Only a strip as owner gets its fields filled and its actions attached; otherwise the
    // controls are returned without any behaviour.
    if (auto view = dynamic_cast<AudioControlPlayerView*>(owner)) {
        view->btnPlay = play;
        view->timeProgress = slider;
        view->lblProgress = progress;
        view->lblDuration = duration;
        view->loadingIndicator = loading;
        view->downloadIndicator = downloading;
        view->btnLike = like;
        view->btnDownload = download;
        view->btnShare = share;
        view->btnRepeat = repeat;
        view->btnShuffle = shuffle;
        view->btnNext = next;
        view->btnPrevious = previous;
        auto on = [view](const std::shared_ptr<kit::Control>& control, void (AudioControlPlayerView::*action)(),
                      unsigned event = kit::ControlEvent::TouchUpInside) {
            // The actions keep a plain pointer, as a shared one would tie the strip and its own
            // controls into a cycle. They therefore must not fire after the strip is gone.
            control->addAction(event, [view, action](kit::Control&) { (view->*action)(); });
        };
        on(play, &AudioControlPlayerView::btnPlay_Clicked);
        on(slider, &AudioControlPlayerView::progressChanged, kit::ControlEvent::ValueChanged);
        on(like, &AudioControlPlayerView::btnLike_Clicked);
        on(next, &AudioControlPlayerView::btnNext_Clicked);
        on(previous, &AudioControlPlayerView::btnPrevious_Clicked);
        on(download, &AudioControlPlayerView::btnDownload_Clicked);
        on(share, &AudioControlPlayerView::btnShare_Clicked);
        on(repeat, &AudioControlPlayerView::btnRepeat_Clicked);
        on(shuffle, &AudioControlPlayerView::btnShuffle_Clicked);
    }
    return content;
}

void AudioControlPlayerView::addAudioObservers()
{
    // The flag makes a second call harmless: without it the observers would be registered anew.
    // removeAudioObservers clears it, so the pair can be called again in turn.
    if (m_isAddedNotification)
        return;
    m_isAddedNotification = true;
    auto& center = kit::NotificationCenter::defaultCenter();
    m_readyObserver = center.addObserver(AudioPlayer::readyToLoadAudioNotification,
        [this](const kit::Notification& notification) { readyToLoadAudio(notification.object); });
    m_progressObserver = center.addObserver(AudioPlayer::progressAudioNotification,
        [this](const kit::Notification& notification) { updateProgress(notification.object); });
    m_endObserver = AudioPlayer::shared().observeEndOfItem([this] { playerDidFinishPlaying(); });
    // A pause from a media key or at an item's end changes no notice of
    // the bar's own: the button follows the player's rate.
    m_rateObserver = AudioPlayer::shared().observeRate([this] { updatePlayButton(); });
}

// Drops the four observers added by addAudioObservers. The playback model's observer is not among
// them, so the play button goes on following the model until the strip itself goes.
void AudioControlPlayerView::removeAudioObservers()
{
    if (!m_isAddedNotification)
        return;
    m_isAddedNotification = false;
    m_readyObserver.reset();
    m_progressObserver.reset();
    m_endObserver.reset();
    m_rateObserver.reset();
}

// Changes colour and tag together, because the click handlers read the tag to tell which way a tap
// goes. It touches just the given button; the caller turns the other one off.
void AudioControlPlayerView::setRepeatButton(const std::shared_ptr<kit::Button>& button, bool on)
{
    if (!button)
        return;
    button->setTitleColor(on ? highlightColor() : themedTextColor());
    button->setTag(on ? 2 : 1);
}

// Stores the configured default as if it had been tapped and lights its button. The other button
// is left alone, so it has to be off already.
void AudioControlPlayerView::setDefaultRepeatMode()
{
    bool repeat = CMSConfig::settings().isDefaultAudioRepeat;
    storeMode(repeat ? "1" : "2");
    setRepeatButton(repeat ? btnRepeat : btnShuffle, true);
}

void AudioControlPlayerView::updateRepeatButtons()
{
    auto stored = kit::UserDefaults::standard().stringForKey(repeatTypeKey);
    if (!stored)
        return;
    // Lights one button and clears none, relying on both having been set to off in setupView.
    if (*stored == "1")
        setRepeatButton(btnRepeat, true);
    else if (*stored == "2")
        setRepeatButton(btnShuffle, true);
    else
        setDefaultRepeatMode();
}

void AudioControlPlayerView::btnShuffle_Clicked()
{
    if (!btnShuffle)
        return;
    // Turning shuffle on also turns repeat off, so the two are not lit together. Turning it off
    // stores "0" and need not touch repeat, which is off by then. The event is logged only on the
    // way on.
    if (btnShuffle->tag() == 1) {
        setRepeatButton(btnShuffle, true);
        storeMode("2");
        setRepeatButton(btnRepeat, false);
        AnaEvent::logEvent("audio-player-shuffle-clicked");
    } else {
        storeMode("0");
        setRepeatButton(btnShuffle, false);
    }
}

void AudioControlPlayerView::btnRepeat_Clicked()
{
    if (!btnRepeat)
        return;
    // The mirror of the shuffle handler: a change to how the modes exclude each other belongs in
    // both.
    if (btnRepeat->tag() == 1) {
        setRepeatButton(btnRepeat, true);
        storeMode("1");
        setRepeatButton(btnShuffle, false);
        AnaEvent::logEvent("audio-player-repeat-clicked");
    } else {
        storeMode("0");
        setRepeatButton(btnRepeat, false);
    }
}

// Asks the player afresh instead of trusting the strip's own flag, so the observers can call it
// after a change made elsewhere.
void AudioControlPlayerView::updatePlayButton() { setPlaying(AudioPlayer::shared().isPlaying()); }

// Changes the flag and the picture only; starting or pausing the audio is up to the caller.
void AudioControlPlayerView::setPlaying(bool playing)
{
    m_showsPlaying = playing;
    if (btnPlay)
        btnPlay->setImage(kit::namedImage(playing ? "ic_pause" : "ic_play"));
}

void AudioControlPlayerView::togglePlay()
{
    auto& audio = AudioPlayer::shared();
    auto& model = AudioPlaybackModel::shared();
    // The player is changed before the model, so an update of the button prompted by the model
    // finds the player already told.
    if (audio.isPlaying()) {
        audio.pause();
        model.setPlaying(false);
        setPlaying(false);
    } else {
        audio.play();
        model.setPlaying(true);
        setPlaying(true);
    }
}

// Stops the audio and takes player, slider and clock back to the start. The duration label and the
// slider's maximum stay, so the same item can be played again without a new ready notice.
void AudioControlPlayerView::resetProgress()
{
    AudioPlaybackModel::shared().setPlaying(false);
    auto& audio = AudioPlayer::shared();
    audio.pause();
    audio.seek(0);
    setPlaying(false);
    if (timeProgress) {
        timeProgress->setValue(0);
        timeProgress->setMinimumValue(0);
    }
    setProgressText(0);
}

void AudioControlPlayerView::refreshDuration()
{
    double seconds = 0;
    const auto& player = AudioPlayer::shared().player;
    // Reads the length from the item already in the player, without waiting for a ready notice.
    // With no player, no item or a length of 0, the label and the slider's range stay as they are
    // and just the play button is refreshed.
    if (player && player->currentItem())
        seconds = player->currentItem()->asset()->duration().seconds();
    KIT_LOG_INFO() << "duration = " << seconds;
    if (seconds > 0) {
        // The label drops the fraction while the slider keeps it: 185.7 seconds gives a label for
        // 185 and a maximum of 185.7.
        setDurationText(static_cast<long long>(seconds));
        if (timeProgress)
            timeProgress->setMaximumValue(seconds);
    }
    updatePlayButton();
}

// Setting a duration also puts the elapsed clock back to 00:00, where it stays until the next
// progress notice.
void AudioControlPlayerView::setDurationText(long long seconds)
{
    if (lblDuration)
        lblDuration->setText(Utils::formatDuration(seconds));
    if (lblProgress)
        lblProgress->setText("00:00");
}

void AudioControlPlayerView::setProgressText(long long seconds)
{
    if (lblProgress)
        lblProgress->setText(Utils::formatDuration(seconds));
}

void AudioControlPlayerView::setDownloaded(bool downloaded)
{
    // With audio downloads switched off in the settings, the argument makes no difference: the
    // button carries the rating picture.
    if (!CMSConfig::settings().isEnableDownloadAudio)
        m_downloadImage = "rateapp";
    else
        m_downloadImage = downloaded ? "trash" : "cloud-download";
    if (btnDownload)
        btnDownload->setImage(kit::namedImage(m_downloadImage));
}

void AudioControlPlayerView::showRatingButton(bool show)
{
    // Passing false does not bring the download picture back; setDownloaded does that. The flag
    // set below is cleared when readyToLoadAudio gets a usable duration.
    if (!show)
        return;
    m_isForcedHideDownload = true;
    m_downloadImage = "rateapp";
    if (btnDownload)
        btnDownload->setImage(kit::namedImage(m_downloadImage));
}

void AudioControlPlayerView::setDownloading(bool downloading)
{
    if (!downloadIndicator)
        return;
    if (downloading)
        downloadIndicator->startAnimating();
    else
        downloadIndicator->stopAnimating();
}

void AudioControlPlayerView::readyToLoadAudio(const kit::Json& object)
{
    // Tested when the notice arrives, not when the queued work runs.
    if (videoPlayerShowing())
        return;
    // The notice's number picks the case: positive and finite is a duration in seconds, while
    // another number, such as 0, marks an item without a usable length. Without a number both
    // label branches are skipped, yet playback still starts. The weak binding drops the work if
    // the strip goes before the queue reaches it.
    kit::mainQueue().async(kit::weakBind(*this, [object](AudioControlPlayerView& self) {
        double value = object.is_number() ? object.get<double>() : std::nan("");
        bool failed = object.is_number() && value == AudioPlayer::loadAudioFailStatus;
        if (object.is_number())
            KIT_LOG_INFO() << "duration = " << value;
        if (object.is_number() && value > 0 && std::isfinite(value)) {
            // Each item decides for itself whether it can be downloaded.
            self.m_isForcedHideDownload = false;
            self.setDurationText(static_cast<long long>(value));
            if (self.timeProgress)
                self.timeProgress->setMaximumValue(value);
            // Undoes the red left by an earlier item marked as live.
            if (self.lblDuration)
                self.lblDuration->setTextColor(kit::Color::white());
            // Without a channel item there is no ID to look up, so the button keeps the picture it
            // had.
            if (CMSConfig::settings().isEnableDownloadAudio && self.m_channelItem)
                self.setDownloaded(IdMarks::has(self.m_channelItem->channelID));
        } else if (object.is_number()) {
            self.showRatingButton(true);
            if (self.lblDuration) {
                self.lblDuration->setText("Live");
                self.lblDuration->setTextColor(kit::Color::rgba(1, 0, 0));
            }
        }
        if (failed) {
            // Nothing new was installed: leave the player as it is.
            if (self.loadingIndicator)
                self.loadingIndicator->stopAnimating();
            self.updatePlayButton();
            return;
        }
        AudioPlaybackModel::shared().setPlaying(true);
        AudioPlayer::shared().play();
        // An item without a download button loses its spinner at once, the others after two
        // seconds. The strip may go within that time, so the delayed work is bound weakly as well.
        if (self.m_isForcedHideDownload) {
            if (self.loadingIndicator)
                self.loadingIndicator->stopAnimating();
        } else {
            self.m_delays.add(Utils::delay(2, kit::weakBind(self, [](AudioControlPlayerView& view) {
                if (view.loadingIndicator)
                    view.loadingIndicator->stopAnimating();
            })));
        }
        // Set outright as the last step, whatever the observers made of the button while playback
        // was starting.
        self.setPlaying(true);
    }));
}

void AudioControlPlayerView::updateProgress(const kit::Json& object)
{
    // A notice without a number counts as 0, and fractions are dropped, so 12.9 shows as 12. The
    // slider takes the same whole number and so moves in steps of a second.
    long long ticks = object.is_number() ? object.get<long long>() : 0;
    kit::mainQueue().async(kit::weakBind(*this, [ticks](AudioControlPlayerView& self) {
        self.setProgressText(ticks);
        if (self.timeProgress)
            self.timeProgress->setValue(static_cast<double>(ticks));
    }));
}

void AudioControlPlayerView::playerDidFinishPlaying()
{
    if (videoPlayerShowing())
        return;
    // The reset pauses and seeks to 0, so it has to come before the owner hears of the end: an
    // owner that starts the next item in its callback would otherwise have it stopped again.
    resetProgress();
    if (auto owner = m_delegate.lock())
        owner->didFinishedPlayAudio();
}

void AudioControlPlayerView::btnPlay_Clicked() { togglePlay(); }

// The slider runs from 0 to the item's duration in seconds, so its value is the position to seek
// to without any scaling. Each change of the value seeks.
void AudioControlPlayerView::progressChanged()
{
    if (timeProgress)
        AudioPlayer::shared().seek(static_cast<float>(timeProgress->value()));
}

void AudioControlPlayerView::btnLike_Clicked()
{
    if (!btnLike)
        return;
    auto owner = m_delegate.lock();
    // Tag 1 stands for not liked and 2 for liked. The owner is told first, but the picture and tag
    // change even when there is no owner, and whatever the owner does with the call.
    if (btnLike->tag() == 1) {
        if (owner)
            owner->didSelectedOnLike();
        btnLike->setImage(kit::namedImage("liked"));
        btnLike->setTag(2);
    } else {
        if (owner)
            owner->didSelectedOnUnlike();
        btnLike->setImage(kit::namedImage("like"));
        btnLike->setTag(1);
        KIT_LOG_INFO() << btnLike->tag();
    }
}

void AudioControlPlayerView::btnNext_Clicked()
{
    if (auto owner = m_delegate.lock())
        owner->didSelectedOnNext();
    // Asked after the owner has had its turn, so it sees what the owner started. It only ever
    // switches the button to playing; a stop reaches the button through the observers.
    if (AudioPlayerUtils::shared().isPlaying())
        setPlaying(true);
}

void AudioControlPlayerView::btnPrevious_Clicked()
{
    if (auto owner = m_delegate.lock())
        owner->didSelectedOnPrevious();
    // As for next: the owner acts first, then the button is brought into line.
    if (AudioPlayerUtils::shared().isPlaying())
        setPlaying(true);
}

void AudioControlPlayerView::btnDownload_Clicked()
{
    if (auto owner = m_delegate.lock())
        owner->didSelectedOnDownload();
}

void AudioControlPlayerView::btnShare_Clicked()
{
    // The owner is handed the item itself, so without one there is nothing to share and the tap is
    // ignored.
    if (!m_channelItem)
        return;
    if (auto owner = m_delegate.lock())
        owner->didSelectedOnShare(*m_channelItem);
}

// Starts the spinner that readyToLoadAudio stops: straight away when loading failed or the item
// has no usable length, otherwise two seconds after playback begins.
void AudioControlPlayerView::startLoading()
{
    if (!loadingIndicator)
        return;
    loadingIndicator->setHidden(false);
    loadingIndicator->startAnimating();
}
