/*
 * Makes the menu-related screens known to the storyboard and nib registries, so later lookups by
 * name can build them.
 */
#include "App/MenuScreens.h"

#include "App/MoreViewController.h"
#include "App/SettingViewController.h"
#include "App/SideMenuTableView.h"
#include "kit/ui/Storyboard.h"

void registerMenuScreens()
{
    SideMenuTableView::registerScene();
    MoreViewController::registerScene();
    SettingViewController::registerNib();
    kit::Storyboard::registerClass<SettingViewController>("Main", SettingViewController::nibName);
}
