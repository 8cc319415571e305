/*
 * Shows a star-rating alert when the store review service calls its prompt, which install() sets
 * to showPrompt(). The alert goes over the controller found by promptPresenter(), and a chosen
 * star ends in a log line.
 */
#include "kit/host/RatingPrompt.h"

#include "kit/base/Log.h"
#include "kit/services/StoreReview.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/Application.h"
#include "kit/ui/Window.h"

#include <string>

namespace kit {

namespace {

// The controller the prompt shows over: the last one presented from the root.
std::shared_ptr<ViewController> promptPresenter()
{
    auto window = Application::shared().keyWindow();
    auto current = window ? window->rootViewController() : nullptr;
    while (current) {
        // A controller on its way out is passed over, so the alert rests on the one beneath it.
        auto presented = current->presentedViewController();
        if (!presented || presented == current || presented->isBeingDismissed())
            break;
        current = presented;
    }
    return current;
}

void showPrompt()
{
    auto presenter = promptPresenter();
    // With nothing to present from, the request is dropped without a log line.
    if (!presenter)
        return;
    auto alert = AlertController::make(RatingPrompt::title, RatingPrompt::message, AlertController::Style::Alert);
    std::string stars;
    for (int count = 1; count <= 5; ++count) {
        // The label grows by one star each turn, so the third action reads as three stars and its
        // handler logs 3.
        stars += "\u2605";
        alert->addAction(AlertAction::make(stars, AlertAction::Style::Default, [count](AlertAction&) {
            KIT_LOG_INFO() << "kit/host: rated " << count << " of 5 (simulated; nothing is sent)";
        }));
    }
    alert->addAction(AlertAction::make(RatingPrompt::notNow, AlertAction::Style::Cancel, [](AlertAction&) { }));
    presenter->present(alert, true);
}

} // namespace

void RatingPrompt::install() { StoreReview::setPrompt(showPrompt); }

void RatingPrompt::uninstall() { StoreReview::setPrompt(nullptr); }

} // namespace kit
