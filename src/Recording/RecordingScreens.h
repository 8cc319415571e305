// registerRecordingScreens: puts the voice recording screens into the
// storyboard registries ("Main": the record screen and the audio files list;
// "Vororovur": the record detail) with the nibs they load. The app calls it
// once at start-up.
#pragma once

void registerRecordingScreens();
