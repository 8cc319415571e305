#include "App/AppScreens.h"

#include "App/LaunchScreenViewController.h"
#include "App/AppPagesScreens.h"
#include "App/NativeAdCollectionViewCell.h"
#include "App/SmartAdViewController.h"
#include "Recording/RecordViewController.h"
#include "Sports/MatchList/MatchesViewController.h"
#include "Sports/Predict/PredictScreens.h"
#include "Sports/Rank/LeagueRankViewController.h"
#include "Sports/MatchDetail/MatchDetailViewController.h"
#include "VorOrovur/ImportAudioViewController.h"

void registerAppScreens()
{
    LaunchScreenViewController::registerScene();
    RecordViewController::registerScene();
    ImportAudioViewController::registerScene();
    registerAppPages();
    LeagueRankViewController::registerScreen();
    SmartAdViewController::registerNib();
    NativeAdCollectionViewCell::registerNib();
    MatchDetailViewController::registerScene();
    registerPredictScreens();
    MatchesViewController::registerScene();
}
