/*
 * Forwards the feed's requests to a services object that the app installs, and chooses the player
 * for a sound. The object is held weakly in one shared slot, and a call locks it for as long as it
 * runs, so services that are gone count as none installed. Sounds do not use the slot but go
 * straight to the audio shell.
 */
#include "Home/HomeHandOver.h"

#include "Audio/AudioShell.h"
#include "kit/base/SingletonResets.h"
#include "kit/base/WeakBind.h"
#include "kit/ui/ScreenEdgePanGestureRecognizer.h"
#include "kit/ui/ViewController.h"

namespace {
// A static inside a function is made on first use, so the slot exists however early install or
// resetServices is called.
std::weak_ptr<HomeHandOver::Services>& homeHandOverServices()
{
    static std::weak_ptr<HomeHandOver::Services> services;
    return services;
}
} // namespace

void HomeHandOver::install(std::weak_ptr<Services> services) { homeHandOverServices() = std::move(services); }

void HomeHandOver::resetServices() { homeHandOverServices().reset(); }

std::shared_ptr<HomeHandOver::Services> HomeHandOver::installed() { return homeHandOverServices().lock(); }

void HomeHandOver::configureNativeAd(kit::CollectionViewCell& cell, const PlaylistItem& section)
{
    if (auto services = installed())
        services->configureNativeAd(cell, section);
}

std::shared_ptr<kit::ViewController> HomeHandOver::makeMatchScreen(const std::shared_ptr<Match>& match, bool detail)
{
    auto services = installed();
    // Null is a normal answer here, and callers must be ready for it.
    return services ? services->makeMatchScreen(match, detail) : nullptr;
}

void HomeHandOver::placeBannerAboveTabBar()
{
    if (auto services = installed())
        services->placeBannerAboveTabBar();
}

void HomeHandOver::attachSideMenuSwipe(kit::ViewController& screen)
{
    screen.view()->addGestureRecognizer(std::make_shared<kit::ScreenEdgePanGestureRecognizer>(
        kit::weakBind(screen, [](kit::ViewController& target, kit::GestureRecognizer& pan) {
            // A pan reports several states as the finger moves. Reacting to the first one alone
            // asks for the menu once per swipe.
            if (pan.state() != kit::GestureRecognizer::State::Began)
                return;
            // Looked up at the swipe, not when the recognizer is attached, so services installed
            // later are still found.
            if (auto services = installed())
                services->showSideMenu(target);
        })));
}

bool HomeHandOver::playSound(const RadioItem& item, const std::vector<RadioItem>& list, int index)
{
    auto& audio = AudioShell::shared();
    if (audio.miniBarInWindow()) {
        audio.playInMiniBar(item, list, index);
        return true;
    }
    audio.presentRadio(item, list, index);
    // The result lets the caller tell the mini player from the presented player.
    return false;
}

// Tests start every case from the first state (kit/base/SingletonResets.h).
static const kit::SingletonReset singletonResetHomeHandOver { &HomeHandOver::resetServices };
