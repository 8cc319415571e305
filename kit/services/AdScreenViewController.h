// AdScreenViewController: the full-screen ad screen.
//
// Shows a simulated ad over the whole screen with a close button (view
// identifier "adCloseButton") and an ad body (identifier "adBody"), in front
// of whatever the app adds or raises in the window while it is up. It only
// reports taps: the interstitial or banner that presented it decides what a
// close or a tap on the ad means. It takes no touch until it has arrived on
// screen: a tap the user began on the app beneath, as the ad slid in, stays
// the app's. For its first half second on screen it stops every tap and
// takes none (nor Escape): a finger already on its way to the app's control
// neither opens the ad nor closes it. Main queue.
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

    // How long after arriving on screen the ad starts taking input.
    static constexpr double inputDelay = 0.5;

private:
    void takeInput(bool takes);

    std::string m_caption;
    std::shared_ptr<View> m_body;
    std::shared_ptr<View> m_close;
    bool m_takesInput = false;
};

} // namespace kit
