// BlackStatusViewController: a screen that shows dark status-bar content
// while it is on screen (the app runs with light content otherwise), shows
// the tab bar as the settings ask, and asks for an interstitial each time it
// appears (within the request cap). Storyboards may use it as a scene class.
#pragma once

#include "kit/ui/ViewController.h"

class BlackStatusViewController : public kit::ViewController {
public:
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
};
