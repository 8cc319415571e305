// ShellHooks: what the app installs into the libraries under it, so they
// reach the app without linking it: the shell operations (players, tab
// bar, notification permission, the camera roll's permission page, the
// database root), the audio players' and mini bar's shell, the window
// hooks a launched app adds, and the video shell (through which the
// closing of every platform movie-player screen brings the banner and the
// mini player back).
// Installing again replaces what was installed. Main thread only.
#pragma once

namespace ShellHooks {

// Everything: done at launch and when the movie-player screen is first made.
void install();
// Only what the libraries need to reach the app (the shell operations, the
// audio shell and the video shell); tests install these alone.
void installOperations();

} // namespace ShellHooks
