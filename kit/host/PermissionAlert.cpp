/*
 * Asks permission questions with alerts and passes the yes or no back through a callback.
 * install() registers one prompt closure with each of three services; a service's request then
 * reaches ask(), which finds a controller through presenter() and presents a two-button alert over
 * it. The callback travels by move from the service to the buttons, so whoever holds it last is
 * the one to answer.
 */
#include "kit/host/PermissionAlert.h"

#include "kit/playback/AudioSession.h"
#include "kit/services/PhotoLibrary.h"
#include "kit/services/UserNotificationCenter.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/Application.h"
#include "kit/ui/Window.h"

#include <memory>

namespace kit {

std::shared_ptr<ViewController> PermissionAlert::presenter()
{
    auto window = Application::shared().keyWindow();
    auto current = window ? window->rootViewController() : nullptr;
    while (current) {
        auto presented = current->presentedViewController();
        // A controller that reports itself as presented would keep this loop going for ever, so it
        // ends the walk too.
        if (!presented || presented == current)
            break;
        current = presented;
    }
    return current;
}

void PermissionAlert::ask(const std::string& title, const std::string& message, OnceCallback<void(bool granted)> answer)
{
    auto presenter = PermissionAlert::presenter();
    if (!presenter) {
        answer(false);
        return;
    }
    auto alert = AlertController::make(title, message, AlertController::Style::Alert);
    // Either button answers; the one answer is shared by both.
    auto held = std::make_shared<OnceCallback<void(bool)>>(std::move(answer));
    // Copied into both handlers; each copy keeps the callback alive through held after ask() has
    // returned.
    auto reply = [held](bool granted) {
        if (*held)
            (*held)(granted);
    };
    alert->addAction(AlertAction::make("Don't Allow", AlertAction::Style::Cancel, [reply](AlertAction&) { reply(false); }));
    alert->addAction(AlertAction::make("OK", AlertAction::Style::Default, [reply](AlertAction&) { reply(true); }));
    presenter->present(alert, true);
}

void PermissionAlert::install()
{
    AudioSession::setRecordPermissionPrompt([](OnceCallback<void(bool)> answer) {
        // Posted, so the request returns before the alert shows.
        mainQueue().async([answer = std::move(answer)]() mutable {
            ask("Microphone", "Kickmora would like to access the microphone.", std::move(answer));
        });
    });
    // Not posted, unlike the microphone's: with no presenter, the false answer arrives before this
    // prompt returns.
    PhotoLibrary::shared().setPermissionPrompt([](OnceCallback<void(bool)> answer) {
        ask("Photos", "Kickmora would like to access your photos.", std::move(answer));
    });
    // The first argument is ignored, so the wording is the same whatever was requested.
    UserNotificationCenter::current().setPermissionPrompt([](unsigned, OnceCallback<void(bool)> answer) {
        ask("Notifications", "Kickmora would like to send you notifications.", std::move(answer));
    });
}

void PermissionAlert::uninstall()
{
    AudioSession::setRecordPermissionPrompt(nullptr);
    PhotoLibrary::shared().setPermissionPrompt(nullptr);
    UserNotificationCenter::current().setPermissionPrompt(nullptr);
}

} // namespace kit
