/*
 * Gives each of the five radio view controllers its own registerScene call; a new radio screen has
 * to be added here to be registered with them.
 */
#include "Radio/RadioScreens.h"

#include "Radio/CategoryChannelsViewController.h"
#include "Radio/HistoryViewController.h"
#include "Radio/RadioCategoryViewController.h"
#include "Radio/RadioFavouriteViewController.h"
#include "Radio/RadioPlayerViewController.h"

void registerRadioScreens()
{
    RadioCategoryViewController::registerScene();
    CategoryChannelsViewController::registerScene();
    HistoryViewController::registerScene();
    RadioPlayerViewController::registerScene();
    RadioFavouriteViewController::registerScene();
}
