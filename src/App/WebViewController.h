// WebViewController: one web page under a header with a title and a back
// button.
//
// Pushed from the side menu or the home feed with a configuration item
// (its key is the address, its title the title), or made as a "web" tab,
// when it finds the first tab section of type "web" itself and hides the
// back button. The page is chosen once, when the view loads. Only http and
// https addresses are loaded; any other address leaves the page blank under
// its title. The shared loading overlay covers the page for two seconds,
// whether or not the page has loaded by then. The status bar's network
// activity indicator is on while a page loads and goes off when the load
// ends or fails. The header keeps the first title; the screen does not
// follow the web view's own navigation. Main thread only.
#pragma once

#include "Core/MenuItemReceiver.h"
#include "Core/PlaylistItem.h"
#include "Views/LoadingOverlay.h"
#include "kit/base/RunLoop.h"
#include "kit/services/WebView.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

class WebViewController : public kit::ViewController, public MenuItemReceiver {
public:
    static constexpr const char* nibName = "WebViewController";
    static constexpr const char* storyboardName = "Main";
    // The tab type (and storyboard identifier) of a web tab.
    static constexpr const char* webTabType = "web";
    static constexpr const char* screenName = "WebviewVC";
    static constexpr double overlaySeconds = 2;
    static constexpr double loadTimeout = 60;

    static void registerScreens();
    static std::shared_ptr<WebViewController> instantiateFromNib();

    std::string headerTitle;
    std::optional<std::string> webURL;
    std::optional<PlaylistItem> sectionItem;
    // The page has its own back button, so only the item matters.
    void receiveMenuItem(const PlaylistItem& item, bool) override { sectionItem = item; }

    std::shared_ptr<kit::View> headerView() const { return m_headerView.lock(); }
    std::shared_ptr<kit::Button> btnBack() const { return m_btnBack.lock(); }
    std::shared_ptr<kit::Label> lblTitlte() const { return m_lblTitlte.lock(); }
    std::shared_ptr<kit::WebView> webview() const { return m_webview.lock(); }

    void loadView() override;
    void viewDidLoad() override;

    // Shows the title and loads the address (http and https only).
    void loadPage(const std::string& address, const std::string& title);
    void btnBack_Clicked();

private:
    class LoadObserver;

    std::weak_ptr<kit::View> m_headerView;
    std::weak_ptr<kit::Button> m_btnBack;
    std::weak_ptr<kit::Label> m_lblTitlte;
    std::weak_ptr<kit::WebView> m_webview;
    std::shared_ptr<LoadObserver> m_loadObserver;
    // The page's cover and the timer that takes it away; both go with the screen.
    LoadingCover m_cover;
    std::unique_ptr<kit::Timer> m_coverTimer;
};
