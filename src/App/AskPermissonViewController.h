// AskPermissonViewController: the page that asks for access to the photo
// library.
//
// Made from its nib ("AskPermissonViewController") over the theme gradient
// (made once at load, with the screen's size then, below every other layer).
// Once access is granted (already at load, or after the request button) the
// page finishes: it closes itself when opened with isDismis, and otherwise
// completes the first run: it stores the init key and lets the app delegate
// put the tab bar in as the window's root. A refusal prints a line and shows
// the "Access denied" alert, whose OK opens the app's page in the system
// settings; the page stays open. The close button dismisses a presented
// page; on the first-run page it completes the first run without access,
// so a refusal still leads into the app. The platform answers the request
// off the main queue; the page moves back to the main queue before acting.
#pragma once

#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/ViewController.h"

#include <memory>

class AskPermissonViewController : public kit::ViewController {
public:
    static constexpr const char* nibName = "AskPermissonViewController";
    static constexpr const char* deniedTitle = "Access denied";
    static constexpr const char* deniedMessage = "Please go to setting to allow access permission";

    static void registerNib();
    static std::shared_ptr<AskPermissonViewController> instantiateFromNib();

    // Close the page when access is granted, instead of finishing the first run.
    bool isDismis = false;

    std::shared_ptr<kit::Button> btnRequest() const { return m_btnRequest.lock(); }
    std::shared_ptr<kit::Button> btnClose() const { return m_btnClose.lock(); }

    void loadView() override;
    void viewDidLoad() override;

    void requestPermisson_Clicked();
    void dismis_Clicked();

    void requestPermission();
    void finish();
    void showDeniedAlert();

private:
    void scheduleOnMain(void (AskPermissonViewController::*step)());

    std::weak_ptr<kit::Button> m_btnRequest;
    std::weak_ptr<kit::Button> m_btnClose;
};
