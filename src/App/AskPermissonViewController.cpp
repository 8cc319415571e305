/*
 * Builds the photo-access page in code and leads it to one of two endings. Loading checks whether
 * access was given earlier; if not, the request button asks the library, and the answer goes
 * either to finish() or to the denied alert. finish() then looks at isDismis to choose between
 * closing the page and completing the first run. Steps that follow a library answer are bound
 * weakly and run on the main queue, so they act on the page only while it exists.
 */
#include "App/AskPermissonViewController.h"

#include "App/AppDelegate.h"
#include "Core/AnaEvent.h"
#include "Core/AnalyticsActions.h"
#include "Core/CMSConfig.h"
#include "Core/Utils.h"
#include "Views/AppFont.h"
#include "kit/base/Log.h"
#include "kit/base/Queue.h"
#include "kit/base/UserDefaults.h"
#include "kit/base/WeakBind.h"
#include "kit/draw/IconFont.h"
#include "kit/services/PhotoLibrary.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/Application.h"
#include "kit/ui/GradientLayer.h"
#include "kit/ui/Nib.h"
#include "kit/ui/Screen.h"

#include <algorithm>

// Ties the nib name to a plain constructor call; the layout itself comes from loadView().
void AskPermissonViewController::registerNib()
{
    kit::Nib::registerController(nibName, [] { return std::make_shared<AskPermissonViewController>(); });
}

// Registers the builder on demand, so callers need no set-up beforehand. Should the nib still
// yield nothing of this type, a directly made page takes its place, and the result is therefore
// never null.
std::shared_ptr<AskPermissonViewController> AskPermissonViewController::instantiateFromNib()
{
    if (!kit::Nib::has(nibName))
        registerNib();
    if (auto made = kit::Nib::instantiateController<AskPermissonViewController>(nibName))
        return made;
    return std::make_shared<AskPermissonViewController>();
}

// The nib: a close button at the top, a photo glyph, a title and a text in
// the middle, and the request button below them.
void AskPermissonViewController::loadView()
{
    auto screen = kit::Screen::main().bounds();
    auto root = std::make_shared<kit::View>(kit::Rect { 0, 0, screen.width(), screen.height() });
    setView(root);
    const kit::Color textColor = CMSConfig::settings().themeStyle.textColor.value_or(kit::Color::white());
    // At least 24 points stay free on both sides, and the column stops growing at 420. A 390-point
    // screen gives width 342 and left 24; a 1024-point screen gives 420 and 302.
    const double width = std::min(screen.width() - 48, 420.0);
    const double left = (screen.width() - width) / 2;
    // With all four margins flexible, the views keep their size and their relative place when the
    // page's view is resized.
    const unsigned centred = kit::Autoresizing::FlexibleLeftMargin | kit::Autoresizing::FlexibleRightMargin
        | kit::Autoresizing::FlexibleTopMargin | kit::Autoresizing::FlexibleBottomMargin;
    // Running top edge of the column, starting 170 points above the middle. On an 844-point screen
    // the glyph starts at 252, the title at 362, the text at 406 and the button at 506, ending at
    // 556. A changed height above has to be matched in the step that follows it, or the views
    // overlap.
    double y = screen.height() / 2 - 170;

    auto close = kit::Button::make();
    close->titleLabel()->setFont(kit::IconFont::uiFont(kit::IconStyle::Solid, 22));
    close->setTitle(kit::IconFont::glyph("xmark", kit::IconStyle::Solid).value_or("x"));
    close->setTitleColor(textColor);
    // Sits 16 points from the right edge and 8 below the top safe area. Its left and bottom
    // margins flex, so it stays in that corner on a resize.
    close->setFrame({ screen.width() - 16 - 44, kit::Screen::main().profile().safeAreaInsets.top + 8, 44, 44 });
    close->setAutoresizingMask(kit::Autoresizing::FlexibleLeftMargin | kit::Autoresizing::FlexibleBottomMargin);
    root->addSubview(close);

    auto glyph = std::make_shared<kit::Label>(kit::Rect { left, y, width, 90 });
    glyph->setFont(kit::IconFont::uiFont(kit::IconStyle::Regular, 72));
    glyph->setText(kit::IconFont::glyph("images", kit::IconStyle::Regular).value_or(""));
    glyph->setTextColor(textColor);
    glyph->setTextAlignment(kit::TextAlignment::Center);
    glyph->setAutoresizingMask(centred);
    root->addSubview(glyph);
    y += 110;

    auto title = std::make_shared<kit::Label>(kit::Rect { left, y, width, 36 });
    title->setText("Allow access to your photos");
    title->setFont(appFont("-Bold", 22));
    title->setTextColor(textColor);
    title->setTextAlignment(kit::TextAlignment::Center);
    title->setAutoresizingMask(centred);
    root->addSubview(title);
    y += 44;

    auto text = std::make_shared<kit::Label>(kit::Rect { left, y, width, 72 });
    text->setText("The video maker and the video browser need your photo library to find your videos and to save the ones you make.");
    // Zero removes the line limit, letting the sentence wrap within its 72 points.
    text->setNumberOfLines(0);
    text->setFont(appFont("-Regular", 15));
    text->setTextColor(textColor.withAlpha(0.85));
    text->setTextAlignment(kit::TextAlignment::Center);
    text->setAutoresizingMask(centred);
    root->addSubview(text);
    y += 100;

    auto request = kit::Button::withTitle("Allow access");
    request->titleLabel()->setFont(appFont("-Semibold", 18));
    request->setTitleColor(kit::Color::fromRGB(0x1B3A4B));
    request->setBackgroundColor(kit::Color::white());
    // Half of the button's height of 50, which makes its ends round.
    request->layer().cornerRadius = 25;
    request->setFrame({ left, y, width, 50 });
    request->setAutoresizingMask(centred);
    root->addSubview(request);

    // The members are weak and the root view holds the buttons, so btnRequest() and btnClose()
    // return null before the view is loaded.
    m_btnClose = close;
    m_btnRequest = request;
    // The buttons live in the page's view, which the page owns.
    request->addAction(kit::ControlEvent::TouchUpInside, [this](kit::Control&) { requestPermisson_Clicked(); });
    close->addAction(kit::ControlEvent::TouchUpInside, [this](kit::Control&) { dismis_Clicked(); });
}

void AskPermissonViewController::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    // The theme gradient, below everything the page shows.
    view()->layer().insertSublayer(Utils::gradientLayer(), 0);
    // Access may have been granted earlier. finish() is then queued instead of called, so that it
    // dismisses the page or swaps the window's root only after viewDidLoad has returned.
    if (kit::PhotoLibrary::shared().authorizationStatus() == kit::PhotoAuthorizationStatus::Authorized) {
        AnaEvent::logEvent(AnalyticsActions::authozined);
        scheduleOnMain(&AskPermissonViewController::finish);
    } else {
        AnaEvent::logEvent(AnalyticsActions::authenDenied);
    }
    AnaEvent::logEvent(AnalyticsActions::askPermissionOpen);
}

void AskPermissonViewController::requestPermisson_Clicked() { requestPermission(); }

void AskPermissonViewController::dismis_Clicked()
{
    // Shown as the first-run root there is nothing to dismiss to; closing
    // then goes on into the app without photo access, so a user who refused
    // is never stuck on this page.
    if (!presentingViewController() && !isDismis) {
        finish();
        return;
    }
    dismiss(true);
}

// Takes a member function so that different steps can share one weak binding; a step whose page
// has gone by the time the queue reaches it is skipped.
void AskPermissonViewController::scheduleOnMain(void (AskPermissonViewController::*step)())
{
    kit::mainQueue().async(kit::weakBind(*this, [step](AskPermissonViewController& self) { (self.*step)(); }));
}

void AskPermissonViewController::requestPermission()
{
    // With access already granted the library is not asked again; finish() is still queued, so
    // both paths end the page from the main queue and not inside the button's action.
    auto& library = kit::PhotoLibrary::shared();
    if (library.authorizationStatus() == kit::PhotoAuthorizationStatus::Authorized) {
        scheduleOnMain(&AskPermissonViewController::finish);
        return;
    }
    // The answer comes on the library's own queue: the bound step is made
    // here, on the main thread, and only handed to the main queue from there.
    auto next = kit::weakBind(*this, [](AskPermissonViewController& self, bool granted) {
        if (granted)
            self.finish();
        else
            self.showDeniedAlert();
    });
    library.requestAuthorization([next](kit::PhotoAuthorizationStatus status) {
        // Any status other than Authorized counts as a refusal and leads to the alert.
        bool granted = status == kit::PhotoAuthorizationStatus::Authorized;
        if (!granted)
            KIT_LOG_INFO() << "restriced manually";
        // Captures the bound step and the result but not the page itself, so nothing on the
        // library's queue touches the page.
        kit::mainQueue().async([next, granted] { next(granted); });
    });
}

// Reached after a grant and also from the close button on the first-run page, so it must not
// assume that photo access exists.
void AskPermissonViewController::finish()
{
    if (isDismis) {
        dismiss(true);
        return;
    }
    auto& defaults = kit::UserDefaults::standard();
    // The key is stored and synchronized before the root is replaced, so the finished first run is
    // on record by the time the app moves on.
    defaults.setString(AppDelegate::initKey, AppDelegate::initKeyValue);
    defaults.synchronize();
    appDelegate().startup().setupRootViewController(AppDelegate::initKeyValue);
}

void AskPermissonViewController::showDeniedAlert()
{
    auto alert = std::make_shared<kit::AlertController>(deniedTitle, deniedMessage, kit::AlertController::Style::Alert);
    // No handler: the alert closes and the page stays, ready for another try.
    alert->addAction(kit::AlertAction::make("Cancel", kit::AlertAction::Style::Destructive));
    alert->addAction(kit::AlertAction::make("OK", kit::AlertAction::Style::Default, [](kit::AlertAction&) {
        kit::Application::shared().openURL(kit::Application::openSettingsURLString);
    }));
    present(alert, true);
}
