/*
 * Runs the mini bar: it places itself above the banner and tab bar, starts sounds and files on the
 * shared AudioPlayer and mirrors that player's state. setChannelItems or setMediaItems takes a
 * list and begins listening; playChannelItem loads an item and notes it in AudioPlaybackModel; the
 * readiness notice then starts it through togglePlay. Progress notices move the slider, and the
 * end of an item repeats, advances or stops by the stored mode. The current item and its playing
 * flag live in AudioPlaybackModel, shared with the other players, while the lists and the index
 * are the bar's own.
 */
#include "Audio/AudioMiniPlayerView.h"

#include "Audio/AudioMiniPlayerMoreMenu.h"
#include "Audio/AudioNowPlaying.h"
#include "Audio/AudioPlaybackModel.h"
#include "Audio/AudioPlayer.h"
#include "Audio/AudioPlayerViewController.h"
#include "Audio/AudioShell.h"
#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/IdMarks.h"
#include "Core/ShellOperations.h"
#include "Core/Utils.h"
#include "Views/AppFont.h"
#include "Views/NibParts.h"
#include "kit/base/Checks.h"
#include "kit/base/UserDefaults.h"
#include "kit/base/WeakBind.h"
#include "kit/image/NamedImage.h"
#include "kit/ui/Nib.h"
#include "kit/ui/VisualEffectView.h"

#include <cmath>

namespace {

constexpr const char* liveText = "Live";
constexpr const char* loadFailedText = "This audio could not be played";

// The file name stored for the item's download, or none when it has no download.
std::optional<std::string> downloadedName(const RadioItem& item)
{
    return IdMarks::text(item.channelID);
}

bool isCurrentChannel(const RadioItem& item) { return AudioPlaybackModel::shared().isNowPlaying(item); }

// A video counts as showing in either size, small or full screen; playerDidFinishPlaying then
// leaves the end of an item alone.
bool miniVideoPlayerShowing()
{
    auto state = ShellOperations::shared().playerState();
    return state == stateOfVC::minimized || state == stateOfVC::fullScreen;
}

// The wrap rule of "next": the last item goes on to the first.
int nextIndex(int index, size_t count) { return index >= static_cast<int>(count) - 1 ? 0 : index + 1; }

} // namespace

AudioMiniPlayerView::AudioMiniPlayerView()
    : kit::View(barFrame())
{
    setupView();
    // The token is the bar's own, so a bar that goes hears nothing more.
    m_modelObserver = AudioPlaybackModel::shared().observe([this] { updatePlayButton(); });
}

AudioMiniPlayerView::~AudioMiniPlayerView() { removeAudioObservers(); }

// The bar spans the screen's width and sits on top of whatever occupies the bottom edge. On a
// notched screen 812 points high with a tab bar and no banner, its top is at 812 - 83 - barHeight;
// without the tab bar 44 takes the place of 83. With neither notch nor tab bar only the banner is
// left out.
kit::Rect AudioMiniPlayerView::barFrame()
{
    kit::Rect screen = screenBounds();
    const auto& settings = CMSConfig::settings();
    double banner = settings.admob.isEnableBanner ? ShellOperations::shared().currentBannerHeight() : 0;
    double tabbar = 0;
    bool notch = isNotchDevice();
    if (settings.isEnableShowTabbar)
        tabbar = notch ? 83 : AudioShell::shared().tabbarHeight();
    else if (notch)
        tabbar = 44;
    return {0, screen.height() - barHeight - banner - tabbar, screen.width(), barHeight};
}

void AudioMiniPlayerView::setupView()
{
    // The layout is registered once and shared by later bars. Loading it with this bar as owner is
    // what fills the part members, so the settings below have to follow it.
    if (!kit::Nib::has(nibName))
        kit::Nib::registerView(nibName, &AudioMiniPlayerView::loadNib);
    if (auto content = kit::Nib::loadInto(nibName, *this))
        content->setBackgroundColor(kit::Color::clear());
    if (m_timeProgress) {
        auto thumb = kit::namedImage("circle_s");
        m_timeProgress->setThumbImage(thumb, kit::ControlState::Normal);
        m_timeProgress->setThumbImage(thumb, kit::ControlState::Highlighted);
        m_timeProgress->setMinimumValue(0);
    }
    if (auto color = CMSConfig::settings().themeStyle.bgColorNavigationBar)
        setBackgroundColor(color->withAlpha(0.9));
    if (m_backgroundView && kit::namedImageExists("launchicon")) {
        m_backgroundView->setImage(kit::namedImage("launchicon"));
        auto blur = std::make_shared<kit::VisualEffectView>(kit::VisualEffectView::BlurStyle::Dark);
        blur->setFrame(m_backgroundView->bounds());
        blur->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleHeight);
        m_backgroundView->addSubview(blur);
    }
    // Without downloads the whole menu is out of reach, its "Full" and "Close" rows included; the
    // separate full-player button stays.
    if (m_btnMore)
        m_btnMore->setHidden(!CMSConfig::settings().isEnableDownloadAudio);
    // Nothing has been started by this bar yet, so the button begins as play.
    setPlayImage(false);
}

// Builds the parts from left to right; the slider takes the width that is left. At a width of 375
// the slider runs from 98 to 225, the length label from 227 to 277, the full button from 279 to
// 324 and the more button from 326 to 371. On a resize the slider stretches and the parts right of
// it keep their distance from the right edge.
std::shared_ptr<kit::View> AudioMiniPlayerView::loadNib(kit::Responder* owner)
{
    auto content = std::make_shared<kit::View>(kit::Rect {0, 0, screenBounds().width(), barHeight});
    double width = content->bounds().width();
    auto background = std::make_shared<kit::ImageView>();
    background->setFrame(content->bounds());
    background->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleHeight);
    background->setContentMode(kit::ContentMode::ScaleAspectFill);
    background->setClipsToBounds(true);
    // Added first, so that it lies behind all the controls.
    content->addSubview(background);

    auto play = std::make_shared<kit::Button>();
    play->setFrame({4, 1, 45, 45});
    content->addSubview(play);
    auto indicator = std::make_shared<kit::ActivityIndicatorView>();
    // The same frame as the play button and added after it, so the indicator turns on top of the
    // button.
    indicator->setFrame({4, 1, 45, 45});
    indicator->hidesWhenStopped = true;
    content->addSubview(indicator);

    auto progress = makeLabel(appFont("", 11), kit::TextAlignment::Center);
    progress->setFrame({52, 14, 44, 20});
    progress->setTextColor(kit::Color::white());
    progress->setText("00:00");
    content->addSubview(progress);
    auto slider = std::make_shared<kit::Slider>();
    slider->setFrame({98, 8, width - 98 - 150, 31});
    slider->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);
    content->addSubview(slider);
    auto duration = makeLabel(appFont("", 11), kit::TextAlignment::Center);
    duration->setFrame({width - 148, 14, 50, 20});
    duration->setAutoresizingMask(kit::Autoresizing::FlexibleLeftMargin);
    duration->setTextColor(kit::Color::white());
    duration->setText("00:00");
    content->addSubview(duration);

    auto full = makeGlyphButton("chevron-up", 18, kit::Color::white());
    full->setFrame({width - 96, 1, 45, 45});
    full->setAutoresizingMask(kit::Autoresizing::FlexibleLeftMargin);
    content->addSubview(full);
    auto more = makeGlyphButton("ellipsis-vertical", 18, kit::Color::white());
    more->setFrame({width - 49, 1, 45, 45});
    more->setAutoresizingMask(kit::Autoresizing::FlexibleLeftMargin);
    content->addSubview(more);

    // The parts are handed over and their actions connected only when the owner is a bar; for
    // another owner the content comes back as plain views.
    if (auto bar = dynamic_cast<AudioMiniPlayerView*>(owner)) {
        bar->m_backgroundView = background;
        bar->m_btnPlay = play;
        bar->m_loadingIndicator = indicator;
        bar->m_lblProgress = progress;
        bar->m_timeProgress = slider;
        bar->m_lblDuration = duration;
        bar->m_btnMore = more;
        play->addAction(kit::ControlEvent::TouchUpInside, [bar](kit::Control&) { bar->btnPlay_Clicked(); });
        slider->addAction(kit::ControlEvent::ValueChanged, [bar](kit::Control&) { bar->progressChanged(); });
        full->addAction(kit::ControlEvent::TouchUpInside, [bar](kit::Control&) { bar->btnPresentRadioVC_Clicked(); });
        more->addAction(kit::ControlEvent::TouchUpInside, [bar](kit::Control&) { bar->btnMoreAction_Clicked(); });
    }
    return content;
}

// Clearing first means the bar holds either sounds or media files, not both: a media item left
// behind would send playChannelItem and playNext down the wrong branch. This only sets the state;
// playback starts with playChannelItem.
void AudioMiniPlayerView::setChannelItems(const RadioItem& item, const std::vector<RadioItem>& list, int index)
{
    clearItems();
    m_channelItem = item;
    m_radioItems = list;
    m_currentIndex = index;
}

void AudioMiniPlayerView::setMediaItems(const MediaItem& item, const std::vector<MediaItem>& list, int index)
{
    clearItems();
    m_mediaItem = item;
    m_mediaItems = list;
    m_currentIndex = index;
}

void AudioMiniPlayerView::clearItems()
{
    m_channelItem.reset();
    m_radioItems.clear();
    m_currentIndex.reset();
    m_mediaItem.reset();
    m_mediaItems.reset();
    // The bar starts to listen with its first item. Later calls find the flag set and keep the
    // existing observers.
    if (!m_isAddNotification)
        addAudioObservers();
}

void AudioMiniPlayerView::addAudioObservers()
{
    // A second registration is refused, so each notice has one handler in the bar.
    if (m_isAddNotification)
        return;
    auto& center = kit::NotificationCenter::defaultCenter();
    // The tokens are the bar's own, so a bar that goes hears nothing more.
    m_readyObserver = center.addObserver(AudioPlayer::readyToLoadAudioNotification,
        [this](const kit::Notification& notification) { readyToLoadAudio(notification.object); });
    m_progressObserver = center.addObserver(AudioPlayer::progressAudioNotification,
        [this](const kit::Notification& notification) { updateProgress(notification.object); });
    m_endObserver = AudioPlayer::shared().observeEndOfItem([this] { playerDidFinishPlaying(); });
    // A pause from a media key or at an item's end changes no notice of
    // the bar's own: the button follows the player's rate.
    m_rateObserver = AudioPlayer::shared().observeRate([this] { updatePlayButton(); });
    m_isAddNotification = true;
}

// Drops the four player observers but not the one on AudioPlaybackModel, which lasts as long as
// the bar. With the flag cleared, the next setChannelItems or setMediaItems registers them again.
void AudioMiniPlayerView::removeAudioObservers()
{
    if (!m_isAddNotification)
        return;
    m_readyObserver.reset();
    m_progressObserver.reset();
    m_endObserver.reset();
    m_rateObserver.reset();
    m_isAddNotification = false;
}

// Loads the item from the first source that fits: its download, the media file the bar holds, or
// its channelUrl. A download or a stream that is already current is not loaded again, while a
// media file is. Playback itself starts later, when readyToLoadAudio toggles the paused player.
void AudioMiniPlayerView::playChannelItem(const RadioItem& item)
{
    KIT_ASSERT_MAIN_THREAD();
    auto& audio = AudioPlayer::shared();
    if (auto name = downloadedName(item)) {
        if (!isCurrentChannel(item)) {
            audio.pause();
            startLoading();
            // The channelUrl goes along with the stored name as the remote choice.
            audio.playLocalOrRemote(*name, item.channelUrl);
        }
    } else if (m_mediaItem) {
        startLoading();
        if (m_mediaItem->fileURL) {
            audio.loadLocalAudio(*m_mediaItem->fileURL);
        } else {
            audio.pause();
            audio.playLocalOrRemote(m_mediaItem->fileName, item.channelUrl);
        }
    } else if (!isCurrentChannel(item)) {
        startLoading();
        // This also pauses the player. The readiness notice toggles, so a player still running on
        // the old stream would be paused by it instead of started.
        resetProgress();
        audio.loadAudio(item.channelUrl);
    }
    auto& model = AudioPlaybackModel::shared();
    // Must follow the tests above: they compare with the item that was current until now, and once
    // this is set every item would look current.
    model.setNowPlaying(item, AudioPlaybackModel::Player::MiniBar);
    auto& shell = AudioShell::shared();
    // The screens ask the shell to show the bar before they hand it the
    // item; after the full player was closed no channel was current then,
    // so the bar stayed hidden while the item played. The bar starts this
    // item itself: what played before it was hidden is not resumed, or the
    // readiness notice would toggle the item back to pause.
    if (isHidden() && window() && shell.miniBar()) {
        model.setPlaying(false);
        shell.showMiniPlayer();
    }
}

// Resumes the bar's channel. When the shared model says nothing is playing, the indicator turns
// for at most about two seconds, since an item that is already loaded may bring no readiness
// notice to stop it.
void AudioMiniPlayerView::playCurrentChannel()
{
    if (!m_channelItem)
        return;
    resumeChannel(*m_channelItem);
    if (!AudioPlaybackModel::shared().isPlaying()) {
        startLoading();
        m_delays.add(Utils::delay(2, kit::weakBind(*this, [](AudioMiniPlayerView& self) { self.stopLoading(); })));
    }
}

// A current item is only played on, and only if the model says it was playing, so a sound the user
// paused stays paused. Any other item is loaded from its download or, without one, from its
// channelUrl.
void AudioMiniPlayerView::resumeChannel(const RadioItem& item)
{
    auto& audio = AudioPlayer::shared();
    bool same = isCurrentChannel(item);
    if (same) {
        if (AudioPlaybackModel::shared().isPlaying())
            audio.play();
        return;
    }
    if (auto name = downloadedName(item))
        audio.playLocalOrRemote(*name, item.channelUrl);
    else
        audio.loadAudio(item.channelUrl);
}

void AudioMiniPlayerView::setPlayingChannel(const RadioItem& channel)
{
    updatePlayButton();
    m_channelItem = channel;
}

// Asks the player itself and not the model, so the button also follows changes made outside the
// bar.
void AudioMiniPlayerView::updatePlayButton() { setPlayImage(AudioPlayer::shared().isPlaying()); }

void AudioMiniPlayerView::setPlayImage(bool playing)
{
    m_showsPlaying = playing;
    if (m_btnPlay)
        m_btnPlay->setImage(kit::namedImage(playing ? "ic_pause" : "ic_play"));
}

// The indicator hides itself when it stops, which is why stopLoading needs no call to hide it.
void AudioMiniPlayerView::startLoading()
{
    if (!m_loadingIndicator)
        return;
    m_loadingIndicator->setHidden(false);
    m_loadingIndicator->startAnimating();
}

void AudioMiniPlayerView::stopLoading()
{
    if (m_loadingIndicator)
        m_loadingIndicator->stopAnimating();
}

void AudioMiniPlayerView::readyToLoadAudio(const kit::Json& object)
{
    // Notices may come from any queue; the bar changes on the main queue only.
    kit::mainQueue().async(kit::weakBind(*this, [object](AudioMiniPlayerView& self) {
        // Anything but a number becomes NaN, which equals no status and is not above zero. Such an
        // item skips the length and is still started below, as is one with length 0.
        double value = object.is_number() ? object.get<double>() : std::nan("");
        self.stopLoading();
        if (value == AudioPlayer::loadAudioFailStatus) {
            // Nothing new is installed: leave play and pause as they are.
            Utils::showToast(loadFailedText);
            self.updatePlayButton();
            return;
        }
        if (value > 0) {
            // A length after a stream's red "Live" reads as any other length.
            if (self.m_lblDuration) {
                self.m_lblDuration->setText(Utils::formatDuration(static_cast<long long>(value)));
                self.m_lblDuration->setTextColor(kit::Color::white());
            }
            if (self.m_timeProgress)
                self.m_timeProgress->setMaximumValue(value);
        }
        // The loaders leave the new item paused, so the toggle starts it. If the player were
        // already running at this point, it would be paused.
        self.togglePlay();
        if (CMSConfig::settings().isEnablePlayInBackground)
            self.updateNowPlaying();
    }));
}

void AudioMiniPlayerView::updateProgress(const kit::Json& object)
{
    // Read before the hop to the main queue; a fraction is dropped and anything but a number
    // counts as 0. The same number feeds the label and the slider, whose maximum is the length in
    // seconds.
    long long ticks = object.is_number() ? object.get<long long>() : 0;
    kit::mainQueue().async(kit::weakBind(*this, [ticks](AudioMiniPlayerView& self) {
        if (self.m_lblProgress)
            self.m_lblProgress->setText(Utils::formatDuration(ticks));
        if (self.m_timeProgress)
            self.m_timeProgress->setValue(static_cast<double>(ticks));
    }));
}

// Rewinds first, whatever the mode. With "1" the same item then plays again, with "2" the next one
// is loaded, and with another value or none stored the bar stays paused at the start.
void AudioMiniPlayerView::playerDidFinishPlaying()
{
    if (miniVideoPlayerShowing())
        return;
    resetProgress();
    auto mode = kit::UserDefaults::standard().stringForKey(repeatTypeKey);
    if (mode == "1") {
        auto& audio = AudioPlayer::shared();
        if (audio.player)
            audio.player->seek(kit::MediaTime(0, 1));
        audio.play();
        updatePlayButton();
    } else if (mode == "2") {
        playNext();
    }
}

// Moves on in the media list if it has two or more entries, else in the radio list, and wraps at
// the end: with three entries, index 2 goes to 0. A list of one or a missing index leaves
// everything as it is, so nothing is replayed.
void AudioMiniPlayerView::playNext()
{
    if (m_mediaItems && m_mediaItems->size() >= 2) {
        if (!m_currentIndex)
            return;
        m_currentIndex = nextIndex(*m_currentIndex, m_mediaItems->size());
        m_mediaItem = (*m_mediaItems)[static_cast<size_t>(*m_currentIndex)];
        // The file is given the form of a RadioItem, because playChannelItem and the shared model
        // work with that type; the file itself is still taken from m_mediaItem.
        RadioItem file = AudioPlayerQueue::radioItemFromMedia(*m_mediaItem);
        m_channelItem = file;
        playChannelItem(file);
        return;
    }
    if (m_radioItems.size() >= 2 && m_currentIndex) {
        m_currentIndex = nextIndex(*m_currentIndex, m_radioItems.size());
        playChannelItem(m_radioItems[static_cast<size_t>(*m_currentIndex)]);
    }
}

// Goes by the player's real state, not by the picture on the button. setPlayImage has to run
// before the model is written, because the value passed on is the m_showsPlaying it has just set.
void AudioMiniPlayerView::togglePlay()
{
    auto& audio = AudioPlayer::shared();
    if (audio.isPlaying()) {
        setPlayImage(false);
        audio.pause();
    } else {
        audio.play();
        setPlayImage(true);
    }
    // What the other players resume or keep.
    AudioPlaybackModel::shared().setPlaying(m_showsPlaying);
}

// Pauses and rewinds the player as well as the display. The slider's maximum and the length label
// keep the old item's values until a new length arrives, and the playing flag in the model is not
// touched.
void AudioMiniPlayerView::resetProgress()
{
    auto& audio = AudioPlayer::shared();
    audio.pause();
    audio.seek(0);
    setPlayImage(false);
    if (m_timeProgress) {
        m_timeProgress->setValue(0);
        m_timeProgress->setMinimumValue(0);
    }
    if (m_lblProgress)
        m_lblProgress->setText(Utils::formatDuration(0));
}

// Reads the length from the loaded item instead of waiting for a notice. A length above zero goes
// to the label and the slider; no player, no item or no length shows a red "Live" and leaves the
// slider's maximum as it was.
void AudioMiniPlayerView::updateDurationDisplay()
{
    double duration = 0;
    auto& audio = AudioPlayer::shared();
    if (audio.player && audio.player->currentItem())
        duration = audio.player->currentItem()->asset()->duration().seconds();
    if (duration > 0) {
        if (m_lblDuration) {
            m_lblDuration->setText(Utils::formatDuration(static_cast<long long>(duration)));
            m_lblDuration->setTextColor(kit::Color::white());
        }
        if (m_timeProgress)
            m_timeProgress->setMaximumValue(duration);
    } else if (m_lblDuration) {
        m_lblDuration->setTextColor(kit::Color::rgba(1, 0, 0));
        m_lblDuration->setText(liveText);
    }
    updatePlayButton();
}

// Hands the full player what the bar holds. A media list with an index goes first; without a radio
// list or an index the player opens with no list; otherwise the sound goes with its list and
// position, so that next and previous can continue from there.
void AudioMiniPlayerView::openFullPlayer()
{
    auto& shell = AudioShell::shared();
    if (m_mediaItems && m_currentIndex) {
        if (m_mediaItem)
            shell.presentMedia(*m_mediaItem, *m_mediaItems, *m_currentIndex);
    } else if (m_radioItems.empty() || !m_currentIndex) {
        shell.presentAudioPlayer();
    } else if (m_channelItem) {
        shell.presentRadio(*m_channelItem, m_radioItems, *m_currentIndex);
    }
    if (m_channelItem) {
        // Looked up after the presenting calls, so a screen they put up receives the channel too;
        // with no screen there is nothing to set.
        if (auto screen = shell.fullPlayer())
            screen->setupChannel(*m_channelItem);
    }
}

void AudioMiniPlayerView::btnPlay_Clicked() { togglePlay(); }

// The slider's maximum is the length in seconds, so its value is passed on as the position
// unchanged: the middle of a 180 second sound seeks to 90.
void AudioMiniPlayerView::progressChanged()
{
    if (m_timeProgress)
        AudioPlayer::shared().seek(static_cast<float>(m_timeProgress->value()));
}

void AudioMiniPlayerView::btnPresentRadioVC_Clicked()
{
    openFullPlayer();
    AnaEvent::logEvent("audio-mini-show-full");
}

AudioMiniPlayerMoreMenu& AudioMiniPlayerView::moreMenu()
{
    // The menu is made at the first use and then kept, and its rows with it.
    if (!m_moreMenu)
        m_moreMenu = std::make_shared<AudioMiniPlayerMoreMenu>(*this);
    return *m_moreMenu;
}

void AudioMiniPlayerView::btnMoreAction_Clicked()
{
    moreMenu().showMoreMenu(m_btnMore);
    AnaEvent::logEvent("mini-audio-show-more");
}

// The mini bar's lock-screen information: the current channel's name and
// frequency with its picture (the app icon when it has none), no length.
void AudioMiniPlayerView::updateNowPlaying()
{
    // With no current item the lock screen is left alone.
    auto channel = AudioPlaybackModel::shared().nowPlaying();
    if (!channel)
        return;
    // A picture that cannot be had leaves the lock screen as it was.
    m_artworkRequest = AudioNowPlaying::loadArtwork(*channel,
        kit::weakBind(*this, [channel = *channel](AudioMiniPlayerView& self, kit::ImagePtr image) {
            // Runs when the picture arrives. The channel was copied at the request, so name and
            // picture belong together even if another item has become current meanwhile. The audio
            // session is set up before the information is published.
            self.setupAudioSession();
            AudioNowPlaying::publish(channel, image);
        }));
}

bool AudioMiniPlayerView::setupAudioSession() { return AudioNowPlaying::setupAudioSession(*this); }
