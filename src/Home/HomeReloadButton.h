// HomeReloadButton: the home feed's "New videos" button, owned by the
// screen. It is shown fresh when a new live list arrives, and shown marked
// stale (tag 99) by the stale-feed rule when the screen appears 300 seconds
// or more after the last full load. A tap reloads every section when it is
// marked, scrolls the feed to the top and hides the button (tag 0).
// Main thread only.
#pragma once

#include "kit/ui/Button.h"
#include "kit/ui/View.h"

#include <memory>

class HomeViewController;

class HomeReloadButton {
public:
    explicit HomeReloadButton(HomeViewController& screen);

    // Makes the button, hidden, over the screen's view.
    void install(kit::View& root);
    const std::shared_ptr<kit::Button>& button() const { return m_button; }

    void show(bool show, bool markStale);
    void tap();
    // The stale-feed rule: shows the button marked and restarts the feed's clock.
    void applyStaleFeedRule();

private:
    HomeViewController& m_screen;
    std::shared_ptr<kit::Button> m_button;
};
