// PlaybackLibraries: the libraries players open on first use (FFmpeg, and
// SDL for the sound device), loaded ahead on a worker once the app's first
// frame is drawn, and the shared worker queue's threads, started there. Loading them takes the dynamic loader a good while and
// stalls every thread of the process as it maps them; done on the first
// video the person opens, it would hold up the frames that open the player.
// The work goes through the first-frame gate, so a program that is ending
// never starts it and waits for it to end.
#pragma once

namespace kit {

// Starts the loading once per process (later calls do nothing); returns at once.
void loadPlaybackLibrariesSoon();

} // namespace kit
