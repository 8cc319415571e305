// StoreContainer: the app's one object store and the reload flags that
// tell screens a list under them changed.
//
// The container holds all stored user data (the "RadioFavouriteModel"
// model) and is opened at first use under the current app home; reset()
// forgets it so the next use reopens it (tests, between cases). A screen
// that will use it soon may have its store file opened on a worker ahead of
// that (openSoon): the first use then takes the opened store over, waiting
// for it if the worker is still opening it, and a store the worker could not
// open is opened again on the main thread as if nothing had been tried.
//
// The reload flags follow one pattern: a writer sets a flag after a change;
// the screen that shows the data reloads when it comes on screen and clears
// the flag. Main thread only.
#pragma once

#include "Core/PersistentContainer.h"

namespace StoreContainer {

// The container, made and loaded at first use.
PersistentContainer& shared();
// Starts opening the store file on a worker when nothing has opened it yet.
void openSoon();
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
