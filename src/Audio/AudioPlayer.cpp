#include "Audio/AudioPlayer.h"

#include "Core/AnaEvent.h"
#include "Core/AnalyticsActions.h"
#include "Core/QelUtils.h"
#include "Core/ShellOperations.h"
#include "kit/base/AppPaths.h"
#include "kit/base/Checks.h"
#include "kit/base/SingletonResets.h"
#include "kit/base/WeakBind.h"
#include "kit/net/Url.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Shared, so that answers arriving later hold it weakly and a replaced
// player hears none.
std::shared_ptr<AudioPlayer>& instance()
{
    static std::shared_ptr<AudioPlayer> player;
    return player;
}

const char* const loadKeys[] = {"playable", "hasProtectedContent"};

} // namespace

AudioPlayer& AudioPlayer::shared()
{
    auto& player = instance();
    if (!player)
        player = std::make_shared<AudioPlayer>();
    return *player;
}

void AudioPlayer::resetShared() { instance().reset(); }

void AudioPlayer::loadAudio(const std::string& urlText)
{
    KIT_ASSERT_MAIN_THREAD();
    auto url = kit::Url::fromString(urlText);
    if (!url)
        return;
    startLoading(url->string());
}

void AudioPlayer::loadLocalAudio(const std::filesystem::path& file)
{
    KIT_ASSERT_MAIN_THREAD();
    startLoading(file.string());
}

void AudioPlayer::startLoading(const std::string& url)
{
    releaseTimeObserver();
    if (!player)
        player = kit::Player::make();
    if (asset)
        asset->cancelLoading();
    auto loading = kit::Asset::make(url);
    asset = loading;
    hasInitPlayer = true;
    progressValue = 0;
    // The answer does not keep the asset it is about alive.
    std::weak_ptr<kit::Asset> requested = loading;
    loading->loadValuesAsynchronously({loadKeys[0], loadKeys[1]},
        kit::weakBind(*this, [requested](AudioPlayer& self) {
            if (auto loaded = requested.lock())
                self.assetLoaded(loaded);
        }));
}

void AudioPlayer::assetLoaded(const kit::AssetPtr& loaded)
{
    // A later load took over: this result is nobody's any more.
    if (!asset || loaded != asset)
        return;
    for (const char* key : loadKeys) {
        if (loaded->statusOfValue(key) == kit::Asset::KeyStatus::Failed) {
            postReady(loadAudioFailStatus);
            return;
        }
    }
    if (!loaded->isPlayable() || loaded->hasProtectedContent()) {
        postReady(loadAudioFailStatus);
        return;
    }
    install(loaded);
}

void AudioPlayer::install(const kit::AssetPtr& loaded)
{
    playerItem = kit::PlayerItem::make(loaded);
    player->replaceCurrentItem(playerItem);
    double seconds = loaded->duration().seconds();
    float duration = static_cast<float>(seconds);
    if (duration == 0 && !loaded->hasLegibleGroup()) {
        AnaEvent::logEvent(AnalyticsActions::cantPlayAudio);
        postReady(loadAudioFailStatus);
        return;
    }
    progressValue = 0;
    m_postedSecond.reset();
    releaseTimeObserver();
    const double length = seconds;
    m_timeObserverToken = player->addPeriodicTimeObserver(kit::MediaTime(1, 1), [this, length](const kit::MediaTime& time) {
        // The item's own time, so ticks never drift from what is heard; to the
        // nearest second, so the tick after a seek to 42.7 reads 43 as the
        // second after 42, and within the length the listeners show.
        double elapsed = time.seconds();
        if (std::isfinite(length) && length > 0)
            elapsed = std::min(elapsed, std::floor(length));
        progressValue = std::isfinite(elapsed) && elapsed > 0 ? std::llround(elapsed) : 0;
        // The observer also runs when playback starts or stops and when the
        // time jumps: each second of the item is posted once.
        if (m_postedSecond == progressValue)
            return;
        m_postedSecond = progressValue;
        kit::NotificationCenter::defaultCenter().post(progressAudioNotification, progressValue);
    });
    postReady(std::isnan(duration) ? kit::Json(std::nan("")) : kit::Json(duration));
}

void AudioPlayer::postReady(kit::Json object)
{
    kit::NotificationCenter::defaultCenter().post(readyToLoadAudioNotification, std::move(object));
}

void AudioPlayer::playLocalOrRemote(const std::string& fileName, const std::optional<std::string>& urlText)
{
    KIT_ASSERT_MAIN_THREAD();
    std::string name = fileName.find('.') == std::string::npos ? fileName + ".mp3" : fileName;
    auto documents = QelUtils::documentDirectoryURL();
    if (!documents)
        return;
    // The name comes from the user defaults: only one plain name inside Documents is looked up.
    if (kit::AppPaths::isSafeFileName(name)) {
        auto file = *documents / name;
        std::error_code error;
        if (std::filesystem::is_regular_file(file, error)) {
            loadLocalAudio(file);
            return;
        }
    }
    if (urlText && !urlText->empty())
        loadAudio(*urlText);
}

bool AudioPlayer::isPlaying() const { return player && player->rate() != 0 && !player->error(); }

void AudioPlayer::pause()
{
    if (player)
        player->pause();
}

void AudioPlayer::play()
{
    KIT_ASSERT_MAIN_THREAD();
    if (!player)
        return;
    if (ShellOperations::shared().playerState() != stateOfVC::hidden) {
        player->pause();
        AnaEvent::logEvent(AnalyticsActions::forcePauseAudioVidInplay);
        return;
    }
    player->play();
}

void AudioPlayer::seek(float seconds)
{
    KIT_ASSERT_MAIN_THREAD();
    if (!player)
        return;
    bool wasPlaying = isPlaying();
    if (wasPlaying)
        player->pause();
    player->seek(kit::MediaTime::fromSeconds(seconds, 600));
    progressValue = static_cast<int64_t>(seconds);
    if (wasPlaying)
        play();
}

void AudioPlayer::releaseTimeObserver() { m_timeObserverToken.reset(); }

kit::ObserverToken AudioPlayer::observeRate(std::function<void()> handler)
{
    return kit::NotificationCenter::defaultCenter().addObserver(kit::Player::rateDidChangeNotification,
        kit::weakBind(*this, [handler = std::move(handler)](AudioPlayer& self, const kit::Notification& notification) {
            if (self.player && notification.sender == self.player.get())
                handler();
        }));
}

kit::ObserverToken AudioPlayer::observeEndOfItem(std::function<void()> handler)
{
    return kit::NotificationCenter::defaultCenter().addObserver(kit::PlayerItem::didPlayToEndTimeNotification,
        kit::weakBind(*this, [handler = std::move(handler)](AudioPlayer& self, const kit::Notification& notification) {
            if (self.playerItem && notification.sender == self.playerItem.get())
                handler();
        }));
}

// Tests start every case from the first state (kit/base/SingletonResets.h).
static const kit::SingletonReset singletonResetAudioPlayer { &AudioPlayer::resetShared };
