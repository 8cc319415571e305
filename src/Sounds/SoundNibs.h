// The sound boards' nibs and scenes, registered with kit's registries: the
// sound tiles and rows ("SoundCollectionViewCell",
// "SoundThumbCollectionViewCell", "CarouselItemCollectionViewCell",
// "SoundViewCell"), the category tiles ("CarouselCatCollectionViewCell",
// "SoundCetegoryCollectionViewCell", "ChannelItemCollectionViewCell") and
// the screens ("Main"/"SoundViewController", "Main"/"SoundCategoryVC").
// Names already registered (a test's stand-in) are left alone. The app
// calls this once at start-up.
#pragma once

void registerSoundScreens();
