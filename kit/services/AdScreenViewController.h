// AdScreenViewController: the full-screen ad screen.
//
// Shows a simulated ad over the whole screen with a close button (view
// identifier "adCloseButton") and an ad body (identifier "adBody"). It only
// reports taps: the interstitial or banner that presented it decides what a
// close or a tap on the ad means. It takes no touch until it has arrived on
// screen: a tap the user began on the app beneath, as the ad slid in, stays
// the app's. Main queue.
#pragma once

#include "kit/ui/ViewController.h"

#include <functional>
#include <string>

namespace kit {

class AdScreenViewController : public ViewController {
public:
    explicit AdScreenViewController(std::string caption);

    std::function<void()> onClose;
    std::function<void()> onTapAd;

    void loadView() override;
    void viewDidAppear(bool animated) override;
    // Escape is the close button (once the ad takes input).
    bool pressKey(const KeyPress&) override;

private:
    std::string m_caption;
};

} // namespace kit
