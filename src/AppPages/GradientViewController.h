// GradientViewController: a screen with the theme gradient behind its view.
//
// The gradient layer is made once, when the view loads, with the screen's
// bounds at that time, and sits below every other layer. It is not resized
// later: a screen that rotates keeps the gradient of its load-time size.
#pragma once

#include "kit/ui/ViewController.h"

class GradientViewController : public kit::ViewController {
public:
    void viewDidLoad() override;
};
