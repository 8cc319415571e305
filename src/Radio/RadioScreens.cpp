#include "Radio/RadioScreens.h"

#include "Radio/CategoryChannelsViewController.h"
#include "Radio/HistoryViewController.h"
#include "Radio/RadioCategoryViewController.h"

void registerRadioScreens()
{
    RadioCategoryViewController::registerScene();
    CategoryChannelsViewController::registerScene();
    HistoryViewController::registerScene();
}
