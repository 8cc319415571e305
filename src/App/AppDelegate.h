// AppDelegate: the hub of the app: shared flags and the persistent container.
//
// One instance per process, reached through appDelegate(). The reload flags
// follow one pattern: a writer sets a flag after a change; the screen that
// shows the data reloads when it comes on screen and clears the flag. The
// persistent container holds all stored user data and is opened at first
// use. Main thread only.
#pragma once

#include "App/PersistentContainer.h"

#include <memory>

namespace kit {
class Window;
}
class PlayerViewController;

class AppDelegate {
public:
    // The app's window, made at launch; none before that.
    std::shared_ptr<kit::Window> window;

    // Lists changed by saves and downloads (guesses, audio, recordings...).
    bool isShouldReload = false;
    // Local playlists changed.
    bool isShouldReloadLocaPlaylist = false;
    // Saved videos changed.
    bool isShouldReloadLibraryVideo = false;

    // The "RadioFavouriteModel" container, made and loaded at first use.
    PersistentContainer& persistentContainer();

    // The one video player screen, made from its nib at first use and kept.
    std::shared_ptr<PlayerViewController> playerVC();

    // Saves the view context when it has changes; a failure is reported as
    // "Unresolved error ..." on stderr and the context is rolled back.
    void saveContext();

    // Forgets the shared instance so the next appDelegate() starts fresh
    // (tests, between cases; the container then reopens under the current
    // app home).
    static void resetShared();

private:
    std::unique_ptr<PersistentContainer> container;
    std::shared_ptr<PlayerViewController> m_playerVC;
};

// The process-wide app delegate.
AppDelegate& appDelegate();
