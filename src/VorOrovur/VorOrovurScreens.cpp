#include "VorOrovur/VorOrovurScreens.h"

#include "VorOrovur/ImportAudioViewController.h"
#include "VorOrovur/PlaySoundsViewController.h"
#include "VorOrovur/SoundEditorVC.h"

void registerVorOrovurScreens()
{
    SoundEditorVC::registerScene();
    PlaySoundsViewController::registerScene();
    ImportAudioViewController::registerScene();
}
