#include "App/AppScreens.h"

#include "App/LaunchScreenViewController.h"
#include "Recording/RecordViewController.h"
#include "Sports/Rank/LeagueRankViewController.h"
#include "VorOrovur/ImportAudioViewController.h"

void registerAppScreens()
{
    LaunchScreenViewController::registerScene();
    RecordViewController::registerScene();
    ImportAudioViewController::registerScene();
    LeagueRankViewController::registerScreen();
}
