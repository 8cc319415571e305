#include "VorOrovur/ImportAudioViewController.h"

#include "kit/ui/Storyboard.h"

void ImportAudioViewController::registerScene()
{
    kit::Storyboard::registerClass<ImportAudioViewController>(storyboardName, identifier);
}
