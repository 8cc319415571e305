#include "App/LaunchScreenViewController.h"

#include "kit/image/NamedImage.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Storyboard.h"

namespace {
// The launch background: the dark theme's background, fixed because no
// settings are applied yet.
constexpr uint32_t launchBackground = 0x121212;
constexpr double iconSize = 120;
}

void LaunchScreenViewController::registerScene()
{
    kit::Storyboard::registerClass<LaunchScreenViewController>(storyboardName, identifier);
    kit::Storyboard::registerInitialScene(storyboardName, identifier);
}

void LaunchScreenViewController::viewDidLoad()
{
    view()->setBackgroundColor(kit::Color::fromRGB(launchBackground));
    // The icon's picture is read at the screen's first layout, which comes
    // before it is drawn: a launch whose settings are at hand replaces this
    // screen before any frame and never needs it.
    auto icon = std::make_shared<kit::ImageView>();
    icon->setContentMode(kit::ContentMode::ScaleAspectFit);
    view()->addSubview(icon);
    m_icon = icon;
}

void LaunchScreenViewController::viewDidLayoutSubviews()
{
    if (!m_icon)
        return;
    if (!m_icon->image())
        m_icon->setImage(kit::namedImage("launchicon"));
    auto bounds = view()->bounds();
    m_icon->setFrame({ { (bounds.size.width - iconSize) / 2, (bounds.size.height - iconSize) / 2 }, { iconSize, iconSize } });
}
