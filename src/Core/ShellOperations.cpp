/*
 * Forwards shell requests to whichever service is installed. Each operation fetches its service
 * through the matching accessor, which turns the weak pointer into an owning one, and then either
 * calls it or answers a neutral value. Nothing is queued, so a request made before its service is
 * installed is dropped. The last line registers reset() so that tests can return to the empty
 * state.
 */
#include "Core/ShellOperations.h"

#include "kit/base/Checks.h"
#include "kit/base/SingletonResets.h"

// The object is made on the first call and stays at the same address, so a kept reference remains
// valid, even across reset().
ShellOperations& ShellOperations::shared()
{
    static ShellOperations operations;
    return operations;
}

void ShellOperations::reset()
{
    KIT_ASSERT_MAIN_THREAD();
    // Assigning a fresh object empties the six pointers at once, and would also cover a field
    // added later.
    shared() = ShellOperations {};
}

// The pointer's type selects the overload. An object that implements several of these interfaces
// must be passed as a weak_ptr to one interface at a time, or the call is ambiguous. Installing
// again replaces the former service, and an empty pointer removes it. The installer has to keep
// the service alive, as nothing here owns it.
void ShellOperations::install(std::weak_ptr<WindowChrome> service)
{
    KIT_ASSERT_MAIN_THREAD();
    m_chrome = std::move(service);
}

void ShellOperations::install(std::weak_ptr<AdGate> service)
{
    KIT_ASSERT_MAIN_THREAD();
    m_adGate = std::move(service);
}

void ShellOperations::install(std::weak_ptr<ScreenTracker> service)
{
    KIT_ASSERT_MAIN_THREAD();
    m_tracker = std::move(service);
}

void ShellOperations::install(std::weak_ptr<VideoPlayback> service)
{
    KIT_ASSERT_MAIN_THREAD();
    m_playback = std::move(service);
}

void ShellOperations::install(std::weak_ptr<NotificationPermission> service)
{
    KIT_ASSERT_MAIN_THREAD();
    m_permission = std::move(service);
}

void ShellOperations::install(std::weak_ptr<AppSession> service)
{
    KIT_ASSERT_MAIN_THREAD();
    m_session = std::move(service);
}

// The returned pointer keeps the service alive while it is held, so a caller should use it briefly
// and ask again next time.
std::shared_ptr<WindowChrome> ShellOperations::chrome() const
{
    KIT_ASSERT_MAIN_THREAD();
    return m_chrome.lock();
}

std::shared_ptr<AdGate> ShellOperations::adGate() const
{
    KIT_ASSERT_MAIN_THREAD();
    return m_adGate.lock();
}

std::shared_ptr<ScreenTracker> ShellOperations::tracker() const
{
    KIT_ASSERT_MAIN_THREAD();
    return m_tracker.lock();
}

std::shared_ptr<VideoPlayback> ShellOperations::playback() const
{
    KIT_ASSERT_MAIN_THREAD();
    return m_playback.lock();
}

std::shared_ptr<NotificationPermission> ShellOperations::permission() const
{
    KIT_ASSERT_MAIN_THREAD();
    return m_permission.lock();
}

std::shared_ptr<AppSession> ShellOperations::session() const
{
    KIT_ASSERT_MAIN_THREAD();
    return m_session.lock();
}

void ShellOperations::bannerHidden(bool hidden) const
{
    KIT_ASSERT_MAIN_THREAD();
    // The owning pointer lives until the if statement ends, so the service cannot be destroyed in
    // the middle of the call.
    if (auto service = chrome())
        service->setBannerHidden(hidden);
}

void ShellOperations::interstitialGate() const
{
    KIT_ASSERT_MAIN_THREAD();
    if (auto service = adGate())
        service->showInterstitialIfNeeded();
}

void ShellOperations::trackScreen(const std::string& screen, const std::string& event) const
{
    KIT_ASSERT_MAIN_THREAD();
    if (auto service = tracker())
        service->trackScreenEvent(screen, event);
}

// A result of 0 can mean no service or no banner; layout code can treat both alike.
double ShellOperations::currentBannerHeight() const
{
    KIT_ASSERT_MAIN_THREAD();
    auto service = chrome();
    return service ? service->bannerHeight() : 0;
}

double ShellOperations::bottomOverlayCover(const kit::View& view) const
{
    KIT_ASSERT_MAIN_THREAD();
    auto service = chrome();
    return service ? service->overlayCover(view) : 0;
}

void ShellOperations::tabbarVisible(bool visible) const
{
    KIT_ASSERT_MAIN_THREAD();
    if (auto service = chrome())
        service->setTabbarVisible(visible);
}

void ShellOperations::tabBadge(const std::optional<std::string>& value, const std::string& type) const
{
    KIT_ASSERT_MAIN_THREAD();
    if (auto service = chrome())
        service->setTabBadge(value, type);
}

stateOfVC ShellOperations::playerState() const
{
    KIT_ASSERT_MAIN_THREAD();
    auto service = playback();
    return service ? service->videoPlayerState() : stateOfVC::hidden;
}

// The && stops at a missing service, which therefore counts as not active.
bool ShellOperations::videoPlayerActive() const
{
    KIT_ASSERT_MAIN_THREAD();
    auto service = playback();
    return service && service->isVideoPlayerActive();
}

// Exactly one branch takes the callback. Without a service the answer runs before this method
// returns, so the caller must be ready for it before calling.
void ShellOperations::askNotificationPermission(kit::OnceCallback<void(bool granted)> answer) const
{
    KIT_ASSERT_MAIN_THREAD();
    if (auto service = permission())
        service->requestNotificationPermission(std::move(answer));
    else
        answer(false);
}

// The fallback state 0 means neither authorised (1) nor denied (2). As in
// askNotificationPermission, that answer comes before the method returns.
void ShellOperations::readNotificationPermission(kit::OnceCallback<void(int state)> answer) const
{
    KIT_ASSERT_MAIN_THREAD();
    if (auto service = permission())
        service->notificationPermissionState(std::move(answer));
    else
        answer(0);
}

void ShellOperations::registerForPush() const
{
    KIT_ASSERT_MAIN_THREAD();
    if (auto service = permission())
        service->registerForPushNotifications();
}

std::shared_ptr<kit::ViewController> ShellOperations::closingPermissionPage() const
{
    KIT_ASSERT_MAIN_THREAD();
    auto service = session();
    return service ? service->cameraRollPermissionPage() : nullptr;
}

// Absent has two causes, no session installed or a session that has no root yet, and the caller
// cannot tell them apart.
std::optional<kit::DatabaseReference> ShellOperations::database() const
{
    KIT_ASSERT_MAIN_THREAD();
    auto service = session();
    return service ? service->databaseRoot() : std::nullopt;
}

// Call it only after the import has finished, because the session then forgets which file was
// opened.
void ShellOperations::importDone() const
{
    KIT_ASSERT_MAIN_THREAD();
    if (auto service = session())
        service->clearImportingURL();
}

// Tests start every case from the first state (kit/base/SingletonResets.h).
static const kit::SingletonReset singletonResetShellOperations { &ShellOperations::reset };
