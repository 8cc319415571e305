// registerVorOrovurScreens: puts the audio tools' screens into the
// "Vororovur" storyboard registry (trim editor, voice changer, importer).
// The app calls it once at start-up; screens below this library open them
// by identifier.
#pragma once

void registerVorOrovurScreens();
