// StoreContainer: the app's one object store and the reload flags that
// tell screens a list under them changed.
//
// The container holds all stored user data (the "RadioFavouriteModel"
// model) and is opened at first use under the current app home; reset()
// forgets it so the next use reopens it (tests, between cases).
//
// The reload flags follow one pattern: a writer sets a flag after a change;
// the screen that shows the data reloads when it comes on screen and clears
// the flag. Main thread only.
#pragma once

#include "Core/PersistentContainer.h"

namespace StoreContainer {

// The container, made and loaded at first use.
PersistentContainer& shared();
// Saves the view context when it has changes; a failure is reported as
// "Unresolved error ..." on stderr and the context is rolled back.
void saveContext();
void reset();

} // namespace StoreContainer

struct ReloadFlags {
    // Lists changed by saves and downloads (guesses, audio, recordings...).
    bool isShouldReload = false;
    // Local playlists changed.
    bool isShouldReloadLocaPlaylist = false;
    // Saved videos changed.
    bool isShouldReloadLibraryVideo = false;

    static ReloadFlags& shared();
    // Every flag cleared (tests, between cases).
    static void reset();
};
