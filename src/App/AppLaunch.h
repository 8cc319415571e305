// AppLaunch: the first code that runs: the window with the launch screen,
// the database root, the settings load, the launch-time network decision
// and the offline start that replaces the settings load when the device is
// offline.
//
// It also takes files handed to the app (OpenedFile) and keeps the last one
// until the import or record screen has taken it. The settings answer and
// the "Use Offline" choice go to the start-up of the shared app delegate,
// bound weakly; a delegate made apart from the shared one gets no answers.
// The offline flag turns on at an offline start and stays on for the
// process. The app delegate owns the one instance (launch()). Main thread
// only.
#pragma once

#include "Core/RemoteConfigReader.h"
#include "kit/cloud/DatabaseReference.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

class AppDelegate;
class AppStartup;

class AppLaunch {
public:
    AppLaunch(AppDelegate& app, AppStartup& startup);

    // Window and launch screen, database root, settings load, the network
    // decision, remote controls.
    void run();
    // Online: the offline flag off. Offline: asks first when the settings
    // say so ("Internet Problem"), else starts offline at once.
    void checkInternetConnection();
    // Applies the built-in manifest and starts with the recorder on top;
    // nothing without a readable manifest.
    void startOfflineMode();

    // A file handed to the app: accepted only when it is an existing
    // regular local file ("file://" URL or plain path), which is copied into
    // Documents under a safe name and handed to the import screen; anything
    // else is ignored with a message.
    bool openURL(const std::string& url);

    // True after an offline start, for the rest of the process.
    bool isUseOffline() const { return m_isUseOffline; }
    // Root of the realtime database, taken at launch; read by the settings
    // screen and the database readers (tests set their own, or none).
    const std::optional<kit::DatabaseReference>& refDatabase() const { return m_refDatabase; }
    void setRefDatabase(std::optional<kit::DatabaseReference> root) { m_refDatabase = std::move(root); }
    // The file last opened into the app (its copy in Documents); the import
    // and record screens clear it once they have imported it.
    const std::optional<std::filesystem::path>& importingURL() const { return m_importingURL; }
    void clearImportingURL() { m_importingURL.reset(); }

    // Where the settings load reads a remote document; made over the
    // database root at launch when nobody set one (tests set their own).
    void setConfigReader(std::shared_ptr<RemoteConfigReader> reader) { m_configReader = std::move(reader); }

private:
    AppDelegate& m_app;
    AppStartup& m_startup;
    std::shared_ptr<RemoteConfigReader> m_configReader;
    std::optional<kit::DatabaseReference> m_refDatabase;
    std::optional<std::filesystem::path> m_importingURL;
    bool m_isUseOffline = false;
};
