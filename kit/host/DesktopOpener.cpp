/*
 * Checks a target's form before a child process is started for it: openFromApp() answers the
 * settings link inside the app and sends the rest to openWithDesktop(), which asks
 * isDesktopOpenable() first.
 */
#include "kit/host/DesktopOpener.h"

#include "kit/base/Log.h"
#include "kit/host/AppSettingsViewController.h"
#include "kit/ui/Application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <filesystem>
#include <thread>

extern char** environ;

namespace kit {

bool isDesktopOpenable(const std::string& target)
{
    if (target.rfind("http://", 0) == 0 || target.rfind("https://", 0) == 0)
        return target.find_first_of(" \n\r\t") == std::string::npos;
    std::string path = target.rfind("file://", 0) == 0 ? target.substr(7) : target;
    std::error_code code;
    // With an error_code, a failed lookup counts as not existing instead of throwing.
    return !path.empty() && path.front() == '/' && std::filesystem::exists(path, code);
}

bool openWithDesktop(const std::string& target)
{
    if (!isDesktopOpenable(target)) {
        KIT_LOG_ERROR() << "kit/host: not opening " << target << ": only web links and existing files open";
        return false;
    }
    std::string program = "xdg-open";
    char* argv[] = { program.data(), const_cast<char*>(target.c_str()), nullptr };
    pid_t pid = 0;
    int status = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    // posix_spawnp returns the error number itself, so strerror takes status and not errno.
    if (status != 0) {
        KIT_LOG_ERROR() << "kit/host: cannot start xdg-open: " << std::strerror(status);
        return false;
    }
    // Reap the opener when it ends; it usually hands over and exits at once.
    std::thread([pid] {
        int ignored = 0;
        waitpid(pid, &ignored, 0);
    }).detach();
    return true;
}

bool openFromApp(const std::string& target)
{
    if (target == Application::openSettingsURLString)
        return AppSettingsViewController::present();
    return openWithDesktop(target);
}

} // namespace kit
