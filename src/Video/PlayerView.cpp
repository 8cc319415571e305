/*
 * Plays one stream address at a time through a single native player and keeps the overlay around
 * it in step. A play request empties the player, runs the set-up if it is due and loads the
 * asset's keys; when the load succeeds for the asset still held, an item is made, given to the
 * player and reported as ready. Playback starts after a short delay, and from then on the time
 * observer, the buffering notification and the end notification drive the view. The automatic
 * starts after loading and buffering first ask the frame's pause flag, while play() itself asks
 * the screen. Work that finishes later holds the view weakly, and the load and ready steps also
 * compare the asset or item they were made for.
 */
#include "Video/PlayerView.h"

#include "Core/AnaEvent.h"
#include "Core/Utils.h"
#include "Video/PlayerControlsView.h"
#include "Video/PlayerNotifications.h"
#include "Video/VideoActions.h"
#include "kit/base/Log.h"
#include "kit/base/Clock.h"
#include "kit/base/Queue.h"
#include "kit/base/WeakBind.h"
#include "kit/net/Url.h"
#include "kit/ui/Nib.h"

#include <cmath>

namespace {

constexpr const char* playableKey = "playable";
constexpr const char* protectedContentKey = "hasProtectedContent";

// Converting infinity or NaN to an integer is undefined in C++, so those show as zero. Other
// values lose their fraction: 61.9 is formatted as 61.
std::string wholeSecondsText(double seconds)
{
    if (!std::isfinite(seconds))
        return Utils::formatDuration(0);
    return Utils::formatDuration(static_cast<long long>(seconds));
}

} // namespace

PlayerView::PlayerView()
    : PlayerView(kit::Rect { 0, 0, 375, 211 })
{
}

PlayerView::PlayerView(const kit::Rect& frame)
    : kit::View(frame)
    , m_player(kit::Player::make())
{
    // The first view made registers the builder under this name and later ones find it there.
    // loadNib fills the weak overlay pointers when it gets this view as its owner.
    if (!kit::Nib::has(nibName))
        kit::Nib::registerView(nibName, &PlayerView::loadNib);
    kit::Nib::loadInto(nibName, *this);
}

PlayerView::~PlayerView() { KIT_LOG_INFO() << "Player deinit"; }

void PlayerView::startPlayVideo(const std::string& url, const std::shared_ptr<PlayerViewFrame>& container)
{
    m_parentPlayerView = container;
    // The old item goes before the address is parsed, so text that is no URL leaves the player
    // empty instead of showing the previous video.
    clearPlayerItem();
    if (!kit::Url::fromString(url))
        return;
    // Set-up runs on the first request and again once it is older than setupLifetime: a request
    // 7201 s after it runs it again, one after 7199 s does not. A first set-up that found no layer
    // left m_hasInitPlayer false, so it is tried again too.
    if (!m_hasInitPlayer || (m_initPlayerTime && kit::clock().monotonicNow() - *m_initPlayerTime > setupLifetime))
        setupPlayer();
    // The observer belongs to the player, not to the item. A live stream adds none of its own in
    // preparePlayerItem, so one kept from the clip before would go on moving the slider.
    m_timeObserverToken.reset();
    m_isReadyToPlay = false;
    // Storing the new asset is also what retires an earlier load: its completion compares its own
    // asset with m_asset and finds another.
    setAsset(kit::Asset::make(url));
    m_progressValue = 0;
    if (container) {
        container->hideMessage();
        showLoading();
        container->setMovedProgressPoint(false);
        if (auto controls = container->playerControl())
            controls->resetProgress();
    }
    KIT_LOG_INFO() << "startPlayVideo URL = " << url;
}

// Leaves m_asset alone, so a load still under way can yet produce an item. A caller that wants
// that stopped as well calls setAsset(nullptr), as the screen's clearNativeItem does.
void PlayerView::clearPlayerItem()
{
    m_playerItem.reset();
    m_player->replaceCurrentItem(nullptr);
}

// Can run more than once on the same view, so the old recognizers come off before new ones go on.
// The flag and the time stamp are written last: without a layer the method leaves before them and
// the next play request tries again.
void PlayerView::setupPlayer()
{
    auto& center = kit::NotificationCenter::defaultCenter();
    // Replacing the tokens drops an earlier set-up's registrations, so an
    // end is never reported twice.
    m_endObserver = center.addObserver(kit::PlayerItem::didPlayToEndTimeNotification,
        kit::weakBind(*this, &PlayerView::playerDidFinishPlaying));
    // The registration names no item, so buffering changes of other players' items arrive here too
    // and are dropped by comparing the sender.
    m_bufferingObserver = center.addObserver(kit::PlayerItem::bufferingDidChangeNotification,
        kit::weakBind(*this, [](PlayerView& self, const kit::Notification& notification) {
            if (notification.sender == self.m_player->currentItem().get())
                self.bufferingChanged();
        }));
    if (auto loading = loadingView())
        loading->layer().cornerRadius = 10;
    if (auto spinner = loadingActivityIndicator())
        spinner->setTransform(kit::AffineTransform::scale(1.5, 1.5));
    if (m_tapPlayerView)
        removeGestureRecognizer(m_tapPlayerView.get());
    if (m_panRecognizerPlayerView)
        removeGestureRecognizer(m_panRecognizerPlayerView.get());
    // The tap does nothing: it keeps taps on the picture from reaching views behind it.
    m_tapPlayerView = std::make_shared<kit::TapGestureRecognizer>([](kit::GestureRecognizer&) { });
    m_panRecognizerPlayerView = std::make_shared<kit::PanGestureRecognizer>(
        kit::weakBind(*this, &PlayerView::detectPanPlayerView));
    addGestureRecognizer(m_tapPlayerView);
    addGestureRecognizer(m_panRecognizerPlayerView);
    m_lastLocation = kit::Point { 0, 0 };
    if (m_timeObserverToken)
        removePlayerObservers();
    auto layer = playerViewLayer();
    if (!layer)
        return;
    layer->setPlayer(m_player);
    m_hasInitPlayer = true;
    m_initPlayerTime = kit::clock().monotonicNow();
}

void PlayerView::removePlayerObservers()
{
    if (!m_hasInitPlayer)
        return;
    m_timeObserverToken.reset();
    m_player->pause();
    m_bufferingObserver.reset();
}

// Null only forgets the asset: nothing is loaded, and the completion of a load under way no longer
// matches.
void PlayerView::setAsset(kit::AssetPtr asset)
{
    m_asset = std::move(asset);
    if (m_asset)
        asynchronouslyLoadURLAsset(m_asset);
}

// Loads both keys, gives up if either failed, and otherwise queues preparePlayerItem for an asset
// that is playable and unprotected. The completion holds the asset weakly, so a load does not keep
// an abandoned asset alive.
void PlayerView::asynchronouslyLoadURLAsset(const kit::AssetPtr& asset)
{
    std::weak_ptr<kit::Asset> loading = asset;
    asset->loadValuesAsynchronously({ playableKey, protectedContentKey },
        kit::weakBind(*this, [loading](PlayerView& self) {
            auto loaded = loading.lock();
            // A load that another play request overtook is stale.
            if (!loaded || loaded != self.m_asset)
                return;
            // Both statuses are checked before the values are read, and the first failed key ends
            // the attempt, so one asset reports at most one failure.
            for (const char* key : { playableKey, protectedContentKey }) {
                kit::MediaError error;
                if (loaded->statusOfValue(key, &error) == kit::Asset::KeyStatus::Failed) {
                    KIT_LOG_INFO() << "asynchronouslyLoadURLAsset error = " << error.description();
                    self.failToPlay();
                    return;
                }
            }
            if (loaded->isPlayable() && !loaded->hasProtectedContent()) {
                // Another play request can arrive before this queued block runs, so the asset is
                // compared a second time. Holding it strongly here keeps it alive until then.
                kit::mainQueue().async(kit::weakBind(self, [loaded](PlayerView& view) {
                    if (loaded == view.m_asset)
                        view.preparePlayerItem();
                }));
                return;
            }
            KIT_LOG_INFO() << "asynchronouslyLoadURLAsset newAsset = " << loaded->url();
            self.failToPlay();
        }));
}

void PlayerView::reportReady(bool ready)
{
    if (auto screen = m_delegate.lock())
        screen->playerViewReady(ready);
}

// The screen hears of the failure first, then the frame shows its message. Without a frame only
// the report goes out.
void PlayerView::failToPlay()
{
    reportReady(false);
    if (auto container = m_parentPlayerView.lock())
        container->showMessage();
}

// Makes a new item from the loaded asset, sets slider and clock from its duration and reports the
// result. Container, controls and slider may each be missing; then only the overlay's part is
// skipped and the item still plays.
void PlayerView::preparePlayerItem()
{
    m_playerItem = kit::PlayerItem::make(m_asset);
    m_player->replaceCurrentItem(m_playerItem);
    auto container = m_parentPlayerView.lock();
    auto controls = container ? container->playerControl() : nullptr;
    auto slider = controls ? controls->timeProgress() : nullptr;
    kit::MediaTime duration = m_asset->duration();
    if (!duration.isNumeric()) {
        // A live stream: a full slider, no clock.
        if (slider)
            slider->setMaximumValue(1);
        if (controls) {
            controls->setProgress(1);
            if (auto start = controls->startTimeLabel())
                start->setText("00:00");
        }
    } else {
        auto seconds = static_cast<float>(duration.seconds());
        if (slider)
            slider->setMaximumValue(seconds);
        if (controls)
            controls->setDuration(wholeSecondsText(seconds));
        // A clip of zero length is refused unless the asset has a legible group. This path returns
        // before the time observer and the delayed start are set, so nothing plays afterwards.
        if (seconds == 0 && !m_asset->hasLegibleGroup()) {
            if (container)
                container->showMessage();
            AnaEvent::logEvent(VideoActions::canNotPlayVideo);
            reportReady(false);
            return;
        }
        m_progressValue = 0;
        // One unit at a timescale of one asks for a report each second of playback.
        m_timeObserverToken = m_player->addPeriodicTimeObserver(kit::MediaTime(1, 1),
            kit::weakBind(*this, &PlayerView::updatePlayTime));
    }
    reportReady(true);
    // The delayed start belongs to this item: once another item has taken its place within the
    // second, the comparison fails and the block leaves it alone.
    std::weak_ptr<kit::PlayerItem> prepared = m_playerItem;
    m_delays.add(Utils::delay(readyDelay, kit::weakBind(*this, [prepared](PlayerView& self) {
        if (prepared.lock() != self.m_playerItem)
            return;
        self.m_isReadyToPlay = true;
        self.hideLoading();
        if (!self.isForcePaused())
            self.play();
    })));
}

// Works in whole seconds: at 12.7 s the slider stands at 12 and the label shows the text for 12. A
// time that is not numeric counts as zero. The value is kept even when there are no controls to
// show it.
void PlayerView::updatePlayTime(const kit::MediaTime& time)
{
    double seconds = time.isNumeric() ? time.seconds() : 0;
    // The player also reports when it starts, stops and seeks, so the
    // slider follows the position rather than counting reports.
    m_progressValue = static_cast<float>(std::floor(seconds));
    auto container = m_parentPlayerView.lock();
    auto controls = container ? container->playerControl() : nullptr;
    if (!controls)
        return;
    controls->setProgress(m_progressValue);
    if (auto start = controls->startTimeLabel())
        start->setText(wholeSecondsText(seconds));
}

// When the item falls behind, the overlay shows, the player pauses and a new try is set for
// stallResumeDelay later. When it keeps up again, playback resumes at once. The later try still
// runs then, but play() finds the player running and returns.
void PlayerView::bufferingChanged()
{
    auto item = m_player->currentItem();
    if (!item)
        return;
    if (!item->isPlaybackLikelyToKeepUp()) {
        showLoading();
        m_player->pause();
        m_delays.add(Utils::delay(stallResumeDelay, kit::weakBind(*this, [](PlayerView& self) {
            if (!self.playerViewLayer())
                return;
            self.hideLoading();
            // play() asks the screen, which refuses while the player is hidden.
            if (!self.isForcePaused())
                self.play();
        })));
        return;
    }
    if (!isForcePaused()) {
        hideLoading();
        play();
    }
}

// A player that holds an error counts as not playing whatever its rate, so play() makes a new
// attempt instead of returning early.
bool PlayerView::isPlaying() const { return m_player->rate() != 0 && !m_player->error(); }

void PlayerView::play()
{
    if (isPlaying())
        return;
    auto screen = m_delegate.lock();
    if (!screen || !screen->playerViewMayPlay())
        return;
    // Play on an item that has ended plays it again from its start.
    if (auto item = m_player->currentItem()) {
        // A 60 s clip standing at 60 s is rewound, one at 59 s goes on from there. The duration of
        // a live stream is not numeric and a zero one is excluded, so neither is rewound.
        kit::MediaTime duration = item->duration();
        if (duration.isNumeric() && duration > kit::MediaTime::zero() && m_player->currentTime() >= duration)
            m_player->seek(kit::MediaTime::zero());
    }
    m_player->play();
    // The detail table's button showed play since an end or a pause; it
    // follows now, not only at the next refresh.
    kit::NotificationCenter::defaultCenter().post(PlayerNotifications::updateStatus);
}

// Whether it was playing is read before the pause, since isPlaying() would say no afterwards.
// m_progressValue takes the target at once instead of waiting for the next time report.
void PlayerView::seekTo(float seconds)
{
    bool wasPlaying = isPlaying();
    if (wasPlaying)
        m_player->pause();
    m_player->seek(kit::MediaTime::fromSeconds(seconds, 600));
    m_progressValue = seconds;
    m_delays.add(Utils::delay(seekResumeDelay, kit::weakBind(*this, [wasPlaying](PlayerView& self) {
        if (wasPlaying)
            self.play();
    })));
}

void PlayerView::showLoading()
{
    auto loading = loadingView();
    if (!loading || !loading->isHidden())
        return;
    // The change is made in a later block on the main queue. The overlay views are held weakly, so
    // they are looked up again there.
    kit::mainQueue().async(kit::weakBind(*this, [](PlayerView& self) {
        if (auto view = self.loadingView())
            view->setHidden(false);
        if (auto spinner = self.loadingActivityIndicator())
            spinner->startAnimating();
        self.layoutLoadingView(false);
    }));
}

void PlayerView::hideLoading()
{
    auto loading = loadingView();
    if (!loading || loading->isHidden())
        return;
    kit::mainQueue().async(kit::weakBind(*this, [](PlayerView& self) {
        if (auto view = self.loadingView())
            view->setHidden(true);
        if (auto spinner = self.loadingActivityIndicator())
            spinner->stopAnimating();
    }));
}

// Landscape swaps the axes of the spinner's centre: in a frame of 375 by 211 it sits at (105.5,
// 187.5) instead of (187.5, 105.5).
void PlayerView::layoutLoadingView(bool landscape)
{
    auto loading = loadingView();
    if (!loading)
        return;
    kit::Rect own = frame();
    loading->setFrame(own);
    if (auto spinner = loadingActivityIndicator())
        spinner->setCenter(landscape ? kit::Point { own.height() / 2, own.width() / 2 }
                                     : kit::Point { own.width() / 2, own.height() / 2 });
}

void PlayerView::playerDidFinishPlaying(const kit::Notification& notification)
{
    // Only this view's own item: other players' items end too.
    auto item = m_player->currentItem();
    if (!item || notification.sender != item.get())
        return;
    std::string url = item->url();
    auto screen = m_delegate.lock();
    // Items are compared by identity, not by address. The first end of an item is reported in any
    // case; a second end of the same item goes on to the repeat test below.
    if (m_endedItem.lock() != item) {
        m_endedItem = item;
        if (screen)
            screen->playerViewEnded(url);
        return;
    }
    if (screen && screen->playerViewRepeats()) {
        screen->playerViewEnded(url);
        return;
    }
    KIT_LOG_INFO() << "playerDidFinishPlaying deny ";
}

// Adds the pan's translation to the centre noted when the touch began, not to the present centre,
// which has already moved. From y 100 a translation of -130 would give -30 and is held at 0; x has
// no limit.
void PlayerView::detectPanPlayerView(kit::GestureRecognizer& recognizer)
{
    auto pan = dynamic_cast<kit::PanGestureRecognizer*>(&recognizer);
    auto parent = superview();
    if (!pan || !parent)
        return;
    kit::Point translation = pan->translation(parent.get());
    kit::Point last = m_lastLocation.value_or(kit::Point { 0, 0 });
    double y = last.y + translation.y;
    setCenter({ last.x + translation.x, y <= 0 ? 0 : y });
}

// Notes the centre from which detectPanPlayerView measures. The touches still go on to the base
// class.
void PlayerView::touchesBegan(const std::vector<kit::Touch*>& touches)
{
    if (!touches.empty())
        m_lastLocation = center();
    kit::View::touchesBegan(touches);
}

// A frame that is gone, or was never given, counts as not paused.
bool PlayerView::isForcePaused() const
{
    auto container = m_parentPlayerView.lock();
    return container && container->isForcePaused();
}

// Builds the view tree in code: the picture at the bottom, the hidden loading overlay above it and
// the spinner inside the overlay. The tree owns these views and the owner gets only weak pointers,
// so they last as long as the tree does. An owner of another class gets the tree without the
// links.
std::shared_ptr<kit::View> PlayerView::loadNib(kit::Responder* owner)
{
    auto content = std::make_shared<kit::View>(kit::Rect { 0, 0, 375, 211 });
    content->setBackgroundColor(kit::Color::black());
    auto surface = std::make_shared<PlayerViewLayer>(content->bounds());
    surface->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleHeight);
    content->addSubview(surface);
    auto loading = std::make_shared<kit::View>(content->bounds());
    loading->setBackgroundColor(kit::Color::black().withAlpha(0.4));
    loading->setHidden(true);
    content->addSubview(loading);
    auto spinner = std::make_shared<kit::ActivityIndicatorView>();
    spinner->color = kit::Color::white();
    spinner->setCenter({ content->bounds().midX(), content->bounds().midY() });
    loading->addSubview(spinner);
    if (auto view = dynamic_cast<PlayerView*>(owner)) {
        view->m_playerViewLayer = surface;
        view->m_loadingView = loading;
        view->m_loadingActivityIndicator = spinner;
    }
    return content;
}
