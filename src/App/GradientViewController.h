// GradientViewController: a screen with the theme gradient behind its
// content (the smart ad screen and the permission page derive from it).
//
// The gradient layer is made once at load, screen-sized, below every other
// layer; it is not resized when the screen rotates or resizes.
#pragma once

#include "kit/ui/ViewController.h"

class GradientViewController : public kit::ViewController {
public:
    void viewDidLoad() override;
};
