// The launch, the network decision with the offline start, and files opened
// into the app.
#include "App/AppDelegate.h"

#include "App/CustomNavigationViewController.h"
#include "Core/AnaEvent.h"
#include "Core/AnalyticsActions.h"
#include "Core/CMSConfig.h"
#include "Core/DatabaseRemoteConfigReader.h"
#include "Core/Utils.h"
#include "Recording/TakeRecovery.h"
#include "VorOrovur/ImportAudioViewController.h"
#include "kit/base/AppPaths.h"
#include "kit/base/Log.h"
#include "kit/base/TemporaryFiles.h"
#include "kit/base/UserDefaults.h"
#include "kit/base/WeakBind.h"
#include "kit/cloud/Database.h"
#include "kit/net/CharacterSet.h"
#include "kit/net/Reachability.h"
#include "kit/services/PhotoLibrary.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Storyboard.h"
#include "kit/ui/Window.h"

#include <system_error>

namespace fs = std::filesystem;

namespace {

// The local file a URL names: "file://" URLs (percent-decoded) and plain
// absolute paths; nothing for other schemes.
std::optional<fs::path> localPath(const std::string& url)
{
    constexpr std::string_view fileScheme = "file://";
    if (url.rfind(fileScheme, 0) == 0) {
        auto rest = url.substr(fileScheme.size());
        // "file://localhost/path" and "file:///path" name the same file.
        if (rest.rfind("localhost/", 0) == 0)
            rest = rest.substr(std::string_view("localhost").size());
        if (rest.empty() || rest.front() != '/')
            return std::nullopt;
        return fs::path(kit::percentDecode(rest));
    }
    // A plain path is taken literally: a "%20" in it is not decoded.
    if (!url.empty() && url.front() == '/')
        return fs::path(url);
    return std::nullopt;
}

// A Documents name for the file: its sanitised stem and extension, numbered
// when a file of that name is already there.
std::optional<fs::path> importDestination(const fs::path& source)
{
    auto stem = Utils::sanitizeFileName(source.stem().string());
    if (stem.empty())
        stem = "imported";
    // extension() keeps its dot, so "song.wav" gives ".wav" and then "wav". An empty extension
    // needs offset 0, because substr(1) on an empty string throws.
    auto extension = Utils::sanitizeFileName(source.extension().string().substr(source.extension().empty() ? 0 : 1));
    // Number 0 gives "song.wav" and number 1 "song-1.wav"; without an extension no dot is added.
    auto name = [&](int number) {
        auto base = number == 0 ? stem : stem + "-" + std::to_string(number);
        return extension.empty() ? base : base + "." + extension;
    };
    // Tries at most 1000 names, "song" and then "song-1" to "song-999". When all are taken there
    // is no destination and openURL refuses the file.
    for (int number = 0; number < 1000; ++number) {
        auto candidate = kit::AppPaths::documentPath(name(number));
        if (!candidate)
            return std::nullopt;
        std::error_code error;
        if (!fs::exists(*candidate, error))
            return candidate;
    }
    return std::nullopt;
}

} // namespace

// The order matters: the window and its root must exist before the network check, which presents
// its alert on that root, and the database reference must be set before a reader is made over it.
bool AppDelegate::didFinishLaunching(const kit::Json& /*options*/)
{
    // What a killed run left: takes it was recording become voice records;
    // files it was writing under temporary names go.
    TakeRecovery::recoverInterruptedTakes();
    kit::sweepTemporaryFiles(kit::AppPaths::home());
    kit::sweepTemporaryFiles(kit::PhotoLibrary::shared().folder());
    auto& application = kit::Application::shared();
    window = std::make_shared<kit::Window>(kit::Screen::main().bounds());
    application.statusBarStyle = kit::StatusBarStyle::LightContent;
    window->setRootViewController(kit::Storyboard("LaunchScreen").instantiate("rootVC"));
    window->makeKeyAndVisible();

    installShellHooks();
    refDatabase = kit::Database::database().reference();
    // A reader that was set beforehand is kept, so the settings then load through it instead of
    // the database.
    if (!configReader)
        configReader = std::make_shared<DatabaseRemoteConfigReader>(*refDatabase);
    CMSConfig::loadConfig(configReader, kit::weakBind(sharedSelf(), [](AppDelegate& self) { self.configDidLoad(); }));

    checkInternetConnection();
    application.beginReceivingRemoteControlEvents();
    return true;
}

// This delegate as the shared one holds it; none for a delegate made apart
// from it, whose answers then go nowhere.
std::weak_ptr<AppDelegate> AppDelegate::sharedSelf()
{
    return shared().get() == this ? shared() : nullptr;
}

bool AppDelegate::isConnectedToNetwork() { return kit::Reachability::isReachable(); }

// Ends in one of three ways: online, offline at once, or an alert that leaves the choice to the
// user. Only the online path clears isUseOffline; only a completed startOfflineMode sets it.
void AppDelegate::checkInternetConnection()
{
    if (isConnectedToNetwork()) {
        isUseOffline = false;
        AnaEvent::logEvent(AnalyticsActions::appUseOnline);
        return;
    }
    if (!CMSConfig::settings().isNeedToCheckInternet) {
        AnaEvent::logEvent(AnalyticsActions::appUseNoInternet);
        startOfflineMode();
        return;
    }
    auto alert = kit::AlertController::make("Internet Problem", "Please check your internet connection");
    // Cancel has no handler, so the app stays on the screen it shows and the offline flag keeps
    // its value.
    alert->addAction(kit::AlertAction::make("Cancel", kit::AlertAction::Style::Cancel));
    alert->addAction(kit::AlertAction::make("Use Offline", kit::AlertAction::Style::Default,
        kit::weakBind(sharedSelf(), [](AppDelegate& self, kit::AlertAction&) { self.startOfflineMode(); })));
    if (window && window->rootViewController())
        window->rootViewController()->present(alert, true);
    AnaEvent::logEvent(AnalyticsActions::appNoInternetDetected);
}

// Without a readable manifest nothing changes, not even the flag. Otherwise the settings and the
// flag are in place before the root screen is built, so code that runs during that step already
// sees the offline state.
void AppDelegate::startOfflineMode()
{
    auto document = CMSConfig::readManifest();
    if (!document)
        return;
    CMSConfig::applyConfig(*document);
    isUseOffline = true;
    setupRootViewController(kit::UserDefaults::standard().stringForKey(initKey).value_or(""));
    navigationVC()->setupPlayerView();
    startAds();
    AnaEvent::logEvent(AnalyticsActions::appUseOffline);
}

bool AppDelegate::openURL(const std::string& url, const kit::Json& /*options*/)
{
    auto source = localPath(url);
    std::error_code error;
    // symlink_status does not follow links, so a symbolic link is refused just like a folder or a
    // missing file.
    if (!source || !fs::is_regular_file(fs::symlink_status(*source, error))) {
        KIT_LOG_ERROR() << "Ignored an opened URL that is not an existing local file: " << url;
        return false;
    }
    fs::path stored = *source;
    // A file already inside Documents is used where it lies; copying it would leave a numbered
    // duplicate beside it.
    if (!kit::AppPaths::isInside(*source, kit::AppPaths::documents())) {
        auto destination = importDestination(*source);
        if (!destination || !kit::copyFileWhole(*source, *destination, error)) {
            // When no free name was found, error is still clear and the message carries no reason.
            KIT_LOG_ERROR() << "Could not copy the opened file " << source->string() << " into Documents"
                      << (error ? ": " + error.message() : std::string());
            return false;
        }
        stored = *destination;
    }
    KIT_LOG_INFO() << "import url = " << url;
    // Stored before the screen is opened: openImportScreen may find no screen to push on, and
    // openURL still returns true with the file remembered here.
    importingURL = stored;
    openImportScreen(stored);
    return true;
}

void AppDelegate::openImportScreen(const fs::path& file)
{
    auto top = topViewController();
    if (!top)
        return;
    auto screen = kit::Storyboard(ImportAudioViewController::storyboardName)
                      .instantiate<ImportAudioViewController>(ImportAudioViewController::identifier);
    if (!screen)
        return;
    // Set before the push, so the screen has its file by the time it is shown.
    screen->audioURL = file;
    if (auto navigation = top->navigationController())
        navigation->push(screen, true);
}
