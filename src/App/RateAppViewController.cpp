/*
 * Builds the rating page in code and turns star changes and button taps into a rating request and
 * analytics events. The chosen stars wait in rateAppStars until either button logs them. A rate
 * tap picks the store page, the system prompt or nothing from a stored marker and the settings,
 * then raises a tap count in the user defaults. The marker written by one tap decides what the
 * next one does.
 */
#include "App/RateAppViewController.h"

#include "App/RateAppUtils.h"
#include "Core/AnaEvent.h"
#include "Core/AnalyticsActions.h"
#include "Core/CMSConfig.h"
#include "Core/ShellOperations.h"
#include "Core/Utils.h"
#include "Views/AppFont.h"
#include "kit/base/UserDefaults.h"
#include "kit/base/WeakBind.h"
#include "kit/services/StoreReview.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Nib.h"
#include "kit/ui/Screen.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr uint32_t pageBackground = 0x121212;
constexpr uint32_t rateButtonBackground = 0x2E7D32;

std::shared_ptr<kit::Button> makeButton(const std::string& title, double fontSize)
{
    auto button = kit::Button::withTitle(title);
    button->titleLabel()->setFont(appFont("-Semibold", fontSize));
    button->setTitleColor(kit::Color::white());
    button->setTitleColor(kit::Color::white().withAlpha(0.5), kit::ControlState::Highlighted);
    return button;
}
}

void RateAppViewController::registerNib()
{
    kit::Nib::registerController(nibName, [] { return std::make_shared<RateAppViewController>(); });
}

std::shared_ptr<RateAppViewController> RateAppViewController::instantiateFromNib()
{
    // Registers on demand, so the page can be made before anyone has called registerNib. The plain
    // construction at the end covers a nib that yields no controller of this type.
    if (!kit::Nib::has(nibName))
        registerNib();
    if (auto made = kit::Nib::instantiateController<RateAppViewController>(nibName))
        return made;
    return std::make_shared<RateAppViewController>();
}

// The nib: a title, the stars, the rate and skip buttons stacked in the
// middle of the screen, and the indicator over the rate button.
void RateAppViewController::loadView()
{
    auto screen = kit::Screen::main().bounds();
    auto root = std::make_shared<kit::View>(kit::Rect { 0, 0, screen.width(), screen.height() });
    root->setBackgroundColor(CMSConfig::settings().themeStyle.bgColor.value_or(kit::Color::fromRGB(pageBackground)));
    setView(root);

    // Leaves 24 points on each side but caps the column at 360: a 320 wide screen gives width 272
    // and left 24, a 414 wide one gives width 360 and left 27.
    const double width = std::min(screen.width() - 48, 360.0);
    const double left = (screen.width() - width) / 2;
    // Measured from the middle of the screen, the steps below put the title at -150, the stars at
    // -50, the rate button at +30 and the skip button at +96. Changing one step moves everything
    // under it.
    double y = screen.height() / 2 - 150;
    // All margins flex and the sizes stay fixed, so the group keeps its place around the centre
    // when the view is resized.
    const unsigned centred = kit::Autoresizing::FlexibleLeftMargin | kit::Autoresizing::FlexibleRightMargin
        | kit::Autoresizing::FlexibleTopMargin | kit::Autoresizing::FlexibleBottomMargin;

    auto title = std::make_shared<kit::Label>(kit::Rect { left, y, width, 80 });
    title->setText("Enjoying the app?\nTell us with a rating.");
    title->setNumberOfLines(0);
    title->setTextAlignment(kit::TextAlignment::Center);
    title->setFont(appFont("-Bold", 22));
    title->setTextColor(CMSConfig::settings().themeStyle.textColor.value_or(kit::Color::white()));
    title->setAutoresizingMask(centred);
    root->addSubview(title);
    y += 100;

    auto stars = std::make_shared<StarRatingView>(kit::Rect { (screen.width() - 250) / 2, y, 250, 50 });
    stars->setAutoresizingMask(centred);
    root->addSubview(stars);
    y += 80;

    auto rate = makeButton("Rate the app", 18);
    rate->setFrame({ left, y, width, 50 });
    rate->setBackgroundColor(kit::Color::fromRGB(rateButtonBackground));
    rate->layer().cornerRadius = 25;
    rate->setAutoresizingMask(centred);
    root->addSubview(rate);
    y += 66;

    auto skip = makeButton("Not now", 16);
    skip->setFrame({ left, y, width, 44 });
    skip->setAutoresizingMask(centred);
    root->addSubview(skip);

    auto indicator = std::make_shared<kit::ActivityIndicatorView>(kit::ActivityIndicatorView::Style::WhiteLarge);
    indicator->color = kit::Color::white();
    // y is the skip button's top by now, so taking 66 off gives the rate button's top again; 6.5
    // more centres the 37 high indicator in the 50 high button. The 66 must match the step added
    // after the rate button.
    indicator->setFrame({ (screen.width() - 37) / 2, y - 66 + (50 - 37) / 2.0, 37, 37 });
    indicator->setAutoresizingMask(centred);
    indicator->setHidden(true);
    // Added last so that it draws above the rate button.
    root->addSubview(indicator);

    // The members are weak and the view tree keeps the controls alive, so the accessors return
    // null before loadView has run.
    m_lblRateAppTitle = title;
    m_ratingView = stars;
    m_btnRateApp = rate;
    m_btnSkip = skip;
    m_activityIndicator = indicator;

    // The controls live in the page's view, which the page owns.
    stars->addAction(kit::ControlEvent::ValueChanged, [this](kit::Control& sender) {
        ratingView_ChangeValue(static_cast<StarRatingView&>(sender));
    });
    rate->addAction(kit::ControlEvent::TouchUpInside, [this](kit::Control&) { bntRateAppClicked(); });
    skip->addAction(kit::ControlEvent::TouchUpInside, [this](kit::Control&) { bntSkipClicked(); });
}

void RateAppViewController::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    ShellOperations::shared().bannerHidden(true);
    // Replaces only the normal title colour of the rate button; its highlighted colour and the
    // skip button stay as makeButton set them.
    if (auto color = CMSConfig::settings().themeStyle.textColor; color && btnRateApp())
        btnRateApp()->setTitleColor(*color, kit::ControlState::Normal);
    ShellOperations::shared().trackScreen(screenName, "open");
}

void RateAppViewController::viewWillDisappear(bool animated)
{
    kit::ViewController::viewWillDisappear(animated);
    // Gives the banner back only when the settings enable it, so leaving the page cannot bring up
    // a banner that is switched off.
    ShellOperations::shared().bannerHidden(!CMSConfig::settings().admob.isEnableBanner);
}

void RateAppViewController::ratingView_ChangeValue(StarRatingView& sender)
{
    // Drops the fraction: 4.5 counts as 4, and 0.5 becomes 0, which logStars treats as no choice.
    rateAppStars = int(std::trunc(sender.value()));
}

void RateAppViewController::logStars() const
{
    if (rateAppStars > 0)
        AnaEvent::logEvent(std::string(AnalyticsActions::rateAppStarsPrefix) + std::to_string(rateAppStars));
}

void RateAppViewController::bntRateAppClicked()
{
    rateApp();
    logStars();
}

void RateAppViewController::bntSkipClicked()
{
    // Stars picked before skipping are logged too, ahead of the skip event.
    logStars();
    AnaEvent::logEvent(AnalyticsActions::rateAppSkip);
    auto navigation = navigationController();
    if (!navigation)
        dismiss(true);
    else if (isBackRoot)
        navigation->popToRoot(true);
    else
        navigation->pop(true);
}

void RateAppViewController::rateApp()
{
    const auto& settings = CMSConfig::settings();
    auto& defaults = kit::UserDefaults::standard();
    // The default text of storeKitKey equals RateAppUtils::storeKitReviewKey, which
    // RateAppUtils::rateApp reads; changing only one of them would cut that link. With an empty
    // appID the marker is ignored and the prompt can be requested again.
    if (RateAppUtils::hasMarker(storeKitKey) && !settings.appID.empty()) {
        if (auto link = RateAppUtils::storePageURL()) {
            kit::Application::shared().openURL(*link);
            AnaEvent::logEvent(AnalyticsActions::showRateView);
        }
    } else if (settings.isEnableRateStoreKit) {
        if (auto indicator = activityIndicator()) {
            indicator->setHidden(false);
            indicator->startAnimating();
        }
        kit::StoreReview::requestReview();
        // The request hands back no result here, so the indicator is stopped by time and not by
        // the user's answer.
        m_delays.add(Utils::delay(indicatorSeconds, kit::weakBind(*this, [](RateAppViewController& self) {
            if (auto indicator = self.activityIndicator())
                indicator->stopAnimating();
        })));
        // Marks that the prompt was requested, not that it was shown or answered.
        defaults.setString(storeKitKey, "1");
        defaults.synchronize();
        AnaEvent::logEvent(AnalyticsActions::showStoreKitRateView);
    } else if (auto link = RateAppUtils::storePageURL()) {
        kit::Application::shared().openURL(*link);
        AnaEvent::logEvent(AnalyticsActions::showRateView);
    }
    defaults.setInteger(RateAppUtils::hasRatedAppKey, defaults.integerForKey(RateAppUtils::hasRatedAppKey) + 1);
    defaults.synchronize();
    // Comes on top of the event of the branch taken, so a tap that opens the store page logs both
    // showRateView and requestRatingApp.
    AnaEvent::logEvent(AnalyticsActions::requestRatingApp);
}
