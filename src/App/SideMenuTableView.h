// SideMenuTableView: the side menu, the configured destinations grouped by
// priority under a header.
//
// Rows come from the settings' "sideMenu" list (else the bundled fallback
// list), read once per screen. A tap logs "side-menu-clicked-" + type and
// runs the type's action: most types push a screen, made by storyboard
// identifier or nib name, on the navigation controller that holds the menu,
// handing it the tapped item and back flag through MenuItemReceiver. A
// target nobody registered yet opens nothing and says so on stderr. While on
// screen it holds interstitials back (InterstitialController::isMenuOpening) and lies
// above the window banner and mini player, which come to the front again
// when it disappears. It covers the left of the window (menuWidth); the app
// shows dimmed beside it, and a tap there closes the menu. Main thread only.
#pragma once

#include "Views/LoadingOverlay.h"
#include "kit/base/RunLoop.h"
#include "Core/SectionItems.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class SideMenuTableView : public kit::ViewController,
                          public kit::TableViewDataSource,
                          public kit::TableViewDelegate {
public:
    static constexpr const char* storyboardName = "Main";
    static constexpr const char* identifier = "SideMenuTableView";
    static constexpr double rowHeight = 44;
    static constexpr double footerHeight = 120;
    static constexpr double dimOverlaySeconds = 2;
    static constexpr const char* grantedMessage = "You will be received notification soon";
    // The menu is at most this wide and leaves at least outsideMinimum of the
    // window beside it, where a tap closes it.
    static constexpr double widest = 360;
    static constexpr double outsideMinimum = 64;
    static constexpr const char* outsideIdentifier = "sideMenuOutside";
    static double menuWidth(double windowWidth);
    static constexpr const char* deniedMessage = "You have not permissed push notification. Please go to setting to enable it.";

    // How a menu type opens its screen: from a storyboard by identifier, or
    // (no storyboard) from the nib of the class name; whether the screen
    // gets the item and whether it shows a back button.
    struct Destination {
        std::vector<std::string> types;
        std::optional<std::string> storyboard;
        std::string identifier;
        bool receivesItem = false;
        bool showsBack = false;
    };
    static const std::vector<Destination>& destinations();
    static const Destination* destinationFor(const std::string& type);
    // Whether a tap on an item of this type does something: one of the
    // menu's own actions ("home", "rateView", "share", "notification") or a
    // destination; the shipped menus are checked against it.
    static bool answersType(const std::string& type);

    static void registerScene();

    std::shared_ptr<kit::TableView> tblMenu() const { return m_tblMenu.lock(); }
    std::shared_ptr<kit::View> containerView() const { return m_containerView.lock(); }

    const PlaylistItems& sideMenuItems();
    std::optional<PlaylistItem> currentMenuItem;
    const std::map<int, PlaylistItems>& sections() const { return m_sections; }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // The presenter opens the menu again: what it pushed before is gone.
    void opensOnItsRows() { m_returningFromDestination = false; }

    void buildMenuSections();
    void openMenuItem(kit::IndexPath path);
    void shareApp();
    void rateAppFromMenu();
    void checkNotificationPermission();
    void showNotificationAlert(const std::string& message, bool withSettingsAction);

    int numberOfSections(kit::TableView&) override;
    int numberOfRows(kit::TableView&, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView&, kit::IndexPath) override;
    std::optional<double> heightForRow(kit::TableView&, kit::IndexPath) override { return rowHeight; }
    std::optional<double> heightForHeader(kit::TableView&, int) override { return 10; }
    std::optional<double> heightForFooter(kit::TableView&, int) override { return 0.1; }
    void didSelectRow(kit::TableView&, kit::IndexPath path) override { openMenuItem(path); }

private:
    void open(const Destination&, const PlaylistItem&);
    void preloadSmartBanner();

    std::weak_ptr<kit::TableView> m_tblMenu;
    std::weak_ptr<kit::View> m_containerView;
    std::weak_ptr<kit::View> m_outsideView;
    std::optional<PlaylistItems> m_sideMenuItems;
    std::map<int, PlaylistItems> m_sections;
    // The rate row's cover and the timer that takes it away; both go with the menu.
    LoadingCover m_rateCover;
    std::unique_ptr<kit::Timer> m_rateCoverTimer;
    // A destination was pushed over the menu: back from it leaves the menu too.
    bool m_returningFromDestination = false;
};
