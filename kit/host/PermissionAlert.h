// PermissionAlert: the desktop's permission prompts (microphone, photos,
// notifications) as alerts in the app's own window.
//
// ask() presents an alert over the top-most presented controller of the key
// window, with "Don't Allow" and "OK", and returns at once: the run loop goes
// on while the person decides. The answer runs once, on the main queue, when
// an action is chosen; with no window or controller to show it in, it runs
// at once with false. install() makes these alerts the prompts of the audio
// session, the photo library and the notification centre; uninstall() takes
// them back. Main thread only.
#pragma once

#include "kit/base/OnceCallback.h"

#include <functional>
#include <memory>
#include <string>

namespace kit {

class ViewController;

class PermissionAlert {
public:
    static void ask(const std::string& title, const std::string& message, OnceCallback<void(bool granted)> answer);
    // What the host's own screens show over: the last controller presented
    // from the key window's root (none without a window).
    static std::shared_ptr<ViewController> presenter();
    static void install();
    static void uninstall();
};

} // namespace kit
