/*
 * Builds a header and a web view in code, settles on one address and title when the view loads,
 * and starts that page under a temporary cover. loadView must run first, since viewDidLoad and
 * loadPage reach the controls through weak pointers it fills. A load switches the app's network
 * indicator on, and a small navigation delegate switches it off again. A screen with neither an
 * address nor an item takes its page from the configured tabs.
 */
#include "App/WebViewController.h"

#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/ShellOperations.h"
#include "Views/AppFont.h"
#include "Views/LoadingOverlay.h"
#include "kit/base/Queue.h"
#include "kit/draw/IconFont.h"
#include "kit/net/Url.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Nib.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Storyboard.h"

#include <algorithm>

// Turns the network activity indicator off when a load ends or fails; it
// tells the screen nothing else.
class WebViewController::LoadObserver : public kit::WebViewNavigationDelegate {
public:
    void webViewDidFinishNavigation(kit::WebView&) override { stop(); }
    void webViewDidFailProvisionalNavigation(kit::WebView&, const kit::WebError&) override { stop(); }

private:
    // Both endings come here, so a failed load clears the indicator just as a finished one does.
    static void stop() { kit::Application::shared().isNetworkActivityIndicatorVisible = false; }
};

// One class answers to three registrations: a nib name, and two storyboard identifiers, so it can
// be made as a tab of type "web" or by its own name.
void WebViewController::registerScreens()
{
    kit::Nib::registerController(nibName, [] { return std::make_shared<WebViewController>(); });
    kit::Storyboard::registerClass<WebViewController>(storyboardName, webTabType);
    kit::Storyboard::registerClass<WebViewController>(storyboardName, nibName);
}

std::shared_ptr<WebViewController> WebViewController::instantiateFromNib()
{
    if (!kit::Nib::has(nibName))
        registerScreens();
    if (auto made = kit::Nib::instantiateController<WebViewController>(nibName))
        return made;
    // Falls back to plain construction, so callers get a screen even when the nib yields none.
    return std::make_shared<WebViewController>();
}

// The nib: the header (back button and title) across the top, below the
// status bar, and the web view filling the rest.
void WebViewController::loadView()
{
    auto screen = kit::Screen::main().bounds();
    auto root = std::make_shared<kit::View>(kit::Rect { 0, 0, screen.width(), screen.height() });
    setView(root);
    // The lower 44 points hold the controls and the rest lies behind the status bar. With a status
    // bar of 20 the header is 64 high and the controls start at 20.
    const double headerHeight = kit::Screen::main().profile().statusBarHeight() + 44;
    const kit::Color barText = CMSConfig::settings().themeStyle.textColorNavigationBar.value_or(kit::Color::white());

    auto header = std::make_shared<kit::View>(kit::Rect { 0, 0, screen.width(), headerHeight });
    header->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleBottomMargin);
    root->addSubview(header);

    auto back = kit::Button::make();
    back->titleLabel()->setFont(kit::IconFont::uiFont(kit::IconStyle::Solid, 20));
    back->setTitle(kit::IconFont::glyph("chevron-left", kit::IconStyle::Solid).value_or("<"));
    back->setTitleColor(barText);
    back->setTitleColor(barText.withAlpha(0.5), kit::ControlState::Highlighted);
    back->setFrame({ 4, headerHeight - 44, 44, 44 });
    // A flexible top margin keeps the button on the header's bottom edge if the header's height
    // changes.
    back->setAutoresizingMask(kit::Autoresizing::FlexibleTopMargin);
    header->addSubview(back);

    // Leaves 56 points on both sides, so the title stays centred on the screen and clears the back
    // button, which ends at 48. On a width of 320 the label is 208 wide.
    auto title = std::make_shared<kit::Label>(kit::Rect { 56, headerHeight - 44, screen.width() - 112, 44 });
    title->setFont(appFont("-Semibold", 17));
    title->setTextColor(barText);
    title->setTextAlignment(kit::TextAlignment::Center);
    title->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleTopMargin);
    header->addSubview(title);

    auto web = std::make_shared<kit::WebView>(kit::Rect { 0, headerHeight, screen.width(), screen.height() - headerHeight });
    web->setBackgroundColor(kit::Color::white());
    web->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleHeight);
    root->addSubview(web);

    // These members are weak; the view tree owns the controls, so the accessors return null once
    // it is gone.
    m_headerView = header;
    m_btnBack = back;
    m_lblTitlte = title;
    m_webview = web;
    // The button lives in the screen's view, which the screen owns.
    back->addAction(kit::ControlEvent::TouchUpInside, [this](kit::Control&) { btnBack_Clicked(); });
}

void WebViewController::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    ShellOperations::shared().interstitialGate();

    const auto& settings = CMSConfig::settings();
    view()->setBackgroundColor(settings.themeStyle.bgColorNavigationBar);
    if (auto header = headerView())
        header->setBackgroundColor(settings.themeStyle.bgColorNavigationBar);

    std::string address;
    std::string title;
    // An explicit address wins over an item, and an item wins over the tab search. The address
    // branch takes its title from headerTitle, even if an item is set too.
    if (webURL) {
        address = *webURL;
        title = headerTitle;
    } else if (sectionItem) {
        address = sectionItem->key;
        title = sectionItem->title;
    } else {
        // A web tab: its page is the first web section of the tab list. No
        // tab list at all counts as none found.
        const auto& tabs = settings.tabbarControllerSections;
        if (!tabs)
            return;
        auto found = std::find_if(tabs->begin(), tabs->end(), [](const PlaylistItem& item) { return item.type == webTabType; });
        // Like the return above, this leaves before the cover is shown, so a screen with no page
        // is not covered.
        if (found == tabs->end())
            return;
        // Stored as if it had been handed in, so sectionItem names the page in this case too.
        sectionItem = *found;
        // Only this branch hides the button: the screen is then a tab's own page, not one pushed
        // from elsewhere.
        if (auto back = btnBack())
            back->setHidden(true);
        address = found->key;
        title = found->title;
    }
    loadPage(address, title);

    m_cover = LoadingOverlay::shared().showOverlay(false, *view());
    // The timer holds the screen weakly, so a pending one does not keep a closed screen alive.
    m_coverTimer = kit::Timer::scheduled(overlaySeconds, false,
        kit::weakBind(*this, [](WebViewController& self, kit::Timer&) { self.m_cover.hide(); }));
}

void WebViewController::loadPage(const std::string& address, const std::string& title)
{
    // Set before the address is checked, so a refused address still gets its title.
    if (auto label = lblTitlte())
        label->setText(title);
    auto url = kit::Url::fromString(address);
    // Only web pages: other schemes (file:, javascript: ...) are never loaded.
    if (!url || !url->isHttp())
        return;
    auto web = webview();
    if (!web)
        return;
    // Made on the first load and reused by later ones.
    if (!m_loadObserver)
        m_loadObserver = std::make_shared<LoadObserver>();
    // Attached before the load starts, so its end cannot go unnoticed.
    web->setNavigationDelegate(m_loadObserver);
    // Switched on only after the early returns: without a load, the observer would never be called
    // to switch it off.
    kit::Application::shared().isNetworkActivityIndicatorVisible = true;
    web->load(kit::UrlRequest { url->string(), kit::UrlRequestCachePolicy::UseProtocolCachePolicy, loadTimeout });
    // Refused addresses return earlier, so only pages really requested are counted, under their
    // title.
    AnaEvent::logEvent(title);
    ShellOperations::shared().trackScreen(screenName, title);
}

void WebViewController::btnBack_Clicked()
{
    // Outside a navigation controller the tap does nothing.
    if (auto navigation = navigationController())
        navigation->pop(true);
}
