/*
 * Runs the full-screen player: it shows the queue's current item, plays it through AudioPlayer and
 * answers buttons, pans and remote controls. displayRadioData() is the centre. It compares the
 * queue's item with the now-playing one in AudioPlaybackModel, and a different item goes through
 * setupChannel() and playChannel(). Stepping moves the queue's index and comes back to
 * displayRadioData(). The outlets exist after loadView(), while the queue can be filled earlier.
 * The screen is left by didSelectedOnDismiss(), which passes the queue to the mini bar, or by
 * btnClose_Clicked(), which empties it.
 */
#include "Audio/AudioPlaybackModel.h"
#include "Audio/AudioPlayerViewController.h"

#include "Audio/AudioCarouselView.h"
#include "Audio/AudioMiniPlayerView.h"
#include "Audio/AudioNowPlaying.h"
#include "Audio/AudioPlayer.h"
#include "Audio/AudioRemoteControl.h"
#include "Audio/AudioPlayerFileActions.h"
#include "Audio/AudioPlayerSceneView.h"
#include "Audio/AudioPlayerUtils.h"
#include "Audio/AudioShell.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/IdMarks.h"
#include "Core/ShellOperations.h"
#include "Views/NibParts.h"
#include "kit/base/Log.h"
#include "kit/base/UserDefaults.h"
#include "kit/base/WeakBind.h"
#include "kit/image/NamedImage.h"
#include "kit/net/ImageLoader.h"
#include "kit/playback/NowPlayingInfoCenter.h"
#include "kit/ui/Nib.h"
#include "kit/ui/PanGestureRecognizer.h"

namespace {

// Shared by the two ways out, dismissing and closing, so neither leaves the key behind.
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
    // Falls back to building the screen directly when the registered builder gives no controller
    // of this type, so callers get a screen either way.
    return std::make_shared<AudioPlayerViewController>();
}

void AudioPlayerViewController::loadView()
{
    auto scene = std::make_shared<AudioPlayerSceneView>();
    setView(scene);
    m_backgroundView = scene->backgroundView();
    m_chanelInfoView = scene->infoView();
    m_audioCarouselView = scene->carousel();
    m_imvChannel = scene->picture();
    picture().setViews(m_imvChannel, scene, m_backgroundView);
    m_audioControlPlayerView = scene->controls();
    m_btnClose = scene->closeButton();
    m_timerView = scene->timerView();
    // Bound weakly because the screen owns the button: a strong reference in the action would make
    // the two keep each other alive.
    m_btnClose->addAction(kit::ControlEvent::TouchUpInside,
        kit::weakBind(*this, [](AudioPlayerViewController& self, kit::Control&) { self.btnClose_Clicked(); }));
    auto pan = std::make_shared<kit::PanGestureRecognizer>();
    // A null view asks for window coordinates, the same space in which initialTouchPoint() is
    // reported.
    pan->addTarget(kit::weakBind(*this, [](AudioPlayerViewController& self, kit::GestureRecognizer& recognizer) {
        self.panGestureRecognizerHandler(recognizer.state(), recognizer.location(nullptr));
    }));
    scene->addGestureRecognizer(pan);
}

void AudioPlayerViewController::viewDidLoad()
{
    // Sets up and records the item on first load. The call in viewWillAppear() then finds the same
    // URL and does not load it a second time.
    displayRadioData();
    // The delegates are handed over as shared pointers to this screen, so it has to be owned by a
    // shared_ptr, as instantiateFromNib() makes it.
    auto self = sharedAs<AudioPlayerViewController>();
    m_chanelInfoView->delegate = std::static_pointer_cast<radioInfoViewDelegate>(self);
    m_audioControlPlayerView->setDelegate(std::static_pointer_cast<AudioControlPlayerViewDelegate>(self));
    m_timerView->setDelegate(std::static_pointer_cast<timerViewDelegate>(self));
    // The default is written when nothing is stored, so a mode the user chose earlier is kept.
    // didFinishedPlayAudio() reads the same key.
    if (!kit::UserDefaults::standard().stringForKey(AudioControlPlayerView::repeatTypeKey))
        m_audioControlPlayerView->setDefaultRepeatMode();
    // This name has to stay equal to AudioPlayerUtils::changeStatusNotification. The two constants
    // are declared separately, and a change to one alone would end the delivery here.
    m_statusObserver = kit::NotificationCenter::defaultCenter().addObserver(notiChangeStatus,
        kit::weakBind(*this, [](AudioPlayerViewController& screen, const kit::Notification& notification) {
            screen.catchNotification(notification);
        }));
    if (CMSConfig::settings().isEnablePlayInBackground)
        setupAudioSession();
    if (m_queue.channelItem())
        ShellOperations::shared().trackScreen("audio-player", m_queue.channelItem()->channelName);
}

void AudioPlayerViewController::viewWillAppear(bool animated)
{
    kit::ViewController::viewWillAppear(animated);
    displayRadioData();
    if (m_queue.channelItem())
        KIT_LOG_INFO() << m_queue.channelItem()->channelUrl;
    // Added on appearing. The matching removal is in didSelectedOnDismiss() and
    // btnClose_Clicked(), not in viewDidDisappear().
    m_audioControlPlayerView->addAudioObservers();
    ShellOperations::shared().interstitialGate();
    ShellOperations::shared().tabbarVisible(false);
}

void AudioPlayerViewController::viewDidDisappear(bool animated)
{
    kit::ViewController::viewDidDisappear(animated);
    // viewWillAppear() hid the tab bar. It comes back here if the settings allow one at all.
    ShellOperations::shared().tabbarVisible(CMSConfig::settings().isEnableShowTabbar);
}

bool AudioPlayerViewController::setupAudioSession() { return AudioNowPlaying::setupAudioSession(*this); }

void AudioPlayerViewController::displayRadioData()
{
    // A media hand-over drops the channel, so the media item has to be turned into one before
    // channelItem() is read below.
    m_queue.showMediaItemAsChannel();
    const auto& channel = m_queue.channelItem();
    if (!channel)
        return;
    auto& model = AudioPlaybackModel::shared();
    if (const auto& current = model.nowPlaying()) {
        KIT_LOG_INFO() << "radioItem.channelUrl = " << channel->channelUrl
                       << " now playing =" << current->channelUrl;
        // Items count as the same by URL alone. The one already loaded is not set up again, so
        // reopening the screen does not restart it, and a paused item stays paused because play()
        // is called just for a playing one.
        if (current->channelUrl == channel->channelUrl) {
            KIT_LOG_INFO() << "displayRadioData same url";
            if (model.isPlaying()) {
                KIT_LOG_INFO() << "displayRadioData same url resume";
                AudioPlayer::shared().play();
            }
            return;
        }
    }
    // A copy, because channel refers into the queue. setupChannel() may load the view, and
    // viewDidLoad() enters this method again and runs showMediaItemAsChannel() on that same queue.
    RadioItem item = *channel;
    // Has to come before setNowPlaying(). playChannel() asks the model whether this item is
    // already playing. If it were recorded first, the answer would be yes and the new URL would
    // not be loaded.
    setupChannel(item);
    model.setNowPlaying(item, AudioPlaybackModel::Player::FullPlayer);
    updateNowPlayingInfo();
}

void AudioPlayerViewController::setupChannel(const RadioItem& channel)
{
    // The hand-overs may call this before the screen was ever shown.
    loadViewIfNeeded();
    m_chanelInfoView->configure(channel);
    m_audioControlPlayerView->setChannelItem(channel);
    playChannel(channel);
    updateLikeButton();
    picture().showPicture(channel, m_queue.mediaItem());
}

// Picks the source in three steps: a file name stored under the channel's id, then the media
// item's file name, then the plain stream. With "song.mp3" stored for id "7", playLocalOrRemote()
// gets "song.mp3" and the URL. With no stored name and no media item, loadAudio() gets the URL
// alone. In each case the item already playing is just resumed and its duration refreshed.
void AudioPlayerViewController::playChannel(const RadioItem& channel)
{
    auto file = IdMarks::text(channel.channelID);
    const bool sameChannel = AudioPlaybackModel::shared().isNowPlaying(channel);
    auto& audio = AudioPlayer::shared();
    auto& controls = *m_audioControlPlayerView;
    if (file) {
        // A media item gets the rating button where a radio item with a stored file gets the
        // downloaded state.
        if (m_queue.mediaItem())
            controls.showRatingButton(true);
        else
            controls.setDownloaded(true);
        if (sameChannel) {
            audio.play();
            controls.refreshDuration();
        } else {
            controls.startLoading();
            audio.playLocalOrRemote(*file, channel.channelUrl);
        }
    } else if (m_queue.mediaItem()) {
        controls.showRatingButton(true);
        if (sameChannel) {
            audio.play();
            controls.refreshDuration();
        } else {
            controls.startLoading();
            audio.playLocalOrRemote(m_queue.mediaItem()->fileName, channel.channelUrl);
        }
        // The next time this file plays as a downloaded one.
        IdMarks::setText(m_queue.mediaItem()->mediaId, m_queue.mediaItem()->fileName);
    } else {
        controls.setDownloaded(false);
        if (sameChannel) {
            audio.play();
            controls.refreshDuration();
        } else {
            controls.startLoading();
            controls.resetProgress();
            audio.loadAudio(channel.channelUrl);
        }
    }
}

void AudioPlayerViewController::updateLikeButton()
{
    auto& like = m_audioControlPlayerView->btnLike;
    if (!like || !m_queue.channelItem())
        return;
    // The presence of the key means liked, not its value: didSelectedOnLike() writes it and
    // didRemoveFavourite() removes it.
    bool liked = kit::UserDefaults::standard().stringForKey(favouriteKeyPrefix + m_queue.channelItem()->channelID).has_value();
    like->setImage(kit::namedImage(liked ? "liked" : "like"));
    like->setTag(liked ? 2 : 1);
}

void AudioPlayerViewController::updateNowPlayingInfo()
{
    auto channel = AudioPlaybackModel::shared().nowPlaying();
    if (!channel)
        return;
    // The callback holds its own copy of the item, so late artwork is published with the item it
    // was loaded for, even if another has started since. It does not touch the screen.
    m_artworkRequest = AudioNowPlaying::loadArtwork(*channel,
        [item = *channel](kit::ImagePtr image) { AudioNowPlaying::publish(item, image); });
}

void AudioPlayerViewController::updatePlayButton()
{
    // The controls are null until loadView() has run, and this may be called before that.
    if (m_audioControlPlayerView)
        m_audioControlPlayerView->updatePlayButton();
}

void AudioPlayerViewController::reloadChannelInfo()
{
    // The view test guards the info header used below, which is made with the view. Without it
    // this call would reach a null outlet.
    if (!m_queue.channelItem() || !isViewLoaded())
        return;
    m_chanelInfoView->configure(*m_queue.channelItem());
    m_reloadImageRequest = kit::ImageLoader::shared().load(m_queue.channelItem()->channelImageUrl,
        kit::weakBind(*this, [](AudioPlayerViewController& self, kit::ImagePtr image) {
            if (image && self.m_audioCarouselView)
                self.m_audioCarouselView->displayChannelImage(image);
        }));
}

// Goes straight to the URL without looking for a stored file. didReloadPlayer() makes that check
// first and falls back to this.
void AudioPlayerViewController::reloadStream()
{
    if (!m_queue.channelItem())
        return;
    m_audioControlPlayerView->startLoading();
    m_audioControlPlayerView->resetProgress();
    AudioPlayer::shared().loadAudio(m_queue.channelItem()->channelUrl);
}

void AudioPlayerViewController::didReloadPlayer()
{
    if (!m_queue.channelItem())
        return;
    if (auto file = IdMarks::text(m_queue.channelItem()->channelID)) {
        m_audioControlPlayerView->startLoading();
        AudioPlayer::shared().playLocalOrRemote(*file, m_queue.channelItem()->channelUrl);
        return;
    }
    reloadStream();
}

// Leaves the audio running and the queue filled, and moves the display to the mini bar. Without a
// channel there is nothing to hand over, so it returns before touching the shell.
void AudioPlayerViewController::didSelectedOnDismiss()
{
    KIT_LOG_INFO() << "didSelectedOnDismiss";
    if (!m_queue.channelItem())
        return;
    removeHideMiniPlayerKey();
    auto& shell = AudioShell::shared();
    shell.dismissAudioPlayer(*m_queue.channelItem());
    // The full controls stop observing before the mini bar starts below, so the two do not follow
    // the same audio together.
    m_audioControlPlayerView->removeAudioObservers();
    auto mini = shell.miniBarView();
    if (!mini)
        return;
    // Media is tested first because a media item also fills channelItem() through
    // showMediaItemAsChannel(). Testing the channel first would hand a media list over as a radio
    // list.
    if (const auto& media = m_queue.mediaItem())
        mini->setMediaItems(*media, m_queue.mediaItems().value_or(std::vector<MediaItem> {}), m_queue.currentIndex());
    else
        mini->setChannelItems(*m_queue.channelItem(), m_queue.radioItems(), m_queue.currentIndex());
    mini->updateDurationDisplay();
    mini->addAudioObservers();
}

void AudioPlayerViewController::didSelectedOnTimerHide() { KIT_LOG_INFO() << "timer HIDE"; }

// Unlike dismissing, this ends playback. With the now-playing item cleared, opening the same URL
// again goes through the whole setup in displayRadioData() instead of its same-URL shortcut.
void AudioPlayerViewController::btnClose_Clicked()
{
    AudioPlayer::shared().pause();
    removeHideMiniPlayerKey();
    m_audioControlPlayerView->removeAudioObservers();
    m_queue.clear();
    AudioPlaybackModel::shared().clearNowPlaying();
    // The same setting guards setupAudioSession() in viewDidLoad().
    if (CMSConfig::settings().isEnablePlayInBackground)
        kit::NowPlayingInfoCenter::defaultCenter().setNowPlayingInfo(std::nullopt);
    dismiss(true);
}

void AudioPlayerViewController::panGestureRecognizerHandler(kit::GestureRecognizer::State state, kit::Point location)
{
    // A false result means the pan has not become a dismissal, so the screen stays.
    if (!m_pan.handle(view(), state, location))
        return;
    // The hand-over to the mini bar comes before dismiss(), while the screen still has its view
    // and queue in place.
    didSelectedOnDismiss();
    KIT_LOG_INFO() << "timer HIDE";
    dismiss(true);
}

void AudioPlayerViewController::catchNotification(const kit::Notification& notification)
{
    KIT_LOG_INFO() << "using catchNotification";
    const auto& info = notification.userInfo;
    // The shape is checked before the value is read, so a payload that is not an object, or whose
    // status is missing or not a string, is ignored.
    if (!info.is_object() || !info.contains("status") || !info["status"].is_string())
        return;
    if (info["status"].get<std::string>() == "ready")
        KIT_LOG_INFO() << "received notification";
    else
        KIT_LOG_INFO() << "fail to play";
}

void AudioPlayerViewController::didSelectedOnLike()
{
    if (!m_queue.channelItem())
        return;
    auto& shell = AudioShell::shared();
    // The local mark is written after the shell reports success, so a failed or unavailable
    // favourites service leaves the item unmarked.
    if (shell.addFavourite(*m_queue.channelItem())) {
        auto& defaults = kit::UserDefaults::standard();
        defaults.setString(favouriteKeyPrefix + m_queue.channelItem()->channelID, "1");
        defaults.synchronize();
    }
}

void AudioPlayerViewController::didSelectedOnUnlike()
{
    if (!m_queue.channelItem()) {
        KIT_LOG_INFO() << "fail";
        return;
    }
    auto& shell = AudioShell::shared();
    bool removed = shell.removeFavourite(m_queue.channelItem()->channelID);
    // The result is passed on rather than tested here. On false the local mark stays as it was.
    didRemoveFavourite(removed, *m_queue.channelItem());
}

void AudioPlayerViewController::didRemoveFavourite(bool success, const RadioItem& item)
{
    if (!success)
        return;
    KIT_LOG_INFO() << "deleted";
    auto& defaults = kit::UserDefaults::standard();
    defaults.removeObject(favouriteKeyPrefix + item.channelID);
    defaults.synchronize();
    // Posted after the mark is gone, so a listener that reads the defaults sees the item as no
    // longer liked.
    kit::NotificationCenter::defaultCenter().post(updateNotiKey, nullptr, nullptr, this);
}

void AudioPlayerViewController::playItemAtIndex(int index)
{
    // A refused index returns before pause(), so the current audio goes on undisturbed.
    if (!m_queue.selectItemAtIndex(index))
        return;
    AudioPlayer::shared().pause();
    displayRadioData();
    if (m_audioControlPlayerView)
        m_audioControlPlayerView->setPlaying(AudioPlayerUtils::shared().isPlaying());
}

void AudioPlayerViewController::playNext()
{
    // The step has already moved currentIndex(), so the new index is read afterwards. When no step
    // is possible, nothing changes.
    if (m_queue.stepNext())
        playItemAtIndex(m_queue.currentIndex());
}

void AudioPlayerViewController::playPrevious()
{
    if (m_queue.stepPrevious())
        playItemAtIndex(m_queue.currentIndex());
}

void AudioPlayerViewController::didFinishedPlayAudio()
{
    auto mode = kit::UserDefaults::standard().stringForKey(AudioControlPlayerView::repeatTypeKey);
    if (mode)
        KIT_LOG_INFO() << "playbackType = " << *mode;
    // An empty optional equals neither text, so with no stored mode playback just ends. "1"
    // rewinds and plays the same item again, and "2" moves to the next one. For example, "2" on an
    // item with a successor runs playNext(), which selects it and loads its URL.
    if (mode == "1") {
        auto& audio = AudioPlayer::shared();
        audio.seek(0);
        audio.play();
        if (m_audioControlPlayerView)
            m_audioControlPlayerView->updatePlayButton();
    } else if (mode == "2") {
        playNext();
    }
    KIT_LOG_INFO() << "didFinishedPlayAudio";
}

void AudioPlayerViewController::remoteControlReceived(const kit::RemoteControlEvent& event)
{
    // The lambdas may hold a plain this because the handler calls them before it returns and does
    // not store them.
    handleAudioOnlyRemoteControl(event, [this] { playNext(); }, [this] { playPrevious(); });
}

void AudioPlayerViewController::setChannelItems(const RadioItem& channel, const std::vector<RadioItem>& list, int index)
{
    // Just fills the queue. Nothing is shown or played until displayRadioData() runs.
    m_queue.setChannelItems(channel, list, index);
}

void AudioPlayerViewController::setMediaItems(const MediaItem& item, const std::vector<MediaItem>& list, int index)
{
    m_queue.setMediaItems(item, list, index);
}

AudioPlayerPicture& AudioPlayerViewController::picture()
{
    // Made on first use, so loadView() and a caller that comes earlier share one object.
    if (!m_picture)
        m_picture = std::make_shared<AudioPlayerPicture>();
    return *m_picture;
}

AudioPlayerFileActions& AudioPlayerViewController::fileActions()
{
    // The actions get this screen as their delegate and read the item back through it, so they
    // need no copy of the queue.
    if (!m_fileActions)
        m_fileActions = std::make_shared<AudioPlayerFileActions>(*this);
    return *m_fileActions;
}

bool AudioPlayerViewController::isShouldShowShare() const
{
    // Being const, this reads the member instead of calling fileActions(). If no file action was
    // ever asked for, no share can be waiting and the answer is false.
    return m_fileActions && m_fileActions->isShouldShowShare();
}

void AudioPlayerViewController::didSelectedOnDownload() { fileActions().didSelectedOnDownload(); }

// The screen shares its own item, not the one the controls name.
void AudioPlayerViewController::didSelectedOnShare(const RadioItem&) { fileActions().didSelectedOnShare(); }
