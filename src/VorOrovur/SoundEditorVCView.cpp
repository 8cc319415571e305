// The editor's scene: the header bar, the range control over the waveform
// with the span's start and end times under it, the Trim button, the
// preview panel (hidden until a trim plays) and the Replace, Save as new
// and Cancel buttons. Frames are set in viewDidLayoutSubviews.
#include "VorOrovur/SoundEditorVC.h"

#include "Core/CMSConfig.h"
#include "Views/AppFont.h"
#include "Views/NibParts.h"
#include "kit/ui/Screen.h"

namespace {

// Side margin of the screen; doubled, it is also the vertical space between the blocks.
constexpr double editorMargin = 16;
constexpr double gap = 8;
constexpr double buttonHeight = 44;
constexpr double rangeHeight = 100;

kit::Color textColor() { return CMSConfig::settings().themeStyle.textColor.value_or(kit::Color::white()); }

// Background falls back to gray when the theme has no highlight colour. The corner radius is half
// of buttonHeight (22 of 44), so the ends are true half circles only while the layout gives the
// button that same height.
std::shared_ptr<kit::Button> pillButton(const std::string& title)
{
    auto button = kit::Button::withTitle(title);
    button->titleLabel()->setFont(appFont("-Semibold", 15));
    button->setTitleColor(kit::Color::white(), kit::ControlState::Normal);
    button->setBackgroundColor(CMSConfig::settings().themeStyle.highlightColor.value_or(kit::Color::gray()));
    button->layer().cornerRadius = buttonHeight / 2;
    return button;
}

} // namespace

void SoundEditorVC::loadView()
{
    auto screen = kit::Screen::main().bounds();
    auto root = std::make_shared<kit::View>(kit::Rect(0, 0, screen.width(), screen.height()));
    root->setBackgroundColor(CMSConfig::settings().themeStyle.bgColor);
    setView(root);

    auto header = std::make_shared<NavigationBackView>();
    // Height and width are final here, but y stays 0 until the layout pass knows where the header
    // ends.
    auto range = RangeControl::make({ editorMargin, 0, screen.width() - 2 * editorMargin, rangeHeight });
    auto progress = makeLabel(appFont("-Regular", 13), kit::TextAlignment::Left);
    progress->setText("00:00.000");
    auto duration = makeLabel(appFont("-Regular", 13), kit::TextAlignment::Right);
    duration->setText("00:00");
    for (const auto& label : { progress, duration })
        label->setTextColor(textColor());
    auto preview = makeGlyphButton("play", 20, textColor());
    auto trimButton = pillButton("Trim");
    auto panel = std::make_shared<kit::View>();
    panel->setHidden(true);
    auto replace = pillButton("Replace");
    auto saveNew = pillButton("Save as new");
    auto cancel = pillButton("Cancel");
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>> {
             header, range, progress, duration, preview, trimButton, panel, replace, saveNew, cancel })
        root->addSubview(view);

    // These members are weak, so once the local pointers go out of scope only the view tree keeps
    // the controls alive. That is why they are added to the root first, and why every later use
    // locks them and checks for null.
    m_headerView = header;
    m_audioRangeControl = range;
    m_lblProgress = progress;
    m_lblDuration = duration;
    m_btnPreview = preview;
    m_playerWaveView = panel;
    m_btnTrim = trimButton;
    m_btnReplace = replace;
    m_btnSaveNew = saveNew;
    m_btnCancel = cancel;

    // The handler captures a raw this and a pointer to member, so a button must not fire after
    // this screen is destroyed.
    auto bind = [this](const std::shared_ptr<kit::Button>& button, void (SoundEditorVC::*action)()) {
        button->addAction(kit::ControlEvent::TouchUpInside, [this, action](kit::Control&) { (this->*action)(); });
    };
    bind(trimButton, &SoundEditorVC::btnTrim_Clicked);
    bind(replace, &SoundEditorVC::btnReplace_Clicked);
    bind(saveNew, &SoundEditorVC::btnSaveNew_Clicked);
    bind(cancel, &SoundEditorVC::btnCancel_Clicked);
    bind(preview, &SoundEditorVC::btnPreview_Clicked);
}

// Stacks the rows downward with a running y. A control that is gone is skipped, but y still
// advances, so the others keep their places.
void SoundEditorVC::viewDidLayoutSubviews()
{
    kit::ViewController::viewDidLayoutSubviews();
    const kit::Rect bounds = view()->bounds();
    const double width = bounds.width() - 2 * editorMargin;
    auto header = headerView();
    double y = header ? header->frame().maxY() + 2 * editorMargin : 64 + 2 * editorMargin;
    if (auto range = audioRangeControl())
        range->setFrame({ editorMargin, y, width, rangeHeight });
    y += rangeHeight + gap;
    if (auto label = lblProgress())
        label->setFrame({ editorMargin, y, width / 2, 20 });
    if (auto label = lblDuration())
        label->setFrame({ editorMargin + width / 2, y, width / 2, 20 });
    // Centres a 44-point touch target on the 20-point label row: it starts 12 above the row and
    // ends 12 below it, reaching 4 points into the range control's frame.
    if (auto preview = btnPreview())
        preview->setFrame({ (bounds.width() - 44) / 2, y - 12, 44, 44 });
    y += 20 + 2 * editorMargin;
    if (auto button = m_btnTrim.lock())
        button->setFrame({ editorMargin, y, width, buttonHeight });
    y += buttonHeight + 2 * editorMargin;
    if (auto panel = playerWaveView())
        panel->setFrame({ editorMargin, y, width, previewHeight });
    // The panel's height is reserved even while it is hidden, so the buttons below don't jump when
    // a trim shows it.
    y += previewHeight + 2 * editorMargin;
    // Three equal buttons with two gaps. At 375 points wide, width is 343 and third is (343 - 16)
    // / 3 = 109, giving x = 16, 133 and 250, with the last one ending at 359, one margin from the
    // edge.
    const double third = (width - 2 * gap) / 3;
    double x = editorMargin;
    for (const auto& weak : { m_btnReplace, m_btnSaveNew, m_btnCancel }) {
        if (auto button = weak.lock())
            button->setFrame({ x, y, third, buttonHeight });
        x += third + gap;
    }
}
