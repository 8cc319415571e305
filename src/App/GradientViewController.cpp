/*
 * Adds one gradient layer at index 0 after the base class loads.
 */
#include "App/GradientViewController.h"

#include "Core/Utils.h"
#include "kit/ui/GradientLayer.h"

void GradientViewController::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    view()->layer().insertSublayer(Utils::gradientLayer(), 0);
}
