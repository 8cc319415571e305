#include "App/AppScreens.h"

#include "App/LaunchScreenViewController.h"
#include "App/AppPagesScreens.h"
#include "App/MenuScreens.h"
#include "App/NativeAdCollectionViewCell.h"
#include "App/SmartAdViewController.h"
#include "Recording/RecordViewController.h"
#include "Sports/Rank/LeagueRankViewController.h"
#include "VorOrovur/ImportAudioViewController.h"

void registerAppScreens()
{
    LaunchScreenViewController::registerScene();
    RecordViewController::registerScene();
    ImportAudioViewController::registerScene();
    registerAppPages();
    registerMenuScreens();
    SmartAdViewController::registerNib();
    NativeAdCollectionViewCell::registerNib();
    LeagueRankViewController::registerScreen();
}
