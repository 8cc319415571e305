#include "Playlists/ChoosePlaylistVC.h"

#include "kit/ui/Storyboard.h"

void ChoosePlaylistVC::registerScene() { kit::Storyboard::registerClass<ChoosePlaylistVC>(storyboardName, identifier); }
