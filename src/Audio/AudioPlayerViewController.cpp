#include "Audio/AudioPlayerViewController.h"

#include "Audio/AudioCarouselView.h"
#include "Audio/AudioMiniPlayerView.h"
#include "Audio/AudioNowPlaying.h"
#include "Audio/AudioPlayer.h"
#include "Audio/AudioPlayerFileActions.h"
#include "Audio/AudioPlayerUtils.h"
#include "Audio/AudioShell.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/IdMarks.h"
#include "Core/ShellOperations.h"
#include "Views/NibParts.h"
#include "VorOrovur/MediaHelper/MediaHelper.h"
#include "kit/base/Log.h"
#include "kit/base/UserDefaults.h"
#include "kit/base/WeakBind.h"
#include "kit/image/NamedImage.h"
#include "kit/net/ImageLoader.h"
#include "kit/playback/NowPlayingInfoCenter.h"
#include "kit/ui/Nib.h"
#include "kit/ui/PanGestureRecognizer.h"
#include "kit/ui/VisualEffectView.h"

namespace {

constexpr double infoHeight = RadioInfoView::height;

void fullPlayerSetRadioPlaying(bool playing)
{
    AudioShell::shared().setRadioPlaying(playing);
}

void removeHideMiniPlayerKey()
{
    auto& defaults = kit::UserDefaults::standard();
    defaults.removeObject(AudioPlayerViewController::hideRadioMiniPlayerKey);
    defaults.synchronize();
}

} // namespace

std::shared_ptr<AudioPlayerViewController> AudioPlayerViewController::instantiateFromNib()
{
    if (!kit::Nib::has(nibName))
        kit::Nib::registerController(nibName, [] { return std::make_shared<AudioPlayerViewController>(); });
    if (auto made = kit::Nib::instantiateController<AudioPlayerViewController>(nibName))
        return made;
    return std::make_shared<AudioPlayerViewController>();
}

RadioItem AudioPlayerViewController::radioItemFromMedia(const MediaItem& media)
{
    RadioItem item;
    item.channelID = media.mediaId;
    item.channelName = media.title;
    item.channelUrl = media.fileName;
    return item;
}

void AudioPlayerViewController::loadView()
{
    auto bounds = screenBounds();
    auto root = std::make_shared<kit::View>(kit::Rect {0, 0, bounds.width(), bounds.height()});
    root->setBackgroundColor(kit::Color::black());
    setView(root);
    double top = statusBarHeight();
    double width = bounds.width();

    backgroundView = std::make_shared<kit::ImageView>();
    backgroundView->setContentMode(kit::ContentMode::ScaleAspectFill);
    backgroundView->setTag(backgroundTag);

    chanelInfoView = std::make_shared<RadioInfoView>();
    chanelInfoView->setFrame({0, top, width, infoHeight});
    chanelInfoView->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);
    root->addSubview(chanelInfoView);

    // Between the header and the controls: the carousel, with the item's
    // picture centred over it.
    double controlsY = bounds.height() - AudioControlPlayerView::height - (isNotchDevice() ? 34 : 10);
    double areaTop = top + infoHeight;
    double areaHeight = std::max(0.0, controlsY - areaTop);
    audioCarouselView = AudioCarouselView::make();
    audioCarouselView->setFrame({0, areaTop, width, areaHeight});
    root->addSubview(audioCarouselView);
    double side = std::max(0.0, std::min(width * 0.75, areaHeight - 20));
    imvChannel = std::make_shared<kit::ImageView>(kit::Rect {(width - side) / 2, areaTop + (areaHeight - side) / 2, side, side});
    imvChannel->setContentMode(kit::ContentMode::ScaleAspectFill);
    root->addSubview(imvChannel);

    audioControlPlayerView = std::make_shared<AudioControlPlayerView>();
    audioControlPlayerView->setFrame({0, controlsY, width, AudioControlPlayerView::height});
    audioControlPlayerView->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleTopMargin);
    root->addSubview(audioControlPlayerView);

    btnClose = makeGlyphButton("xmark", 20, barContentColor());
    btnClose->setFrame({width - 52, top + 56, 44, 44});
    btnClose->setAutoresizingMask(kit::Autoresizing::FlexibleLeftMargin);
    btnClose->addAction(kit::ControlEvent::TouchUpInside,
        kit::weakBind(*this, [](AudioPlayerViewController& self, kit::Control&) { self.btnClose_Clicked(); }));
    root->addSubview(btnClose);

    timerView = std::make_shared<TimerView>();
    root->addSubview(timerView);

    auto pan = std::make_shared<kit::PanGestureRecognizer>();
    pan->addTarget(kit::weakBind(*this, [](AudioPlayerViewController& self, kit::GestureRecognizer& recognizer) {
        self.panGestureRecognizerHandler(recognizer.state(), recognizer.location(nullptr));
    }));
    root->addGestureRecognizer(pan);
}

void AudioPlayerViewController::viewDidLayoutSubviews()
{
    kit::ViewController::viewDidLayoutSubviews();
    if (!audioControlPlayerView)
        return;
    // The controls stay above the window banner (and the safe area), and the
    // carousel and the picture share the space left under the header.
    const kit::Rect bounds = view()->bounds();
    const double cover = ShellOperations::shared().bottomOverlayCover(*view());
    const double inset = std::max(cover, isNotchDevice() ? 34.0 : 10.0);
    const double controlsY = bounds.height() - AudioControlPlayerView::height - inset;
    audioControlPlayerView->setFrame({0, controlsY, bounds.width(), AudioControlPlayerView::height});
    const double areaTop = statusBarHeight() + infoHeight;
    const double areaHeight = std::max(0.0, controlsY - areaTop);
    if (audioCarouselView)
        audioCarouselView->setFrame({0, areaTop, bounds.width(), areaHeight});
    if (imvChannel) {
        const double side = std::max(0.0, std::min(bounds.width() * 0.75, areaHeight - 20));
        imvChannel->setFrame({(bounds.width() - side) / 2, areaTop + (areaHeight - side) / 2, side, side});
    }
}

std::shared_ptr<kit::ViewController> AudioPlayerViewController::selfPointer()
{
    return std::static_pointer_cast<kit::ViewController>(shared_from_this());
}

void AudioPlayerViewController::viewDidLoad()
{
    displayRadioData();
    auto self = std::static_pointer_cast<AudioPlayerViewController>(selfPointer());
    chanelInfoView->delegate = std::static_pointer_cast<radioInfoViewDelegate>(self);
    audioControlPlayerView->delegate = std::static_pointer_cast<AudioControlPlayerViewDelegate>(self);
    timerView->delegate = std::static_pointer_cast<timerViewDelegate>(self);
    if (!kit::UserDefaults::standard().stringForKey(AudioControlPlayerView::repeatTypeKey))
        audioControlPlayerView->setDefaultRepeatMode();
    m_statusObserver = kit::NotificationCenter::defaultCenter().addObserver(notiChangeStatus,
        kit::weakBind(*this, [](AudioPlayerViewController& screen, const kit::Notification& notification) {
            screen.catchNotification(notification);
        }));
    if (CMSConfig::settings().isEnablePlayInBackground)
        setupAudioSession();
    if (m_channelItem)
        ShellOperations::shared().trackScreen("audio-player", m_channelItem->channelName);
}

void AudioPlayerViewController::viewWillAppear(bool animated)
{
    kit::ViewController::viewWillAppear(animated);
    displayRadioData();
    if (m_channelItem)
        KIT_LOG_INFO() << m_channelItem->channelUrl;
    audioControlPlayerView->addAudioObservers();
    ShellOperations::shared().interstitialGate();
    ShellOperations::shared().tabbarVisible(false);
}

void AudioPlayerViewController::viewDidDisappear(bool animated)
{
    kit::ViewController::viewDidDisappear(animated);
    ShellOperations::shared().tabbarVisible(CMSConfig::settings().isEnableShowTabbar);
}

bool AudioPlayerViewController::setupAudioSession() { return AudioNowPlaying::setupAudioSession(*this); }

void AudioPlayerViewController::displayRadioData()
{
    if (m_mediaItem)
        m_channelItem = radioItemFromMedia(*m_mediaItem);
    if (!m_channelItem)
        return;
    auto& shell = AudioShell::shared();
    if (auto current = shell.currentChannel()) {
        KIT_LOG_INFO() << "radioItem.channelUrl = " << m_channelItem->channelUrl
                       << " kAppDelegate.currentRadioChannel =" << current->channelUrl;
        if (current->channelUrl == m_channelItem->channelUrl) {
            KIT_LOG_INFO() << "displayRadioData same url";
            if (shell.radioPlaying()) {
                KIT_LOG_INFO() << "displayRadioData same url resume";
                fullPlayerSetRadioPlaying(true);
                AudioPlayer::shared().play();
            }
            return;
        }
    }
    RadioItem item = *m_channelItem;
    setupChannel(item);
    shell.setCurrentChannel(item);
    updateNowPlayingInfo();
}

void AudioPlayerViewController::setupChannel(const RadioItem& channel)
{
    // The hand-overs may call this before the screen was ever shown.
    loadViewIfNeeded();
    chanelInfoView->configure(channel);
    audioControlPlayerView->channelItem = channel;
    playChannel(channel);
    updateLikeButton();
    KIT_LOG_INFO() << "radioItem.channelImageUrl = " << channel.channelImageUrl;
    m_imageRequest = {};
    bool shown = false;
    if (channel.channelImageUrl.empty()) {
        if (m_mediaItem) {
            if (auto image = sharedMediaHelper().loadImage(m_mediaItem->mediaId)) {
                m_shownImage = m_mediaItem->mediaId + ".png";
                displayChannelImage(image);
                shown = true;
            }
        }
    } else {
        // "soundwave" stands until the picture arrives; a failure leaves it.
        m_imageRequest = kit::ImageLoader::shared().load(channel.channelImageUrl,
            kit::weakBind(*this, [url = channel.channelImageUrl](AudioPlayerViewController& self, kit::ImagePtr image) {
                if (!image)
                    return;
                self.m_shownImage = url;
                self.displayChannelImage(image);
            }));
    }
    if (!shown) {
        m_shownImage = "soundwave";
        displayChannelImage(kit::namedImage("soundwave"));
    }
}

void AudioPlayerViewController::startLoading()
{
    if (auto& spinner = audioControlPlayerView->loadingIndicator) {
        spinner->setHidden(false);
        spinner->startAnimating();
    }
}

void AudioPlayerViewController::playChannel(const RadioItem& channel)
{
    auto file = IdMarks::text(channel.channelID);
    auto current = AudioShell::shared().currentChannel();
    bool sameChannel = current && current->channelID == channel.channelID;
    auto& audio = AudioPlayer::shared();
    auto& controls = *audioControlPlayerView;
    if (file) {
        if (m_mediaItem)
            controls.showRatingButton(true);
        else
            controls.setDownloaded(true);
        if (sameChannel) {
            audio.play();
            controls.refreshDuration();
        } else {
            startLoading();
            audio.playLocalOrRemote(*file, channel.channelUrl);
        }
    } else if (m_mediaItem) {
        controls.showRatingButton(true);
        if (sameChannel) {
            audio.play();
            controls.refreshDuration();
        } else {
            startLoading();
            audio.playLocalOrRemote(m_mediaItem->fileName, channel.channelUrl);
        }
        // The next time this file plays as a downloaded one.
        IdMarks::setText(m_mediaItem->mediaId, m_mediaItem->fileName);
    } else {
        controls.setDownloaded(false);
        if (sameChannel) {
            audio.play();
            controls.refreshDuration();
        } else {
            startLoading();
            controls.resetProgress();
            audio.loadAudio(channel.channelUrl);
        }
    }
}

void AudioPlayerViewController::updateLikeButton()
{
    auto& like = audioControlPlayerView->btnLike;
    if (!like || !m_channelItem)
        return;
    bool liked = kit::UserDefaults::standard().stringForKey(favouriteKeyPrefix + m_channelItem->channelID).has_value();
    like->setImage(kit::namedImage(liked ? "liked" : "like"));
    like->setTag(liked ? 2 : 1);
}

void AudioPlayerViewController::displayChannelImage(const kit::ImagePtr& image)
{
    if (!imvChannel)
        return;
    imvChannel->layer().cornerRadius = 5;
    imvChannel->layer().masksToBounds = true;
    imvChannel->setClipsToBounds(true);
    imvChannel->layer().opaque = true;
    imvChannel->setImage(image);
    setBlurredBackground(image);
}

void AudioPlayerViewController::setBlurredBackground(const kit::ImagePtr& image)
{
    auto& root = *view();
    backgroundView->setTag(backgroundTag);
    for (const auto& subview : std::vector<std::shared_ptr<kit::View>>(root.subviews())) {
        if (subview->tag() == blurTag) {
            subview->removeFromSuperview();
            backgroundView->removeFromSuperview();
            KIT_LOG_INFO() << "clear OK";
            break;
        }
    }
    backgroundView->setFrame(root.bounds());
    backgroundView->setImage(image);
    auto blur = std::make_shared<kit::VisualEffectView>(kit::VisualEffectView::BlurStyle::Dark);
    blur->setFrame(root.bounds());
    blur->setTag(blurTag);
    blur->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleHeight);
    root.addSubview(blur);
    root.sendSubviewToBack(blur.get());
    root.addSubview(backgroundView);
    root.sendSubviewToBack(backgroundView.get());
}

void AudioPlayerViewController::updateNowPlayingInfo()
{
    auto channel = AudioShell::shared().currentChannel();
    if (!channel)
        return;
    m_artworkRequest = AudioNowPlaying::loadArtwork(*channel,
        [item = *channel](kit::ImagePtr image) { AudioNowPlaying::publish(item, image); });
}

void AudioPlayerViewController::updatePlayButton()
{
    if (audioControlPlayerView)
        audioControlPlayerView->updatePlayButton();
}

void AudioPlayerViewController::reloadChannelInfo()
{
    if (!m_channelItem || !isViewLoaded())
        return;
    chanelInfoView->configure(*m_channelItem);
    m_reloadImageRequest = kit::ImageLoader::shared().load(m_channelItem->channelImageUrl,
        kit::weakBind(*this, [](AudioPlayerViewController& self, kit::ImagePtr image) {
            if (image && self.audioCarouselView)
                self.audioCarouselView->displayChannelImage(image);
        }));
}

void AudioPlayerViewController::reloadStream()
{
    if (!m_channelItem)
        return;
    startLoading();
    audioControlPlayerView->resetProgress();
    AudioPlayer::shared().loadAudio(m_channelItem->channelUrl);
}

void AudioPlayerViewController::didReloadPlayer()
{
    if (!m_channelItem)
        return;
    if (auto file = IdMarks::text(m_channelItem->channelID)) {
        startLoading();
        AudioPlayer::shared().playLocalOrRemote(*file, m_channelItem->channelUrl);
        return;
    }
    reloadStream();
}

void AudioPlayerViewController::didSelectedOnDismiss()
{
    KIT_LOG_INFO() << "didSelectedOnDismiss";
    if (!m_channelItem)
        return;
    removeHideMiniPlayerKey();
    auto& shell = AudioShell::shared();
    shell.dismissAudioPlayer(*m_channelItem);
    audioControlPlayerView->removeAudioObservers();
    auto mini = shell.miniBarView();
    if (!mini)
        return;
    if (m_mediaItem)
        mini->setMediaItems(*m_mediaItem, m_mediaItems.value_or(std::vector<MediaItem> {}), m_currentIndex);
    else
        mini->setChannelItems(*m_channelItem, m_radioItems, m_currentIndex);
    mini->updateDurationDisplay();
    mini->addAudioObservers();
}

void AudioPlayerViewController::didSelectedOnTimerHide() { KIT_LOG_INFO() << "timer HIDE"; }

void AudioPlayerViewController::btnClose_Clicked()
{
    AudioPlayer::shared().pause();
    removeHideMiniPlayerKey();
    audioControlPlayerView->removeAudioObservers();
    m_channelItem.reset();
    m_mediaItem.reset();
    m_mediaItems.reset();
    m_radioItems.clear();
    AudioShell::shared().setCurrentChannel(std::nullopt);
    if (CMSConfig::settings().isEnablePlayInBackground)
        kit::NowPlayingInfoCenter::defaultCenter().setNowPlayingInfo(std::nullopt);
    dismiss(true);
}

void AudioPlayerViewController::panGestureRecognizerHandler(kit::GestureRecognizer::State state, kit::Point location)
{
    auto root = view();
    using State = kit::GestureRecognizer::State;
    if (state == State::Began) {
        initialTouchPoint = location;
        return;
    }
    double dy = location.y - initialTouchPoint.y;
    kit::Size size = root->frame().size;
    if (state == State::Changed) {
        if (dy > 0)
            root->setFrame({0, dy, size.width, size.height});
    } else if (state == State::Ended || state == State::Cancelled) {
        if (dy > dismissDistance) {
            didSelectedOnDismiss();
            KIT_LOG_INFO() << "timer HIDE";
            dismiss(true);
        } else {
            kit::View::animate(0.3, [root, size] { root->setFrame({0, 0, size.width, size.height}); });
        }
    }
}

void AudioPlayerViewController::catchNotification(const kit::Notification& notification)
{
    KIT_LOG_INFO() << "using catchNotification";
    const auto& info = notification.userInfo;
    if (!info.is_object() || !info.contains("status") || !info["status"].is_string())
        return;
    if (info["status"].get<std::string>() == "ready")
        KIT_LOG_INFO() << "received notification";
    else
        KIT_LOG_INFO() << "fail to play";
}

void AudioPlayerViewController::didSelectedOnLike()
{
    if (!m_channelItem)
        return;
    auto& shell = AudioShell::shared();
    if (shell.addFavourite(*m_channelItem)) {
        auto& defaults = kit::UserDefaults::standard();
        defaults.setString(favouriteKeyPrefix + m_channelItem->channelID, "1");
        defaults.synchronize();
    }
}

void AudioPlayerViewController::didSelectedOnUnlike()
{
    if (!m_channelItem) {
        KIT_LOG_INFO() << "fail";
        return;
    }
    auto& shell = AudioShell::shared();
    bool removed = shell.removeFavourite(m_channelItem->channelID);
    didRemoveFavourite(removed, *m_channelItem);
}

void AudioPlayerViewController::didRemoveFavourite(bool success, const RadioItem& item)
{
    if (!success)
        return;
    KIT_LOG_INFO() << "deleted";
    auto& defaults = kit::UserDefaults::standard();
    defaults.removeObject(favouriteKeyPrefix + item.channelID);
    defaults.synchronize();
    kit::NotificationCenter::defaultCenter().post(updateNotiKey, nullptr, nullptr, this);
}

// The full player's list: playing an index, next and previous with
// wrap-around, what the end of an item does, and remote controls.
namespace {

// The next index, the last wrapping to the first.
int fullPlayerNextIndex(int index, size_t count) { return index >= static_cast<int>(count) - 1 ? 0 : index + 1; }

// The previous index, the first wrapping to the last.
int fullPlayerPreviousIndex(int index, size_t count) { return index > 0 ? index - 1 : static_cast<int>(count) - 1; }

} // namespace

void AudioPlayerViewController::playItemAtIndex(int index)
{
    if (m_mediaItems) {
        if (index < 0 || index >= static_cast<int>(m_mediaItems->size()))
            return;
        m_mediaItem = (*m_mediaItems)[static_cast<size_t>(index)];
    } else {
        if (m_radioItems.empty())
            return;
        if (index < 0 || index >= static_cast<int>(m_radioItems.size())) {
            KIT_LOG_INFO() << "out of index 111";
            return;
        }
        m_channelItem = m_radioItems[static_cast<size_t>(index)];
    }
    AudioPlayer::shared().pause();
    displayRadioData();
    if (audioControlPlayerView)
        audioControlPlayerView->setPlaying(AudioPlayerUtils::shared().isPlaying());
}

void AudioPlayerViewController::playNext()
{
    if (m_radioItems.size() >= 2) {
        m_currentIndex = fullPlayerNextIndex(m_currentIndex, m_radioItems.size());
    } else {
        if (!m_mediaItems)
            return;
        m_currentIndex = m_mediaItems->size() < 2 ? 0 : fullPlayerNextIndex(m_currentIndex, m_mediaItems->size());
    }
    playItemAtIndex(m_currentIndex);
}

void AudioPlayerViewController::playPrevious()
{
    if (m_radioItems.size() >= 2) {
        m_currentIndex = fullPlayerPreviousIndex(m_currentIndex, m_radioItems.size());
    } else {
        if (!m_mediaItems || m_mediaItems->size() < 2)
            return;
        m_currentIndex = fullPlayerPreviousIndex(m_currentIndex, m_mediaItems->size());
    }
    playItemAtIndex(m_currentIndex);
}

void AudioPlayerViewController::didFinishedPlayAudio()
{
    auto mode = kit::UserDefaults::standard().stringForKey(AudioControlPlayerView::repeatTypeKey);
    if (mode)
        KIT_LOG_INFO() << "playbackType = " << *mode;
    if (mode == "1") {
        auto& audio = AudioPlayer::shared();
        audio.seek(0);
        audio.play();
        if (audioControlPlayerView)
            audioControlPlayerView->updatePlayButton();
    } else if (mode == "2") {
        playNext();
    }
    KIT_LOG_INFO() << "didFinishedPlayAudio";
}

void AudioPlayerViewController::remoteControlReceived(const kit::RemoteControlEvent& event)
{
    switch (event.subtype) {
    case kit::RemoteControlEvent::Play:
        AudioPlayer::shared().play();
        KIT_LOG_INFO() << "btnPlay_Clicked";
        break;
    case kit::RemoteControlEvent::Pause:
        AudioPlayer::shared().pause();
        break;
    case kit::RemoteControlEvent::NextTrack:
        playNext();
        break;
    case kit::RemoteControlEvent::PreviousTrack:
        playPrevious();
        break;
    default:
        KIT_LOG_INFO() << "default action";
        break;
    }
}

void AudioPlayerViewController::setChannelItems(const RadioItem& channel, const std::vector<RadioItem>& list, int index)
{
    m_channelItem = channel;
    m_radioItems = list;
    m_currentIndex = index;
    m_mediaItem.reset();
    m_mediaItems.reset();
}

void AudioPlayerViewController::setMediaItems(const MediaItem& item, const std::vector<MediaItem>& list, int index)
{
    m_mediaItem = item;
    m_mediaItems = list;
    m_currentIndex = index;
    m_channelItem.reset();
    m_radioItems.clear();
}

AudioPlayerFileActions& AudioPlayerViewController::fileActions()
{
    if (!m_fileActions)
        m_fileActions = std::make_shared<AudioPlayerFileActions>(*this);
    return *m_fileActions;
}

bool AudioPlayerViewController::isShouldShowShare() const
{
    return m_fileActions && m_fileActions->isShouldShowShare();
}

void AudioPlayerViewController::didSelectedOnDownload() { fileActions().didSelectedOnDownload(); }

// The screen shares its own item, not the one the controls name.
void AudioPlayerViewController::didSelectedOnShare(const RadioItem&) { fileActions().didSelectedOnShare(); }
