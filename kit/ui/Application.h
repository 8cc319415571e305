// Application: the running app as the platform sees it.
//
// One instance (Application::shared()) holds the delegate, the state
// (inactive at launch, active, background) with its notifications on
// kit::NotificationCenter, the windows and the key window, the URL opener,
// the status bar and network-activity flags, and routes remote-control
// events up the responder chain from the first responder (or the key
// window's root controller) to the application and its delegate. The
// desktop host and tests drive the state changes; the URL opener is
// replaceable (the host opens links in the desktop browser, tests record).
#pragma once

#include "kit/base/Json.h"
#include "kit/base/OnceCallback.h"
#include "kit/ui/Responder.h"
#include "kit/ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kit {

class Window;

class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual bool didFinishLaunching(const Json& /*options*/) { return true; }
    // Returns whether the URL was handled.
    virtual bool openURL(const std::string& /*url*/, const Json& /*options*/) { return false; }
    virtual void didBecomeActive() { }
    virtual void willResignActive() { }
    virtual void didEnterBackground() { }
    virtual void willEnterForeground() { }
    virtual void willTerminate() { }
    virtual void remoteControlReceived(const RemoteControlEvent&) { }
    virtual unsigned supportedInterfaceOrientations(Window*) { return InterfaceOrientationMask::Portrait; }
    virtual void didRegisterForRemoteNotifications(const std::string& /*deviceToken*/) { }
    virtual void didFailToRegisterForRemoteNotifications(const std::string& /*error*/) { }
};

class Application : public Responder {
public:
    enum class State { Active, Inactive, Background };

    // Notification names posted on kit::NotificationCenter.
    static constexpr const char* didFinishLaunchingNotification = "UIApplicationDidFinishLaunchingNotification";
    static constexpr const char* didBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
    static constexpr const char* willResignActiveNotification = "UIApplicationWillResignActiveNotification";
    static constexpr const char* didEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
    static constexpr const char* willEnterForegroundNotification = "UIApplicationWillEnterForegroundNotification";
    static constexpr const char* willTerminateNotification = "UIApplicationWillTerminateNotification";
    static constexpr const char* didChangeStatusBarOrientationNotification = "UIApplicationDidChangeStatusBarOrientationNotification";
    static constexpr const char* openSettingsURLString = "app-settings:";

    static Application& shared();
    // Back to a fresh, inactive application with no delegate and no windows (tests).
    static void reset();

    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<ApplicationDelegate> delegate() const { return m_delegate; }

    // Life cycle, driven by the host: launch → active; background and back; terminate.
    bool launch(const Json& options = Json::object());
    void becomeActive();
    void resignActive();
    void enterBackground();
    void enterForeground();
    void terminate();
    State state() const { return m_state; }

    // Windows.
    std::shared_ptr<Window> keyWindow() const { return m_keyWindow.lock(); }
    void setKeyWindow(std::shared_ptr<Window>);
    std::vector<std::shared_ptr<Window>> windows() const;

    // A URL handed to the app from outside (the host's command line or a
    // link): asks the delegate; returns whether it was handled.
    bool handleOpenURL(const std::string& url, const Json& options = Json::object());

    // URLs the app opens.
    using URLOpener = std::function<bool(const std::string& url)>;
    void setURLOpener(URLOpener opener) { m_opener = std::move(opener); }
    void setURLChecker(std::function<bool(const std::string& url)> checker) { m_checker = std::move(checker); }
    bool canOpenURL(const std::string& url) const;
    // Calls the completion (on a later turn) with whether the opener succeeded.
    // The completion must run, with whether the URL was opened.
    void openURL(const std::string& url, OnceCallback<void(bool)> completion = nullptr);
    const std::vector<std::string>& openedURLs() const { return m_opened; }

    // The clipboard (the host installs the desktop's; tests record).
    using ClipboardWriter = std::function<bool(const std::string& text)>;
    void setClipboardWriter(ClipboardWriter writer) { m_clipboard = std::move(writer); }
    // Returns whether the text is on the clipboard now.
    bool copyToClipboard(const std::string& text);
    // What a paste takes: the host's clipboard when it installed a reader,
    // else the text this application copied last.
    using ClipboardReader = std::function<std::string()>;
    void setClipboardReader(ClipboardReader reader) { m_clipboardReader = std::move(reader); }
    std::string clipboardText() const;

    // Remote controls.
    void beginReceivingRemoteControlEvents() { m_receivingRemoteControls = true; }
    void endReceivingRemoteControlEvents() { m_receivingRemoteControls = false; }
    bool isReceivingRemoteControlEvents() const { return m_receivingRemoteControls; }
    // Delivers an event from the system (media keys, the host): to the first
    // responder, else the key window's top controller, then up the chain.
    void sendRemoteControlEvent(const RemoteControlEvent&);
    void remoteControlReceived(const RemoteControlEvent&) override;

    // Status bar and indicators.
    bool isNetworkActivityIndicatorVisible = false;
    StatusBarStyle statusBarStyle = StatusBarStyle::Default;
    bool isStatusBarHidden = false;
    int applicationIconBadgeNumber = 0;
    bool isIdleTimerDisabled = false;
    void registerForRemoteNotifications() { m_registeredForRemote = true; }
    bool isRegisteredForRemoteNotifications() const { return m_registeredForRemote; }

private:
    void setState(State, const char* notification);
    std::shared_ptr<ApplicationDelegate> m_delegate;
    State m_state = State::Inactive;
    std::weak_ptr<Window> m_keyWindow;
    std::vector<std::weak_ptr<Window>> m_windows;
    URLOpener m_opener;
    ClipboardWriter m_clipboard;
    ClipboardReader m_clipboardReader;
    std::string m_copied;
    std::function<bool(const std::string&)> m_checker;
    std::vector<std::string> m_opened;
    bool m_receivingRemoteControls = false;
    bool m_registeredForRemote = false;
};

// The controller the user sees: from the key window's root, follows the
// selected tab, a navigation stack's visible controller and presented
// controllers to the end.
std::shared_ptr<ViewController> topViewController(std::shared_ptr<ViewController> root = nullptr);

} // namespace kit
