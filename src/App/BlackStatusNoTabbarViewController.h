// BlackStatusNoTabbarViewController: like BlackStatusViewController, but the
// tab bar hides while the screen shows and comes back when it goes, whatever
// the settings say about the tab bar.
#pragma once

#include "kit/ui/ViewController.h"

class BlackStatusNoTabbarViewController : public kit::ViewController {
public:
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
};
