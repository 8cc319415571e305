/*
 * Gathers the registrations of the app's screens in one call, some made directly on a screen class
 * and others through a function for a whole area. It has to run before AppStartup builds the tab
 * bar, because the tabs and the offline recorder are looked up by storyboard name and identifier.
 * A tab whose scene cannot be made is left out without a message, so a new screen needs its
 * registration here or in one of the area functions.
 */
#include "App/AppScreens.h"

#include "App/LaunchScreenViewController.h"
#include "Radio/RadioScreens.h"
#include "App/NativeAdCollectionViewCell.h"
#include "App/SmartAdViewController.h"
#include "App/AppPagesScreens.h"
#include "Home/HomeViewController.h"
#include "App/MenuScreens.h"
#include "Home/RecentVideoViewController.h"
#include "Playlists/ChoosePlaylistVC.h"
#include "Playlists/LocalPlaylistDetailVC.h"
#include "Playlists/LocalPlaylistVC.h"
#include "Playlists/MusicLibraryViewController.h"
#include "Recording/RecordingScreens.h"
#include "Sounds/SoundNibs.h"
#include "Sports/MatchList/MatchesViewController.h"
#include "Sports/Predict/PredictScreens.h"
#include "Sports/Rank/LeagueRankViewController.h"
#include "Sports/MatchDetail/MatchDetailViewController.h"
#include "Sports/News/NewsScreens.h"
#include "VideoEditor/VideoEditorScreens.h"
#include "VorOrovur/VorOrovurScreens.h"

void registerAppScreens()
{
    registerRadioScreens();
    LaunchScreenViewController::registerScene();
    registerRecordingScreens();
    registerVorOrovurScreens();
    SmartAdViewController::registerNib();
    NativeAdCollectionViewCell::registerNib();
    registerNewsScreens();
    // Includes the "web" scene of "Main", which a tab list can name.
    registerAppPages();
    registerMenuScreens();
    LeagueRankViewController::registerScreen();
    MatchDetailViewController::registerScene();
    registerPredictScreens();
    MatchesViewController::registerScene();
    registerVideoEditorScreens();
    ChoosePlaylistVC::registerScene();
    LocalPlaylistDetailVC::registerScene();
    LocalPlaylistVC::registerScene();
    MusicLibraryViewController::registerScene();
    RecentVideoViewController::registerScene();
    registerSoundScreens();
    HomeViewController::registerScene();
}
