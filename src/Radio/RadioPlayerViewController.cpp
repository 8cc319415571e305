/*
 * Shows one radio channel full screen and drives its playback, likes and history. On each
 * appearance setupChannel fills the views from channelItem, then playChannel compares that channel
 * with the one in AudioPlaybackModel to decide whether to start, resume or switch the stream. The
 * stream belongs to AudioPlayerUtils and the current channel to the model, both shared with other
 * screens, so this screen listens to them and updates its play button and lock screen data
 * accordingly. Next and previous move currentIndex through radioItems and go through
 * playChannelAtIndex.
 */
#include "Radio/RadioPlayerViewController.h"

#include "Audio/AudioNowPlaying.h"
#include "Audio/AudioPlaybackModel.h"
#include "Audio/AudioPlayer.h"
#include "Audio/AudioPlayerPicture.h"
#include "Audio/AudioPlayerUtils.h"
#include "Audio/AudioRemoteControl.h"
#include "Audio/AudioShell.h"
#include "Core/Constant.h"
#include "Core/ShellOperations.h"
#include "Core/Utils.h"
#include "Radio/RadioModel.h"
#include "kit/base/Log.h"
#include "kit/base/UserDefaults.h"
#include "kit/base/WeakBind.h"
#include "kit/image/NamedImage.h"
#include "kit/net/ImageLoader.h"
#include "kit/ui/PanGestureRecognizer.h"
#include "kit/ui/Storyboard.h"

namespace {

bool streamPlaying() { return AudioPlayerUtils::shared().isPlaying(); }

// Does nothing while no player exists, so callers need not check first.
void pauseStream()
{
    if (auto& player = AudioPlayerUtils::shared().player())
        player->pause();
}

} // namespace

void RadioPlayerViewController::registerScene()
{
    kit::Storyboard::registerClass<RadioPlayerViewController>(storyboardName, identifier);
}

// Builds the views by hand in stacking order, with the timer panel added last so that it can slide
// over the rest. The background view is only prepared here; it is handed to blurBehind once there
// is a picture.
void RadioPlayerViewController::loadView()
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
    chanelInfoView->setFrame({0, top, width, RadioInfoView::height});
    chanelInfoView->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);
    root->addSubview(chanelInfoView);

    audioPlayerView = std::make_shared<AudioPlayerView>();
    root->addSubview(audioPlayerView);

    // The picture, centred between the header and the panel.
    double areaTop = top + RadioInfoView::height;
    double areaHeight = std::max(0.0, audioPlayerView->frame().y() - areaTop);
    // Three quarters of the width, unless the height left over is smaller. With a width of 400 and
    // an area 200 high, the side is min(300, 180) = 180, and the picture starts at x 110, 10 below
    // the top of the area. The outer max keeps the side from going negative on a very short
    // screen.
    double side = std::max(0.0, std::min(width * 0.75, areaHeight - 20));
    imvChannel = std::make_shared<kit::ImageView>(
        kit::Rect {(width - side) / 2, areaTop + (areaHeight - side) / 2, side, side});
    imvChannel->setContentMode(kit::ContentMode::ScaleAspectFill);
    root->addSubview(imvChannel);

    timerView = std::make_shared<TimerView>();
    root->addSubview(timerView);

    auto pan = std::make_shared<kit::PanGestureRecognizer>();
    pan->addTarget(kit::weakBind(*this, [](RadioPlayerViewController& self, kit::GestureRecognizer& recognizer) {
        self.panGestureRecognizerHandler(recognizer.state(), recognizer.location(nullptr));
    }));
    root->addGestureRecognizer(pan);
}

// Moves the panel above whatever covers the bottom of the view and then refits the picture. The
// panel goes first because the picture's area ends at the panel's new top edge.
void RadioPlayerViewController::viewDidLayoutSubviews()
{
    kit::ViewController::viewDidLayoutSubviews();
    if (!audioPlayerView)
        return;
    const kit::Rect bounds = view()->bounds();
    const kit::Rect panel = AudioPlayerView::panelFrame();
    const double cover = ShellOperations::shared().bottomOverlayCover(*view());
    // Takes the higher of the panel's usual bottom and the edge of the cover. With maxY 800, a
    // view 800 high and a cover of 60, the bottom is 740, so a panel 300 high starts at 440.
    const double bottom = std::min(panel.maxY(), bounds.height() - cover);
    audioPlayerView->setFrame({panel.x(), bottom - panel.height(), bounds.width(), panel.height()});
    // The picture stays centred between the header and the panel.
    if (imvChannel) {
        const double areaTop = statusBarHeight() + RadioInfoView::height;
        const double areaHeight = std::max(0.0, audioPlayerView->frame().y() - areaTop);
        const double side = std::max(0.0, std::min(bounds.width() * 0.75, areaHeight - 20));
        imvChannel->setFrame({(bounds.width() - side) / 2, areaTop + (areaHeight - side) / 2, side, side});
    }
}

// Connects the views made by loadView to this screen. It uses shared_from_this, so the screen must
// already be owned by a shared pointer.
void RadioPlayerViewController::viewDidLoad()
{
    auto self = std::static_pointer_cast<RadioPlayerViewController>(shared_from_this());
    chanelInfoView->delegate = std::static_pointer_cast<radioInfoViewDelegate>(self);
    audioPlayerView->delegate = std::static_pointer_cast<audioPlayerViewDelegate>(self);
    timerView->setDelegate(std::static_pointer_cast<timerViewDelegate>(self));
    m_statusObserver = kit::NotificationCenter::defaultCenter().addObserver(AudioPlayerUtils::changeStatusNotification,
        kit::weakBind(*this, [](RadioPlayerViewController& screen, const kit::Notification& notification) {
            screen.catchNotification(notification);
        }));
    // Keeps the button right when playback changes elsewhere. The state is asked of the stream,
    // not of the model.
    m_modelObserver = AudioPlaybackModel::shared().observe(kit::weakBind(*this, [](RadioPlayerViewController& screen) {
        if (screen.audioPlayerView)
            screen.audioPlayerView->updatePlayButton(streamPlaying());
    }));
    // Tracked once per load and only if the channel was set before the view loaded.
    if (channelItem)
        ShellOperations::shared().trackScreen("radio-player", channelItem->channelName);
}

// Runs on each appearance, so coming back to the screen also renews the channel's history time.
// Without a channel it stops after the base call and setupChannel, which then does nothing.
void RadioPlayerViewController::viewWillAppear(bool animated)
{
    kit::ViewController::viewWillAppear(animated);
    setupChannel();
    if (!channelItem)
        return;
    KIT_LOG_INFO() << channelItem->channelUrl;
    playChannel();
    addHistory(*channelItem);
    ShellOperations::shared().interstitialGate();
}

// The notification follows only a successful save, so observers that reread the history find the
// new time there.
void RadioPlayerViewController::addHistory(const RadioItem& channel)
{
    if (RadioModel::addHistory(channel))
        kit::NotificationCenter::defaultCenter().post(updateHisNoti, nullptr, nullptr, this);
}

// Refreshes the header, the panel's copy of the channel, the like button and the picture. It does
// not touch playback, so it can be called before the stream is switched.
void RadioPlayerViewController::setupChannel()
{
    if (!channelItem)
        return;
    chanelInfoView->configure(*channelItem);
    audioPlayerView->channelItem = channelItem;
    updateLikeState();
    // Without an address no request is made: the bundled "sound" image serves as both picture and
    // background.
    if (channelItem->channelImageUrl.empty()) {
        if (auto image = kit::namedImage("sound"))
            showChannelImage(image);
        return;
    }
    // A picture that cannot be had leaves the one shown.
    m_imageRequest = kit::ImageLoader::shared().load(channelItem->channelImageUrl,
        kit::weakBind(*this, [](RadioPlayerViewController& self, kit::ImagePtr image) {
            if (image)
                self.showChannelImage(image);
        }));
}

// The single path for a new picture, so the round image and the blurred background stay the same.
void RadioPlayerViewController::showChannelImage(const kit::ImagePtr& image)
{
    AudioPlayerPicture::roundPicture(*imvChannel, image);
    setBlurredBackground(image);
}

void RadioPlayerViewController::setBlurredBackground(const kit::ImagePtr& image)
{
    AudioPlayerPicture::blurBehind(*view(), backgroundView, image);
}

// Three cases: nothing was playing, this channel is already current, or another one is. Channels
// are matched by address and not by ID, since the address is what the stream plays.
void RadioPlayerViewController::playChannel()
{
    if (!channelItem)
        return;
    auto& stream = AudioPlayerUtils::shared();
    auto& model = AudioPlaybackModel::shared();
    const auto current = model.nowPlaying();
    if (!current) {
        model.setNowPlaying(*channelItem, AudioPlaybackModel::Player::RadioPlayer);
        audioPlayerView->startAnimating();
        stream.play(channelItem->channelUrl);
    } else if (current->channelUrl == channelItem->channelUrl) {
        // Resuming keeps the running stream, so opening the player for the current channel does
        // not load it again.
        stream.resume();
        audioPlayerView->updatePlayButton(streamPlaying());
    } else {
        model.setNowPlaying(*channelItem, AudioPlaybackModel::Player::RadioPlayer);
        // The old channel is paused before reloadPlayer starts the new one.
        pauseStream();
        KIT_LOG_INFO() << "not nil & not match";
        reloadPlayer();
        audioPlayerView->updatePlayButton(streamPlaying());
        // Reads the channel from the model, so it must come after setNowPlaying above.
        updateNowPlayingInfo();
    }
}

// Starts the stream for channelItem and books a history entry for later. It leaves the playback
// model alone; both callers set that themselves.
void RadioPlayerViewController::reloadPlayer()
{
    if (!channelItem)
        return;
    audioPlayerView->startAnimating();
    AudioPlayerUtils::shared().play(channelItem->channelUrl);
    // The channel is read when the delay ends, not when it starts. If A is switched to B before
    // then, both pending calls record B, which merely renews its time.
    m_delays.add(Utils::delay(historyDelay, kit::weakBind(*this, [](RadioPlayerViewController& self) {
        // The channel shown by then.
        if (self.channelItem)
            self.addHistory(*self.channelItem);
    })));
}

// Asks the store instead of keeping a flag, so a like changed on another screen shows up at the
// next setup. The tag carries the state along with the image: 2 for liked, 1 for not.
void RadioPlayerViewController::updateLikeState()
{
    if (!channelItem || !audioPlayerView->btnLike)
        return;
    bool liked = RadioModel::isFavouriteChannel(channelItem->channelID);
    audioPlayerView->btnLike->setImage(kit::namedImage(liked ? "liked" : "like"));
    audioPlayerView->btnLike->setTag(liked ? 2 : 1);
}

// Wraps at the end: with three channels the index goes 0, 1, 2, 0. A single channel is left
// playing undisturbed, and an empty list is turned away by the range check in playChannelAtIndex.
void RadioPlayerViewController::playNext()
{
    int count = static_cast<int>(radioItems.size());
    if (count == 1)
        return;
    currentIndex = currentIndex >= count - 1 ? 0 : currentIndex + 1;
    playChannelAtIndex(currentIndex);
}

// Wraps at the start: with three channels index 0 goes to 2. With an empty list the index becomes
// -1, which playChannelAtIndex rejects.
void RadioPlayerViewController::playPrevious()
{
    int count = static_cast<int>(radioItems.size());
    if (count == 1)
        return;
    currentIndex = currentIndex >= 1 ? currentIndex - 1 : count - 1;
    playChannelAtIndex(currentIndex);
}

// Switches picture, stream and model to the channel at the index. It does not set currentIndex;
// playNext and playPrevious do that before calling.
void RadioPlayerViewController::playChannelAtIndex(int index)
{
    KIT_LOG_INFO() << currentIndex;
    if (index < 0 || index >= static_cast<int>(radioItems.size())) {
        KIT_LOG_INFO() << "out of index 111";
        return;
    }
    // From here on the other methods see the new channel, so this must come before setupChannel
    // and reloadPlayer, which both read channelItem.
    channelItem = radioItems[static_cast<size_t>(index)];
    setupChannel();
    pauseStream();
    audioPlayerView->channelItem = channelItem;
    reloadPlayer();
    AudioPlaybackModel::shared().setNowPlaying(*channelItem, AudioPlaybackModel::Player::RadioPlayer);
    audioPlayerView->updatePlayButton(streamPlaying());
}

// Handles the stream's status messages. One without a text under "status" is ignored, and a status
// other than "ready" is only logged, leaving the spinner as it is.
void RadioPlayerViewController::catchNotification(const kit::Notification& notification)
{
    KIT_LOG_INFO() << "using catchNotification";
    const auto& info = notification.userInfo;
    if (!info.is_object() || !info.contains("status") || !info["status"].is_string())
        return;
    if (info["status"].get<std::string>() == "ready") {
        audioPlayerView->actInd->stopAnimating();
        updateNowPlayingInfo();
        KIT_LOG_INFO() << "received notification";
    } else {
        KIT_LOG_INFO() << "fail to play";
    }
}

// Publishes the model's current channel, which need not be the one on this screen, once its
// picture has loaded.
void RadioPlayerViewController::updateNowPlayingInfo()
{
    auto channel = AudioPlaybackModel::shared().nowPlaying();
    if (!channel)
        return;
    // A picture that cannot be had leaves the lock screen as it was.
    m_artworkRequest = kit::ImageLoader::shared().load(channel->channelImageUrl,
        kit::weakBind(*this, [item = *channel](RadioPlayerViewController&, kit::ImagePtr image) {
            if (image)
                AudioNowPlaying::publish(item, image);
        }));
}

// addFavourite also returns true when the channel was already stored, so the notification goes out
// then too. It is posted after the save, so observers that reread the store see the channel.
void RadioPlayerViewController::didSelected_Like()
{
    if (!channelItem)
        return;
    if (RadioModel::addFavourite(*channelItem)) {
        KIT_LOG_INFO() << channelItem->channelName << " saved";
        kit::NotificationCenter::defaultCenter().post(updateNotiKey, nullptr, nullptr, this);
    } else {
        KIT_LOG_INFO() << "Error";
    }
}

// Nothing is posted when the store held no such row or refused the change, because the lists on
// show are then still right.
void RadioPlayerViewController::didSelected_Unlike()
{
    if (!channelItem) {
        KIT_LOG_INFO() << "fail";
        return;
    }
    if (RadioModel::removeFavourite(channelItem->channelID)) {
        KIT_LOG_INFO() << "deleted";
        kit::NotificationCenter::defaultCenter().post(updateNotiKey, nullptr, nullptr, this);
    }
}

// Hands the channel back to AudioShell before closing. History is written through RadioModel
// directly, so unlike this class's addHistory it posts no notification.
void RadioPlayerViewController::didSelectedOnDismiss()
{
    KIT_LOG_INFO() << "didSelectedOnDismiss";
    if (channelItem) {
        auto& defaults = kit::UserDefaults::standard();
        defaults.removeObject(hideRadioMiniPlayerKey);
        defaults.synchronize();
        AudioShell::shared().dismissAudioPlayer(*channelItem);
        if (RadioModel::addHistory(*channelItem))
            KIT_LOG_INFO() << "Save OK";
    }
    // The dismiss button closes this screen, not only the audio player's.
    dismiss(true);
}

// m_pan follows the drag and returns true when the screen should close; until then the handler
// does nothing more.
void RadioPlayerViewController::panGestureRecognizerHandler(kit::GestureRecognizer::State state, kit::Point location)
{
    if (!m_pan.handle(view(), state, location))
        return;
    didSelectedOnDismiss();
    hideTimer();
}

// The panel is made visible before the animation, as a hidden view would slide in unseen. Only y
// changes, to 0. The closure holds the panel itself, so it does not depend on this screen.
void RadioPlayerViewController::showTimer()
{
    KIT_LOG_INFO() << "timer SHOW";
    timerView->setHidden(false);
    kit::View::animate(TimerView::slideDuration, [panel = timerView] {
        auto frame = panel->frame();
        panel->setFrame({frame.x(), 0, frame.width(), frame.height()});
    });
}

// Puts the timer button's tag back to 1 along with hiding the panel, so button and panel agree.
void RadioPlayerViewController::hideTimer()
{
    KIT_LOG_INFO() << "timer HIDE";
    timerView->showTimerView(false);
    if (audioPlayerView->btnTimer)
        audioPlayerView->btnTimer->setTag(1);
}

// Called by a delegate when something closes itself, so only the button's tag is left to reset.
void RadioPlayerViewController::didSelectedOnClose()
{
    if (audioPlayerView->btnTimer)
        audioPlayerView->btnTimer->setTag(1);
}

// Play and pause are handled here while the radio stream is in use. Other events, next and
// previous among them, go on to the shared handler, as does everything when a video or the shared
// player is active.
void RadioPlayerViewController::remoteControlReceived(const kit::RemoteControlEvent& event)
{
    auto& stream = AudioPlayerUtils::shared();
    // The stream this screen plays is the one in use unless a video or the
    // shared player has taken over.
    bool streamInUse = stream.player() && !ShellOperations::shared().videoPlayerActive()
        && !AudioPlayer::shared().isPlaying();
    if (streamInUse && event.subtype == kit::RemoteControlEvent::Play) {
        stream.resume();
        audioPlayerView->updatePlayButton(streamPlaying());
        return;
    }
    if (streamInUse && event.subtype == kit::RemoteControlEvent::Pause) {
        pauseStream();
        // Set to false outright instead of asking the stream, so the button does not depend on how
        // soon the pause is reported.
        audioPlayerView->updatePlayButton(false);
        return;
    }
    handleAudioRemoteControl(&event);
}
