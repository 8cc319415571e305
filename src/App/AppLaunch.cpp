#include "App/AppLaunch.h"

#include "App/AppDelegate.h"
#include "App/AppStartup.h"
#include "App/OpenedFile.h"
#include "App/CustomNavigationViewController.h"
#include "App/ShellHooks.h"
#include "Core/AnaEvent.h"
#include "Core/AnalyticsActions.h"
#include "Core/CMSConfig.h"
#include "Core/DatabaseRemoteConfigReader.h"
#include "Recording/TakeRecovery.h"
#include "kit/base/Checks.h"
#include "kit/base/FirstFrame.h"
#include "kit/base/Log.h"
#include "kit/base/ScratchFolder.h"
#include "kit/base/UserDefaults.h"
#include "kit/base/WeakBind.h"
#include "kit/cloud/Database.h"
#include "kit/net/Reachability.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Storyboard.h"
#include "kit/ui/Window.h"

AppLaunch::AppLaunch(AppDelegate& app, AppStartup& startup)
    : m_app(app)
    , m_startup(startup)
{
}

void AppLaunch::run()
{
    KIT_ASSERT_MAIN_THREAD();
    // What a killed run left in its scratch folder: takes it was recording
    // become voice records; files it was writing go. Nothing else is looked at.
    // No records list shows before the first frame is on screen, and looking
    // costs the launch the scratch folders' making and reading.
    kit::firstFrame().afterShown([] { TakeRecovery::recoverInterruptedTakes(); });
    // Removing files can wait on the disk (a filesystem that discards freed
    // blocks as it frees them), and nobody needs them gone before the first
    // frame is on screen.
    kit::firstFrame().afterShown([] { kit::ScratchFolder::sweepAbandoned(); });
    auto& application = kit::Application::shared();
    auto window = std::make_shared<kit::Window>(kit::Screen::main().bounds());
    m_app.setWindow(window);
    // Every list in the window keeps its last row clear of the banner, the
    // mini player and the corner player, wherever they stand.
    window->setBottomOverlayCover([](const kit::View& view) { return appDelegate().overlays().cover(view); });
    application.statusBarStyle = kit::StatusBarStyle::LightContent;
    window->setRootViewController(kit::Storyboard("LaunchScreen").instantiate("rootVC"));
    window->makeKeyAndVisible();

    ShellHooks::install();
    m_refDatabase = kit::Database::database().reference();
    if (!m_configReader)
        m_configReader = std::make_shared<DatabaseRemoteConfigReader>(*m_refDatabase);
    CMSConfig::loadConfig(m_configReader, kit::weakBind(m_app.sharedSelf(), [](AppDelegate& self) { self.startup().configDidLoad(); }));

    checkInternetConnection();
    application.beginReceivingRemoteControlEvents();
}

void AppLaunch::checkInternetConnection()
{
    KIT_ASSERT_MAIN_THREAD();
    if (kit::Reachability::isReachable()) {
        m_isUseOffline = false;
        AnaEvent::logEvent(AnalyticsActions::appUseOnline);
        return;
    }
    if (!CMSConfig::settings().isNeedToCheckInternet) {
        AnaEvent::logEvent(AnalyticsActions::appUseNoInternet);
        startOfflineMode();
        return;
    }
    auto alert = kit::AlertController::make("Internet Problem", "Please check your internet connection");
    alert->addAction(kit::AlertAction::make("Cancel", kit::AlertAction::Style::Cancel));
    alert->addAction(kit::AlertAction::make("Use Offline", kit::AlertAction::Style::Default,
        kit::weakBind(m_app.sharedSelf(), [](AppDelegate& self, kit::AlertAction&) { self.launch().startOfflineMode(); })));
    const auto& window = m_app.window();
    if (window && window->rootViewController())
        window->rootViewController()->present(alert, true);
    AnaEvent::logEvent(AnalyticsActions::appNoInternetDetected);
}

void AppLaunch::startOfflineMode()
{
    KIT_ASSERT_MAIN_THREAD();
    auto document = CMSConfig::readManifest();
    if (!document)
        return;
    CMSConfig::applyConfig(*document);
    m_isUseOffline = true;
    m_startup.setupRootViewController(kit::UserDefaults::standard().stringForKey(AppDelegate::initKey).value_or(""));
    m_startup.parkPlayerOnceShown();
    m_startup.preparePlayerAhead();
    m_startup.startAds();
    AnaEvent::logEvent(AnalyticsActions::appUseOffline);
}

bool AppLaunch::openURL(const std::string& url)
{
    KIT_ASSERT_MAIN_THREAD();
    auto stored = OpenedFile::storeInDocuments(url);
    if (!stored)
        return false;
    KIT_LOG_INFO() << "import url = " << url;
    m_importingURL = *stored;
    OpenedFile::pushImportScreen(*stored);
    return true;
}
