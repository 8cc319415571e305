#include "Recording/RecordViewController.h"

#include "kit/ui/Storyboard.h"

void RecordViewController::registerScene()
{
    kit::Storyboard::registerClass<RecordViewController>(storyboardName, identifier);
}
