// installSoundsShell: fills the sound boards' seam (SoundsShell) with the
// app delegate's players: a sound plays through the mini player once it is
// in the window, otherwise in the audio player screen; the current channel
// is the app delegate's. Called at start-up with the screen registration.
#pragma once

void installSoundsShell();
