// The sound boards' nibs, registered with kit's nib registry: the sound
// tiles and rows ("SoundCollectionViewCell", "SoundThumbCollectionViewCell",
// "CarouselItemCollectionViewCell", "SoundViewCell"). Names already
// registered (a test's stand-in) are left alone. The app calls this once at
// start-up.
#pragma once

void registerSoundScreens();
