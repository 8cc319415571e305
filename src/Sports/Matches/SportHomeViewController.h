// SportHomeViewController: an empty container screen a storyboard scene may
// use as its class; it adds nothing to a plain view controller.
#pragma once

#include "kit/ui/ViewController.h"

class SportHomeViewController : public kit::ViewController {
};
