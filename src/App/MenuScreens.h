// registerMenuScreens: registers the side menu ("Main" scene
// "SideMenuTableView" and the row nib), the More screen ("Main" scene
// "MoreViewController", so a tab can name it) and the settings screen (nib
// controller "SettingViewController", also a "Main" scene) with its row nib.
// Called from registerAppScreens; registering again changes nothing.
#pragma once

void registerMenuScreens();
