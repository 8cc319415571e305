// AppLaunch: the first code that runs: the window with the launch screen,
// the database root, the settings load, the launch-time network decision
// and the offline start that replaces the settings load when the device is
// offline.
//
// The settings answer and the "Use Offline" choice go to the shared app
// delegate's own operations, bound weakly; a delegate made apart from the
// shared one gets no answers. The offline flag turns on at an offline start
// and stays on for the process. The app delegate owns the one instance and
// answers its launch operations with it. Main thread only.
#pragma once

#include "Core/RemoteConfigReader.h"

#include <memory>

class AppDelegate;

class AppLaunch {
public:
    explicit AppLaunch(AppDelegate& app);

    // Window and launch screen, database root, settings load, the network
    // decision, remote controls.
    void run();
    // Online: the offline flag off. Offline: asks first when the settings
    // say so ("Internet Problem"), else starts offline at once.
    void checkInternetConnection();
    // Applies the built-in manifest and starts with the recorder on top;
    // nothing without a readable manifest.
    void startOfflineMode();

    // True after an offline start, for the rest of the process.
    bool isUseOffline() const { return m_isUseOffline; }

    // Where the settings load reads a remote document; made over the
    // database root at launch when nobody set one (tests set their own).
    void setConfigReader(std::shared_ptr<RemoteConfigReader> reader) { m_configReader = std::move(reader); }

private:
    AppDelegate& m_app;
    std::shared_ptr<RemoteConfigReader> m_configReader;
    bool m_isUseOffline = false;
};
