// LaunchScreenViewController: the screen shown from the launch until the
// tab bar replaces it ("rootVC" of the "LaunchScreen" storyboard).
//
// A plain screen, not in a navigation controller: the app's icon centred on
// the dark launch background, its picture read when the screen is first
// laid out. It reads no settings, because it shows before
// any are applied.
#pragma once

#include "kit/ui/ImageView.h"
#include "kit/ui/ViewController.h"

class LaunchScreenViewController : public kit::ViewController {
public:
    static constexpr const char* storyboardName = "LaunchScreen";
    static constexpr const char* identifier = "rootVC";
    static void registerScene();

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    std::shared_ptr<kit::ImageView> m_icon;
};
