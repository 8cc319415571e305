#include "Audio/AudioMiniPlayerView.h"

#include "Audio/AudioDownloads.h"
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
#include "Views/DPArrowMenu.h"
#include "Views/NibParts.h"
#include "kit/base/Checks.h"
#include "kit/base/UserDefaults.h"
#include "kit/base/WeakBind.h"
#include "kit/image/NamedImage.h"
#include "kit/net/ImageLoader.h"
#include "kit/playback/AudioSession.h"
#include "kit/playback/NowPlayingInfoCenter.h"
#include "kit/ui/Application.h"
#include "kit/ui/Nib.h"
#include "kit/ui/VisualEffectView.h"

#include <cmath>

namespace {

constexpr const char* liveText = "Live";
constexpr const char* loadFailedText = "This audio could not be played";

std::optional<std::string> downloadedName(const RadioItem& item)
{
    return IdMarks::text(item.channelID);
}

bool isCurrentChannel(const RadioItem& item)
{
    auto current = AudioShell::shared().currentChannel();
    return current && current->channelID == item.channelID;
}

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
}

AudioMiniPlayerView::~AudioMiniPlayerView() { removeAudioObservers(); }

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
    if (!kit::Nib::has(nibName))
        kit::Nib::registerView(nibName, &AudioMiniPlayerView::loadNib);
    if (auto content = kit::Nib::load(nibName, this)) {
        content->setFrame(bounds());
        content->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleHeight);
        content->setBackgroundColor(kit::Color::clear());
        addSubview(content);
    }
    if (timeProgress) {
        auto thumb = kit::namedImage("circle_s");
        timeProgress->setThumbImage(thumb, kit::ControlState::Normal);
        timeProgress->setThumbImage(thumb, kit::ControlState::Highlighted);
        timeProgress->setMinimumValue(0);
    }
    if (auto color = CMSConfig::settings().themeStyle.bgColorNavigationBar)
        setBackgroundColor(color->withAlpha(0.9));
    if (backgroundView && kit::namedImageExists("launchicon")) {
        backgroundView->setImage(kit::namedImage("launchicon"));
        auto blur = std::make_shared<kit::VisualEffectView>(kit::VisualEffectView::BlurStyle::Dark);
        blur->setFrame(backgroundView->bounds());
        blur->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleHeight);
        backgroundView->addSubview(blur);
    }
    if (btnMore)
        btnMore->setHidden(!CMSConfig::settings().isEnableDownloadAudio);
    setPlayImage(false);
}

std::shared_ptr<kit::View> AudioMiniPlayerView::loadNib(kit::Responder* owner)
{
    auto content = std::make_shared<kit::View>(kit::Rect {0, 0, screenBounds().width(), barHeight});
    double width = content->bounds().width();
    auto background = std::make_shared<kit::ImageView>();
    background->setFrame(content->bounds());
    background->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleHeight);
    background->setContentMode(kit::ContentMode::ScaleAspectFill);
    background->setClipsToBounds(true);
    content->addSubview(background);

    auto play = std::make_shared<kit::Button>();
    play->setFrame({4, 1, 45, 45});
    content->addSubview(play);
    auto indicator = std::make_shared<kit::ActivityIndicatorView>();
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

    if (auto bar = dynamic_cast<AudioMiniPlayerView*>(owner)) {
        bar->backgroundView = background;
        bar->btnPlay = play;
        bar->loadingIndicator = indicator;
        bar->lblProgress = progress;
        bar->timeProgress = slider;
        bar->lblDuration = duration;
        bar->btnMore = more;
        play->addAction(kit::ControlEvent::TouchUpInside, [bar](kit::Control&) { bar->btnPlay_Clicked(); });
        slider->addAction(kit::ControlEvent::ValueChanged, [bar](kit::Control&) { bar->progressChanged(); });
        full->addAction(kit::ControlEvent::TouchUpInside, [bar](kit::Control&) { bar->btnPresentRadioVC_Clicked(); });
        more->addAction(kit::ControlEvent::TouchUpInside, [bar](kit::Control&) { bar->btnMoreAction_Clicked(); });
    }
    return content;
}

void AudioMiniPlayerView::setChannelItems(const RadioItem& item, const std::vector<RadioItem>& list, int index)
{
    clearItems();
    channelItem = item;
    radioItems = list;
    currentIndex = index;
}

void AudioMiniPlayerView::setMediaItems(const MediaItem& item, const std::vector<MediaItem>& list, int index)
{
    clearItems();
    mediaItem = item;
    mediaItems = list;
    currentIndex = index;
}

void AudioMiniPlayerView::clearItems()
{
    channelItem.reset();
    radioItems.clear();
    currentIndex.reset();
    mediaItem.reset();
    mediaItems.reset();
    if (!isAddNotification)
        addAudioObservers();
}

void AudioMiniPlayerView::addAudioObservers()
{
    if (isAddNotification)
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
    isAddNotification = true;
}

void AudioMiniPlayerView::removeAudioObservers()
{
    if (!isAddNotification)
        return;
    m_readyObserver.reset();
    m_progressObserver.reset();
    m_endObserver.reset();
    m_rateObserver.reset();
    isAddNotification = false;
}

void AudioMiniPlayerView::playChannelItem(const RadioItem& item)
{
    KIT_ASSERT_MAIN_THREAD();
    auto& audio = AudioPlayer::shared();
    if (auto name = downloadedName(item)) {
        if (!isCurrentChannel(item)) {
            audio.pause();
            startLoading();
            audio.playLocalOrRemote(*name, item.channelUrl);
        }
    } else if (mediaItem) {
        startLoading();
        if (mediaItem->fileURL) {
            audio.loadLocalAudio(*mediaItem->fileURL);
        } else {
            audio.pause();
            audio.playLocalOrRemote(mediaItem->fileName, item.channelUrl);
        }
    } else if (!isCurrentChannel(item)) {
        startLoading();
        resetProgress();
        audio.loadAudio(item.channelUrl);
    }
    auto& shell = AudioShell::shared();
    shell.setCurrentChannel(item);
    // The screens ask the shell to show the bar before they hand it the
    // item; after the full player was closed no channel was current then,
    // so the bar stayed hidden while the item played. The bar starts this
    // item itself: what played before it was hidden is not resumed, or the
    // readiness notice would toggle the item back to pause.
    if (isHidden() && window() && shell.miniBar()) {
        shell.setRadioPlaying(false);
        shell.showMiniPlayer();
    }
}

void AudioMiniPlayerView::playCurrentChannel()
{
    if (!channelItem)
        return;
    resumeChannel(*channelItem);
    if (!AudioShell::shared().radioPlaying()) {
        startLoading();
        m_delays.add(Utils::delay(2, kit::weakBind(*this, [](AudioMiniPlayerView& self) { self.stopLoading(); })));
    }
}

void AudioMiniPlayerView::resumeChannel(const RadioItem& item)
{
    auto& audio = AudioPlayer::shared();
    bool same = isCurrentChannel(item);
    if (same) {
        if (AudioShell::shared().radioPlaying())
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
    channelItem = channel;
}

void AudioMiniPlayerView::updatePlayButton() { setPlayImage(AudioPlayer::shared().isPlaying()); }

void AudioMiniPlayerView::setPlayImage(bool playing)
{
    m_showsPlaying = playing;
    if (btnPlay)
        btnPlay->setImage(kit::namedImage(playing ? "ic_pause" : "ic_play"));
}

void AudioMiniPlayerView::startLoading()
{
    if (!loadingIndicator)
        return;
    loadingIndicator->setHidden(false);
    loadingIndicator->startAnimating();
}

void AudioMiniPlayerView::stopLoading()
{
    if (loadingIndicator)
        loadingIndicator->stopAnimating();
}

void AudioMiniPlayerView::readyToLoadAudio(const kit::Json& object)
{
    // Notices may come from any queue; the bar changes on the main queue only.
    kit::mainQueue().async(kit::weakBind(*this, [object](AudioMiniPlayerView& self) {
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
            if (self.lblDuration) {
                self.lblDuration->setText(Utils::formatDuration(static_cast<long long>(value)));
                self.lblDuration->setTextColor(kit::Color::white());
            }
            if (self.timeProgress)
                self.timeProgress->setMaximumValue(value);
        }
        self.togglePlay();
        if (CMSConfig::settings().isEnablePlayInBackground)
            self.updateNowPlaying();
    }));
}

void AudioMiniPlayerView::updateProgress(const kit::Json& object)
{
    long long ticks = object.is_number() ? object.get<long long>() : 0;
    kit::mainQueue().async(kit::weakBind(*this, [ticks](AudioMiniPlayerView& self) {
        if (self.lblProgress)
            self.lblProgress->setText(Utils::formatDuration(ticks));
        if (self.timeProgress)
            self.timeProgress->setValue(static_cast<double>(ticks));
    }));
}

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

void AudioMiniPlayerView::playNext()
{
    if (mediaItems && mediaItems->size() >= 2) {
        if (!currentIndex)
            return;
        currentIndex = nextIndex(*currentIndex, mediaItems->size());
        mediaItem = (*mediaItems)[static_cast<size_t>(*currentIndex)];
        RadioItem file;
        file.channelID = mediaItem->mediaId;
        file.channelName = mediaItem->title;
        file.channelUrl = mediaItem->fileName;
        channelItem = file;
        playChannelItem(file);
        return;
    }
    if (radioItems.size() >= 2 && currentIndex) {
        currentIndex = nextIndex(*currentIndex, radioItems.size());
        playChannelItem(radioItems[static_cast<size_t>(*currentIndex)]);
    }
}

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
}

void AudioMiniPlayerView::resetProgress()
{
    auto& audio = AudioPlayer::shared();
    audio.pause();
    audio.seek(0);
    setPlayImage(false);
    if (timeProgress) {
        timeProgress->setValue(0);
        timeProgress->setMinimumValue(0);
    }
    if (lblProgress)
        lblProgress->setText(Utils::formatDuration(0));
}

void AudioMiniPlayerView::updateDurationDisplay()
{
    double duration = 0;
    auto& audio = AudioPlayer::shared();
    if (audio.player && audio.player->currentItem())
        duration = audio.player->currentItem()->asset()->duration().seconds();
    if (duration > 0) {
        if (lblDuration) {
            lblDuration->setText(Utils::formatDuration(static_cast<long long>(duration)));
            lblDuration->setTextColor(kit::Color::white());
        }
        if (timeProgress)
            timeProgress->setMaximumValue(duration);
    } else if (lblDuration) {
        lblDuration->setTextColor(kit::Color::rgba(1, 0, 0));
        lblDuration->setText(liveText);
    }
    updatePlayButton();
}

void AudioMiniPlayerView::openFullPlayer()
{
    auto& shell = AudioShell::shared();
    if (mediaItems && currentIndex) {
        if (mediaItem)
            shell.presentMedia(*mediaItem, *mediaItems, *currentIndex);
    } else if (radioItems.empty() || !currentIndex) {
        shell.presentAudioPlayer();
    } else if (channelItem) {
        shell.presentRadio(*channelItem, radioItems, *currentIndex);
    }
    if (channelItem) {
        if (auto screen = shell.fullPlayer())
            screen->setupChannel(*channelItem);
    }
}

void AudioMiniPlayerView::btnPlay_Clicked() { togglePlay(); }

void AudioMiniPlayerView::progressChanged()
{
    if (timeProgress)
        AudioPlayer::shared().seek(static_cast<float>(timeProgress->value()));
}

void AudioMiniPlayerView::btnPresentRadioVC_Clicked()
{
    openFullPlayer();
    AnaEvent::logEvent("audio-mini-show-full");
}

void AudioMiniPlayerView::btnMoreAction_Clicked()
{
    showMoreMenu();
    AnaEvent::logEvent("mini-audio-show-more");
}

// The mini bar's more menu: play the next file, download or remove the
// current sound, open the full player, close the bar.
namespace {

bool hasDownload(const RadioItem& item) { return AudioDownloads::isDownloaded(item.channelID); }

// Whether the shared player holds an item of known length (a sound, not a stream).
bool currentItemHasDuration()
{
    const auto& player = AudioPlayer::shared().player;
    return player && player->currentItem() && player->currentItem()->asset()->duration().seconds() > 0;
}

} // namespace

DPArrowMenuViewModels& AudioMiniPlayerView::moreRows()
{
    if (!moreActionModel) {
        DPArrowMenuViewModels rows;
        if (mediaItem)
            rows.push_back(std::make_shared<DPArrowMenuViewModel>("Play Next", "next", std::nullopt));
        else if (currentItemHasDuration() && channelItem && hasDownload(*channelItem))
            rows.push_back(std::make_shared<DPArrowMenuViewModel>("Remove Audio", "trash", std::nullopt));
        else if (currentItemHasDuration() && channelItem)
            rows.push_back(std::make_shared<DPArrowMenuViewModel>("Download Audio", "save", std::nullopt));
        else
            rows.push_back(std::make_shared<DPArrowMenuViewModel>("Live", "live", std::nullopt));
        rows.push_back(std::make_shared<DPArrowMenuViewModel>("Full", "up-arrow", std::nullopt));
        rows.push_back(std::make_shared<DPArrowMenuViewModel>("Close", "close", std::nullopt));
        moreActionModel = std::move(rows);
    }
    return *moreActionModel;
}

void AudioMiniPlayerView::showMoreMenu()
{
    auto& rows = moreRows();
    if (rows.empty())
        return;
    DPArrowMenu::shared()->showArrowMenu(btnMore, std::nullopt, rows,
        kit::weakBind(*this, [](AudioMiniPlayerView& self, int index) { self.handleMoreAction(index); }),
        [] { AnaEvent::logEvent("mini-audio-more-cancel"); });
}

void AudioMiniPlayerView::handleMoreAction(int index)
{
    switch (index) {
    case 0:
        if (mediaItem) {
            playNext();
        } else if (currentItemHasDuration()) {
            downloadOrRemoveSound();
            AnaEvent::logEvent("mini-audio-player-download");
        } else {
            openFullPlayer();
        }
        break;
    case 1:
        openFullPlayer();
        AnaEvent::logEvent("mini-audio-player-full");
        break;
    case 2:
        AudioShell::shared().hideMiniPlayer();
        break;
    default:
        break;
    }
}

void AudioMiniPlayerView::downloadOrRemoveSound()
{
    if (!channelItem)
        return;
    // The sound tapped on, whatever the bar plays by the time an answer comes.
    RadioItem sound = *channelItem;
    if (AudioDownloads::isDownloaded(sound.channelID)) {
        if (!AudioDownloads::remove(sound)) {
            Utils::showToast("Removing the audio failed");
            return;
        }
        Utils::showToast("Removed successful");
        refreshMoreMenu();
        return;
    }
    AudioShell::shared().download(sound.channelUrl,
        kit::weakBind(*this, [sound](AudioMiniPlayerView& self, bool success, std::string fileName) {
            self.didDownloadSound(sound, success, fileName);
        }));
}

void AudioMiniPlayerView::didDownloadSound(const RadioItem& sound, bool success, const std::string& fileName)
{
    if (!success)
        return;
    AudioDownloads::record(sound, fileName);
    Utils::showToast("Downloaded successful");
    refreshMoreMenu();
}

void AudioMiniPlayerView::refreshMoreMenu()
{
    auto& rows = moreRows();
    if (rows.empty() || !channelItem)
        return;
    bool downloaded = hasDownload(*channelItem);
    rows[0]->title = downloaded ? "Remove this sound" : "Download this sound";
    rows[0]->imageName = downloaded ? "trash" : "save";
}

// The mini bar's lock-screen information: the current channel's name and
// frequency with its picture (the app icon when it has none), no length.
void AudioMiniPlayerView::updateNowPlaying()
{
    auto channel = AudioShell::shared().currentChannel();
    if (!channel)
        return;
    if (channel->channelImageUrl.empty()) {
        if (auto icon = kit::namedImage("launchicon"))
            setNowPlaying(*channel, icon);
        return;
    }
    // A picture that cannot be had leaves the lock screen as it was.
    m_artworkRequest = kit::ImageLoader::shared().load(channel->channelImageUrl,
        kit::weakBind(*this, [channel = *channel](AudioMiniPlayerView& self, kit::ImagePtr image) {
            if (image)
                self.setNowPlaying(channel, image);
        }));
}

void AudioMiniPlayerView::setNowPlaying(const RadioItem& channel, const kit::ImagePtr& artwork)
{
    setupAudioSession();
    kit::NowPlayingInfo info;
    info.title = channel.channelName;
    info.artist = channel.frequency;
    info.artwork = std::make_shared<kit::Image>(*artwork);
    info.duration = 0;
    kit::NowPlayingInfoCenter::defaultCenter().setNowPlayingInfo(info);
}

bool AudioMiniPlayerView::setupAudioSession()
{
    auto& session = kit::AudioSession::shared();
    if (!session.setCategory(kit::AudioSession::Category::Playback, kit::AudioSession::Mode::Default, 0))
        return false;
    if (!session.setActive(true))
        return false;
    kit::Application::shared().beginReceivingRemoteControlEvents();
    becomeFirstResponder();
    return true;
}
