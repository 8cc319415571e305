// registerVorOrovurScreens: puts the audio tools' screens into the
// storyboard registries — "Vororovur": trim editor, voice changer,
// importer, track chooser, joiner; "Main": the mix list; "VideoEditor":
// the audio extractor.
// The app calls it once at start-up; screens below this library open them
// by identifier.
#pragma once

void registerVorOrovurScreens();
