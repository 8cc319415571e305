/*
 * Shows the app delegate's shared ad panel in the middle of the screen, with a title above it and
 * a button below that leads back. loadView lays out the places, and viewDidLoad moves the panel
 * in, becomes its delegate and fades the button in. The panel's callbacks then change the button:
 * a failed load shows it at once, and a click on the ad gives it another title. isClicked also
 * decides which event goBack logs.
 */
#include "App/SmartAdViewController.h"

#include "App/AppDelegate.h"
#include "App/CustomNavigationViewController.h"
#include "App/SmartBannerAdView.h"
#include "Core/AnaEvent.h"
#include "Core/AnalyticsActions.h"
#include "Views/AppFont.h"
#include "kit/base/WeakBind.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Nib.h"
#include "kit/ui/Screen.h"

namespace {

constexpr const char* freeAppTitle = "Using free app with ads";
constexpr const char* backHomeTitle = "Great, back home";
constexpr double skipButtonWidth = 240;
constexpr double skipButtonHeight = 44;
constexpr double titleHeight = 30;
constexpr double gap = 24;

// No translations are shipped, so a key is its own text.
std::string localized(const char* key) { return key; }

} // namespace

void SmartAdViewController::registerNib()
{
    // Repeated calls keep the first registration.
    if (!kit::Nib::has(nibName))
        kit::Nib::registerController(nibName, [] { return std::make_shared<SmartAdViewController>(); });
}

void SmartAdViewController::loadView()
{
    const auto screen = kit::Screen::main().bounds();
    auto root = std::make_shared<kit::View>(kit::Rect { 0, 0, screen.width(), screen.height() });
    root->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleHeight);

    // The ad's place is centred vertically and the others are measured from it: the title runs
    // from 54 to 24 points above its top edge, and the button starts 24 points below its bottom
    // edge.
    const double containerY = (screen.height() - SmartBannerAdView::height) / 2;
    auto title = std::make_shared<kit::Label>(kit::Rect { 0, containerY - gap - titleHeight, screen.width(), titleHeight });
    title->setText("Sponsored");
    title->setFont(appFont("-Semibold", 17));
    title->setTextColor(kit::Color::white());
    title->setTextAlignment(kit::TextAlignment::Center);
    title->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);

    auto container = std::make_shared<kit::View>(kit::Rect {
        (screen.width() - SmartBannerAdView::width) / 2, containerY, SmartBannerAdView::width, SmartBannerAdView::height });
    // Flexible margins on both sides keep the fixed width centred when the root view changes
    // width.
    container->setAutoresizingMask(kit::Autoresizing::FlexibleLeftMargin | kit::Autoresizing::FlexibleRightMargin);

    auto skip = std::make_shared<EmptyCustomBorderButton>(kit::Rect {
        (screen.width() - skipButtonWidth) / 2, containerY + SmartBannerAdView::height + gap, skipButtonWidth, skipButtonHeight });
    skip->setBorderWidth(1);
    skip->setAutoresizingMask(kit::Autoresizing::FlexibleLeftMargin | kit::Autoresizing::FlexibleRightMargin);
    skip->addAction(kit::ControlEvent::TouchUpInside,
        kit::weakBind(*this, [](SmartAdViewController& self, kit::Control&) { self.skip_ClickedWithSender(); }));

    root->addSubview(title);
    root->addSubview(container);
    root->addSubview(skip);
    lblTitle = title;
    containerView = container;
    skipBtn = skip;
    setView(root);
}

void SmartAdViewController::viewDidLoad()
{
    GradientViewController::viewDidLoad();

    // The panel is shared with the menu, which may have loaded its ad already, so its frame and
    // delegate are set anew for this screen.
    auto panel = appDelegate().smartBannerAdView();
    panel->setFrame({ 0, 0, SmartBannerAdView::width, SmartBannerAdView::height });
    panel->delegate = std::dynamic_pointer_cast<SmartAdViewController>(shared_from_this());
    if (auto container = containerView.lock())
        container->addSubview(panel);
    // Requests an ad only if none is loaded yet; the delegate is set beforehand so that this
    // screen hears the result.
    if (!panel->isLoadedAd && panel->bannerView)
        panel->bannerView->load(kit::AdRequest {});

    auto skip = skipBtn.lock();
    if (!skip)
        return;
    skip->setBorderColor(kit::Color::white());
    skip->setBackgroundColor(kit::Color::clear());
    skip->setTitleColor(kit::Color::white());
    skip->setTitle(localized(freeAppTitle));
    // Starts invisible so the fade has something to show. Both callbacks are bound weakly, so the
    // animation does not keep the button or the screen alive.
    skip->setAlpha(0);
    kit::View::animate(
        skipFadeSeconds, 0, kit::AnimationOptions::None,
        kit::weakBind(*skip, [](EmptyCustomBorderButton& button) { button.setAlpha(1); }),
        kit::weakBind(*this, [](SmartAdViewController& self, bool) { self.m_skipButtonShown = true; }));

    appDelegate().navigationVC()->trackScreenEvent(screenName, "open");
}

void SmartAdViewController::skip_ClickedWithSender() { goBack(); }

void SmartAdViewController::goBack()
{
    // If the menu pushed this screen, the root is the menu itself, whose viewDidAppear then closes
    // it, so the user lands back in the app.
    if (auto navigation = navigationController())
        navigation->popToRoot(true);
    AnaEvent::logEvent(isClicked ? AnalyticsActions::smartBannerWatchedBackClicked : AnalyticsActions::smartBannerSkipClicked);
}

void SmartAdViewController::didLoadedAdWithIsSuccess(bool isSuccess)
{
    // A loaded ad needs nothing here, as the fade begun in viewDidLoad brings the button in. After
    // a failure there is nothing to wait for, so it is made opaque directly.
    if (isSuccess)
        return;
    if (auto skip = skipBtn.lock())
        skip->setAlpha(1);
    m_skipButtonShown = true;
}

void SmartAdViewController::didClickedAd()
{
    // Kept for goBack, which logs the "watched" event instead of the "skip" one after a click.
    isClicked = true;
    if (auto skip = skipBtn.lock())
        skip->setTitle(localized(backHomeTitle));
}
