// The joiner's scene: the header bar, the container of the joined file's
// waveform, the size line and the Save, Share and Cancel buttons (hidden
// until a join succeeds). Frames are set in viewDidLayoutSubviews.
#include "VorOrovur/AudioJoinerViewController.h"

#include "Core/CMSConfig.h"
#include "Views/AppFont.h"
#include "Views/NibParts.h"
#include "kit/ui/Screen.h"

namespace {

// One value for the side margins, the gaps between buttons and the vertical spacing.
constexpr double margin = 16;
constexpr double buttonHeight = 44;
// Keep equal to the height showJoinedFile gives the wave view, which is written there as a plain
// 120.
constexpr double containerHeight = 120;

// A theme may leave its text colour unset; white is used then.
kit::Color textColor() { return CMSConfig::settings().themeStyle.textColor.value_or(kit::Color::white()); }

} // namespace

void AudioJoinerViewController::loadView()
{
    auto screen = kit::Screen::main().bounds();
    auto root = std::make_shared<kit::View>(kit::Rect(0, 0, screen.width(), screen.height()));
    setView(root);
    auto header = std::make_shared<NavigationBackView>();
    auto container = std::make_shared<kit::View>(kit::Rect(0, 0, screen.width(), containerHeight));
    auto status = makeLabel(appFont("-Regular", 14), kit::TextAlignment::Center);
    status->setTextColor(textColor());
    root->addSubview(header);
    root->addSubview(container);
    root->addSubview(status);
    // These members do not keep the views alive. The root does, which is why the views are added
    // to it first.
    m_headerView = header;
    m_containerView = container;
    m_lblStatus = status;
    const std::pair<const char*, std::weak_ptr<kit::Button>*> buttons[] = {
        { "Save", &m_btnSave }, { "Share", &m_btnShare }, { "Cancel", &m_btnCancel } };
    for (const auto& [title, slot] : buttons) {
        auto button = kit::Button::withTitle(title);
        button->titleLabel()->setFont(appFont("-Semibold", 15));
        button->setTitleColor(kit::Color::white(), kit::ControlState::Normal);
        button->setBackgroundColor(CMSConfig::settings().themeStyle.highlightColor.value_or(kit::Color::gray()));
        button->layer().cornerRadius = buttonHeight / 2;
        // joined() is what reveals the buttons, after it has stored the merged file's URL.
        button->setHidden(true);
        root->addSubview(button);
        *slot = button;
    }
    auto bind = [this](const std::shared_ptr<kit::Button>& button, void (AudioJoinerViewController::*action)()) {
        button->addAction(kit::ControlEvent::TouchUpInside, [this, action](kit::Control&) { (this->*action)(); });
    };
    // The accessors lock members filled by the loop above, so binding cannot come earlier.
    bind(btnSave(), &AudioJoinerViewController::btnSave_Clicked);
    bind(btnShare(), &AudioJoinerViewController::btnShare_Clicked);
    bind(btnCancel(), &AudioJoinerViewController::btnCancel_Clicked);
}

void AudioJoinerViewController::viewDidLayoutSubviews()
{
    kit::ViewController::viewDidLayoutSubviews();
    const double width = view()->bounds().width();
    auto header = headerView();
    // With the header ending at 64, the container starts at 80, the size line at 80 + 120 + 16 =
    // 216 and the buttons at 216 + 20 + 32 = 268.
    double y = (header ? header->frame().maxY() : 64) + margin;
    if (auto container = containerView())
        container->setFrame({ 0, y, width, containerHeight });
    y += containerHeight + margin;
    if (auto status = lblStatus())
        status->setFrame({ margin, y, width - 2 * margin, 20 });
    y += 20 + 2 * margin;
    // The four margins are the two outer ones and the two gaps between the three buttons.
    const double third = (width - 4 * margin) / 3;
    double x = margin;
    for (const auto& button : { btnSave(), btnShare(), btnCancel() }) {
        if (button)
            button->setFrame({ x, y, third, buttonHeight });
        // Outside the null check, so a missing button leaves a gap and does not shift the rest.
        x += third + margin;
    }
}
