/*
 * Drives the application object's life cycle and passes URLs, clipboard text and remote-control
 * events between the delegate, the controllers and the callbacks a host installs. A state change
 * tells the delegate first and posts its notification second, and a change that does not fit the
 * current state returns early. Windows are held weakly, so their owners must keep them alive.
 */
#include "kit/ui/Application.h"

#include "kit/base/Log.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/Queue.h"
#include "kit/base/SingletonResets.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TabBarController.h"
#include "kit/ui/Window.h"

#include <algorithm>

namespace kit {

namespace {
std::shared_ptr<Application>& instance()
{
    static std::shared_ptr<Application> app = std::make_shared<Application>();
    return app;
}
}

Application& Application::shared() { return *instance(); }

// The first responder is cleared before the old instance is replaced. A reference taken from
// shared() earlier does not follow to the new instance, so call shared() again after a reset.
void Application::reset()
{
    Responder::resetFirstResponder();
    instance() = std::make_shared<Application>();
}

bool Application::launch(const Json& options)
{
    // A false result is only handed back to the caller: the launch notification and the move to
    // active follow either way.
    bool ok = m_delegate ? m_delegate->didFinishLaunching(options) : true;
    NotificationCenter::defaultCenter().post(didFinishLaunchingNotification);
    becomeActive();
    return ok;
}

void Application::setState(State state, const char* notification)
{
    // Stored before posting, so an observer that reads state() sees the new state.
    m_state = state;
    NotificationCenter::defaultCenter().post(notification);
}

void Application::becomeActive()
{
    if (m_state == State::Active)
        return;
    // Set before the delegate call, unlike the other transitions: didBecomeActive() already sees
    // Active, while willResignActive() still sees the state being left.
    m_state = State::Active;
    if (m_delegate)
        m_delegate->didBecomeActive();
    NotificationCenter::defaultCenter().post(didBecomeActiveNotification);
}

void Application::resignActive()
{
    if (m_state != State::Active)
        return;
    if (m_delegate)
        m_delegate->willResignActive();
    setState(State::Inactive, willResignActiveNotification);
}

void Application::enterBackground()
{
    // Leaving the active state comes first, so Active goes through Inactive to Background and both
    // pairs of callbacks run in that order. From Inactive or Background this call does nothing.
    resignActive();
    if (m_state == State::Background)
        return;
    if (m_delegate)
        m_delegate->didEnterBackground();
    setState(State::Background, didEnterBackgroundNotification);
}

void Application::enterForeground()
{
    if (m_state != State::Background)
        return;
    if (m_delegate)
        m_delegate->willEnterForeground();
    // Passes through Inactive because becomeActive() returns early only when the state is already
    // Active; observers get the foreground notification before the active one.
    setState(State::Inactive, willEnterForegroundNotification);
    becomeActive();
}

void Application::terminate()
{
    if (m_delegate)
        m_delegate->willTerminate();
    NotificationCenter::defaultCenter().post(willTerminateNotification);
}

void Application::setKeyWindow(std::shared_ptr<Window> window)
{
    // Null clears the key window but leaves the window list as it was.
    m_keyWindow = window;
    if (!window)
        return;
    // Expired entries lock to null and so never match the non-null window; a window made key twice
    // is listed once.
    bool known = std::any_of(m_windows.begin(), m_windows.end(), [&](auto& w) { return w.lock() == window; });
    if (!known)
        m_windows.push_back(window);
}

std::vector<std::shared_ptr<Window>> Application::windows() const
{
    std::vector<std::shared_ptr<Window>> out;
    for (auto& w : m_windows)
        if (auto window = w.lock())
            out.push_back(window);
    return out;
}

bool Application::handleOpenURL(const std::string& url, const Json& options)
{
    return m_delegate && m_delegate->openURL(url, options);
}

bool Application::copyToClipboard(const std::string& text)
{
    // Kept even when no writer is installed or the writer fails, so clipboardText() can still
    // return it while there is no reader.
    m_copied = text;
    if (!m_clipboard) {
        KIT_LOG_ERROR() << "kit: no clipboard installed; not copying";
        return false;
    }
    return m_clipboard(text);
}

std::string Application::clipboardText() const { return m_clipboardReader ? m_clipboardReader() : m_copied; }

bool Application::canOpenURL(const std::string& url) const
{
    if (m_checker)
        return m_checker(url);
    // Without a checker this is a test of form only: "app-settings:" passes, while "settings" (no
    // colon) and "a b:c" (a space) do not.
    return url.find(':') != std::string::npos && url.find(' ') == std::string::npos;
}

void Application::openURL(const std::string& url, OnceCallback<void(bool)> completion)
{
    completion.requireRun("Application::openURL");
    // Recorded before the opener runs, so openedURLs() lists attempts, including those that fail.
    m_opened.push_back(url);
    bool ok = false;
    if (m_opener)
        ok = m_opener(url);
    else
        KIT_LOG_ERROR() << "kit: no URL opener installed; not opening " << url;
    // Queued rather than called here, so the completion never runs inside openURL(). The result is
    // captured by value because this frame is gone by then.
    if (completion)
        mainQueue().async([completion = std::move(completion), ok]() mutable { completion(ok); });
}

void Application::sendRemoteControlEvent(const RemoteControlEvent& event)
{
    // One receiver is chosen and the function returns; passing the event further up is left to
    // that receiver's own remoteControlReceived().
    if (auto first = Responder::firstResponder()) {
        first->remoteControlReceived(event);
        return;
    }
    if (auto top = topViewController()) {
        top->remoteControlReceived(event);
        return;
    }
    remoteControlReceived(event);
}

void Application::remoteControlReceived(const RemoteControlEvent& event)
{
    if (m_delegate)
        m_delegate->remoteControlReceived(event);
}

std::shared_ptr<ViewController> topViewController(std::shared_ptr<ViewController> root)
{
    if (!root) {
        auto window = Application::shared().keyWindow();
        if (!window)
            return nullptr;
        root = window->rootViewController();
    }
    auto current = root;
    while (current) {
        // Presented controllers are checked before tabs and stacks, so a controller presented by a
        // tab controller wins over its selected tab. The comparison with current stops a
        // controller that reports itself from looping forever.
        if (auto presented = current->presentedViewController(); presented && presented != current) {
            current = presented;
            continue;
        }
        if (auto tabs = std::dynamic_pointer_cast<TabBarController>(current)) {
            if (auto selected = tabs->selectedViewController()) {
                current = selected;
                continue;
            }
        }
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(current)) {
            if (auto top = nav->topViewController()) {
                current = top;
                continue;
            }
        }
        // Reached when nothing leads further, so an empty tab or navigation controller is itself
        // the result.
        break;
    }
    return current;
}

// Tests start every case from the first state (kit/base/SingletonResets.h).
const SingletonReset singletonResetApplication { &Application::reset };

} // namespace kit
