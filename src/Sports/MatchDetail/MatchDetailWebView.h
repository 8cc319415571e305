// MatchDetailWebView: the page of a "web" item of the match detail screen:
// a web view showing the page's address, with an activity indicator on a
// rounded background while it loads.
//
// loadAddress() starts the indicator, shows its background and loads the
// page; the indicator stops and its background hides when the page has
// loaded or failed. The content comes from the nib "MatchDetailWebView"
// (registerNib()); before a load the indicator is stopped and hidden.
// Main thread only.
#pragma once

#include "kit/services/WebView.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/View.h"

#include <memory>
#include <string>

class MatchDetailWebView : public kit::View, public kit::WebViewNavigationDelegate {
public:
    static constexpr const char* nibName = "MatchDetailWebView";

    MatchDetailWebView();
    explicit MatchDetailWebView(const kit::Rect& frame);

    static void registerNib();

    void loadAddress(const std::string& address);

    // Outlets (set by the nib).
    std::shared_ptr<kit::View> contentView;
    std::shared_ptr<kit::WebView> webView;
    std::shared_ptr<kit::View> bgIndicator;
    std::shared_ptr<kit::ActivityIndicatorView> indicator;

    void webViewDidFinishNavigation(kit::WebView&) override;
    void webViewDidFailProvisionalNavigation(kit::WebView&, const kit::WebError&) override;

private:
    void setupViews();
    void stopIndicator();
};
