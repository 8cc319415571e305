/*
 * Builds a web page view with a loading indicator from code: a builder function is registered
 * under the nib name and fills the owner's outlets when the nib is loaded. Construction registers
 * it, loads it and places the indicator. loadAddress then shows the indicator, and both navigation
 * callbacks lead to stopIndicator.
 */
#include "Sports/MatchDetail/MatchDetailWebView.h"

#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "kit/ui/Nib.h"

namespace {

std::shared_ptr<kit::View> buildWebNib(kit::Responder* owner)
{
    constexpr double width = 375;
    constexpr double height = 400;
    using namespace kit::Autoresizing;
    auto content = std::make_shared<kit::View>(kit::Rect { 0, 0, width, height });
    content->setBackgroundColor(CMSConfig::settings().themeStyle.bgColor);
    auto web = std::make_shared<kit::WebView>(content->bounds());
    web->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    auto background = std::make_shared<kit::View>(kit::Rect { width / 2 - 30, 40, 60, 60 });
    background->setBackgroundColor(kit::Color::rgba(0, 0, 0, 0.6));
    background->setHidden(true);
    auto spinner = std::make_shared<kit::ActivityIndicatorView>(kit::ActivityIndicatorView::Style::WhiteLarge);
    spinner->color = kit::Color::white();
    spinner->setFrame({ 12, 12, 36, 36 });
    background->addSubview(spinner);
    content->addSubview(web);
    content->addSubview(background);
    // Another kind of owner still gets the content back, but no outlets are filled.
    if (auto page = dynamic_cast<MatchDetailWebView*>(owner)) {
        page->contentView = content;
        page->webView = web;
        page->bgIndicator = background;
        page->indicator = spinner;
    }
    return content;
}

} // namespace

MatchDetailWebView::MatchDetailWebView()
    : MatchDetailWebView(kit::Rect { 0, 0, 375, 400 })
{
}

MatchDetailWebView::MatchDetailWebView(const kit::Rect& frame)
    : kit::View(frame)
{
    setupViews();
}

void MatchDetailWebView::registerNib()
{
    if (!kit::Nib::has(nibName))
        kit::Nib::registerView(nibName, buildWebNib);
}

void MatchDetailWebView::setupViews()
{
    registerNib();
    kit::Nib::loadInto(nibName, *this);
    if (!bgIndicator)
        return;
    bgIndicator->layer().cornerRadius = 4;
    auto centre = bgIndicator->center();
    // Only x changes, to the middle of the screen; y keeps the nib's value, 40 + 60 / 2 = 70.
    bgIndicator->setCenter({ screenBounds().width() / 2, centre.y });
}

void MatchDetailWebView::loadAddress(const std::string& address)
{
    if (!webView || !indicator || !bgIndicator)
        return;
    indicator->startAnimating();
    bgIndicator->setHidden(false);
    // Set here rather than in setupViews, which runs in the constructor, before a shared pointer
    // can own this object.
    webView->setNavigationDelegate(std::dynamic_pointer_cast<MatchDetailWebView>(sharedView()));
    webView->load(kit::UrlRequest { address });
}

void MatchDetailWebView::webViewDidFinishNavigation(kit::WebView&) { stopIndicator(); }

void MatchDetailWebView::webViewDidFailProvisionalNavigation(kit::WebView&, const kit::WebError&) { stopIndicator(); }

// The outlets are used unchecked, because loadAddress sets the delegate only after finding all
// three.
void MatchDetailWebView::stopIndicator()
{
    indicator->stopAnimating();
    bgIndicator->setHidden(true);
}
