// FakeShell: the shell's services for tests, one settable call per
// operation.
//
// FakeShell::installed() installs a fake in ShellOperations (a fresh one
// whenever the installed services are not a fake's, e.g. after
// ShellOperations::reset()) and returns it. A call the test has set runs; an
// unset one goes on to the service installed before the fake (the app's, in
// tests that link it), else answers the neutral value. Main thread only.
#pragma once

#include "Core/ShellOperations.h"

#include <functional>
#include <memory>

// Holds the calls a test may replace, while a private Services object does the answering.
// ShellOperations is handed weak pointers only, so the fake itself keeps that object alive. The
// functions are looked up again at every call: a test can set, change or clear one at any time
// without installing anything anew.
class FakeShell {
public:
    std::function<void(bool hidden)> setBannerHidden;
    std::function<void()> showInterstitialIfNeeded;
    std::function<void(const std::string& screen, const std::string& event)> trackScreenEvent;
    std::function<double()> bannerHeight;
    std::function<double(const kit::View& view)> overlayCover;
    std::function<void(bool visible)> setTabbarVisible;
    std::function<void(const std::optional<std::string>& value, const std::string& type)> setTabBadge;

    std::function<stateOfVC()> videoPlayerState;
    std::function<bool()> isVideoPlayerActive;

    // The answer callback is moved into the test's function, which then has to run it; nothing
    // here answers on its behalf. The same holds for notificationPermissionState.
    std::function<void(kit::OnceCallback<void(bool granted)> answer)> requestNotificationPermission;
    std::function<void(kit::OnceCallback<void(int state)> answer)> notificationPermissionState;
    std::function<void()> registerForPushNotifications;

    std::function<std::shared_ptr<kit::ViewController>()> cameraRollPermissionPage;
    std::function<std::optional<kit::DatabaseReference>()> databaseRoot;
    std::function<void()> clearImportingURL;

    // The fake stays in a static, so functions set by one caller remain set for the next until a
    // new fake is made. Making one destroys the old fake with its functions, so fetch the
    // reference again after ShellOperations::reset() instead of keeping it.
    static FakeShell& installed()
    {
        static std::shared_ptr<FakeShell> current;
        auto& operations = ShellOperations::shared();
        // The chrome service stands for all six, since the constructor installs them together.
        // Replacing only another service therefore goes unnoticed here and brings no new fake.
        if (!current || operations.chrome() != current->m_services)
            current = std::shared_ptr<FakeShell>(new FakeShell(operations));
        return *current;
    }

private:
    // One object serves all six interfaces. It is a class apart from FakeShell because its methods
    // carry the same names as the settable functions, and a class can't have a data member and a
    // method of one name.
    class Services : public WindowChrome,
                     public AdGate,
                     public ScreenTracker,
                     public VideoPlayback,
                     public NotificationPermission,
                     public AppSession {
    public:
        // Notes which services are installed at this moment. It must run before the new ones go
        // in; otherwise the fallbacks would lead back to this object, and an unset call would call
        // itself forever.
        Services(FakeShell& fake, const ShellOperations& before)
            : m_fake(fake)
            , m_chrome(before.chrome())
            , m_adGate(before.adGate())
            , m_tracker(before.tracker())
            , m_playback(before.playback())
            , m_permission(before.permission())
            , m_session(before.session())
        {
        }

        void setBannerHidden(bool hidden) override
        {
            // The test's function wins and the earlier service is then not called at all. If
            // neither exists, or the earlier service has since been destroyed, the call does
            // nothing.
            if (m_fake.setBannerHidden)
                m_fake.setBannerHidden(hidden);
            else if (auto service = m_chrome.lock())
                service->setBannerHidden(hidden);
        }
        double bannerHeight() override
        {
            if (m_fake.bannerHeight)
                return m_fake.bannerHeight();
            // Queries need an answer even with no service left: zero for the two measures, hidden
            // and false for the player, and nothing for the database root and the permission page.
            auto service = m_chrome.lock();
            return service ? service->bannerHeight() : 0;
        }
        double overlayCover(const kit::View& view) override
        {
            if (m_fake.overlayCover)
                return m_fake.overlayCover(view);
            auto service = m_chrome.lock();
            return service ? service->overlayCover(view) : 0;
        }
        void setTabbarVisible(bool visible) override
        {
            if (m_fake.setTabbarVisible)
                m_fake.setTabbarVisible(visible);
            else if (auto service = m_chrome.lock())
                service->setTabbarVisible(visible);
        }
        void setTabBadge(const std::optional<std::string>& value, const std::string& type) override
        {
            if (m_fake.setTabBadge)
                m_fake.setTabBadge(value, type);
            else if (auto service = m_chrome.lock())
                service->setTabBadge(value, type);
        }

        void showInterstitialIfNeeded() override
        {
            if (m_fake.showInterstitialIfNeeded)
                m_fake.showInterstitialIfNeeded();
            else if (auto service = m_adGate.lock())
                service->showInterstitialIfNeeded();
        }
        void trackScreenEvent(const std::string& screen, const std::string& event) override
        {
            if (m_fake.trackScreenEvent)
                m_fake.trackScreenEvent(screen, event);
            else if (auto service = m_tracker.lock())
                service->trackScreenEvent(screen, event);
        }

        stateOfVC videoPlayerState() override
        {
            if (m_fake.videoPlayerState)
                return m_fake.videoPlayerState();
            auto service = m_playback.lock();
            return service ? service->videoPlayerState() : stateOfVC::hidden;
        }
        bool isVideoPlayerActive() override
        {
            if (m_fake.isVideoPlayerActive)
                return m_fake.isVideoPlayerActive();
            auto service = m_playback.lock();
            return service && service->isVideoPlayerActive();
        }

        void requestNotificationPermission(kit::OnceCallback<void(bool granted)> answer) override
        {
            // The callback is single-use, so exactly one branch takes it. The last branch refuses
            // at once, within this call, so code waiting for an answer does not hang.
            if (m_fake.requestNotificationPermission)
                m_fake.requestNotificationPermission(std::move(answer));
            else if (auto service = m_permission.lock())
                service->requestNotificationPermission(std::move(answer));
            else
                answer(false);
        }
        void notificationPermissionState(kit::OnceCallback<void(int state)> answer) override
        {
            if (m_fake.notificationPermissionState)
                m_fake.notificationPermissionState(std::move(answer));
            else if (auto service = m_permission.lock())
                service->notificationPermissionState(std::move(answer));
            else
                answer(0);
        }
        void registerForPushNotifications() override
        {
            if (m_fake.registerForPushNotifications)
                m_fake.registerForPushNotifications();
            else if (auto service = m_permission.lock())
                service->registerForPushNotifications();
        }

        std::optional<kit::DatabaseReference> databaseRoot() override
        {
            if (m_fake.databaseRoot)
                return m_fake.databaseRoot();
            auto service = m_session.lock();
            return service ? service->databaseRoot() : std::nullopt;
        }
        void clearImportingURL() override
        {
            if (m_fake.clearImportingURL)
                m_fake.clearImportingURL();
            else if (auto service = m_session.lock())
                service->clearImportingURL();
        }
        std::shared_ptr<kit::ViewController> cameraRollPermissionPage() override
        {
            if (m_fake.cameraRollPermissionPage)
                return m_fake.cameraRollPermissionPage();
            auto service = m_session.lock();
            return service ? service->cameraRollPermissionPage() : nullptr;
        }

    private:
        // A plain reference works because the fake owns this object. A services pointer taken from
        // ShellOperations should not be kept beyond the fake's life.
        FakeShell& m_fake;
        // One pointer for each interface, since the earlier services may be separate objects. They
        // are weak so that the fake does not prolong the life of what it replaced.
        std::weak_ptr<WindowChrome> m_chrome;
        std::weak_ptr<AdGate> m_adGate;
        std::weak_ptr<ScreenTracker> m_tracker;
        std::weak_ptr<VideoPlayback> m_playback;
        std::weak_ptr<NotificationPermission> m_permission;
        std::weak_ptr<AppSession> m_session;
    };

    // The initialiser builds Services, and so records the earlier services, before the body
    // overwrites them. Passing *this this early is fine, as only the reference is stored.
    explicit FakeShell(ShellOperations& operations)
        : m_services(std::make_shared<Services>(*this, operations))
    {
        // Each cast to an interface pointer selects the install overload for that slot; the same
        // object ends up in all six.
        operations.install(std::weak_ptr<WindowChrome>(m_services));
        operations.install(std::weak_ptr<AdGate>(m_services));
        operations.install(std::weak_ptr<ScreenTracker>(m_services));
        operations.install(std::weak_ptr<VideoPlayback>(m_services));
        operations.install(std::weak_ptr<NotificationPermission>(m_services));
        operations.install(std::weak_ptr<AppSession>(m_services));
    }

    // The owning pointer behind the weak ones handed out, and the identity installed() compares
    // with the current chrome.
    std::shared_ptr<Services> m_services;
};
