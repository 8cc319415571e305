// The voice changer's scene: the header bar, the six effect buttons in two
// rows of three (each tagged with its ButtonType), the Stop button and the
// save button under them. Frames are set in viewDidLayoutSubviews.
#include "VorOrovur/PlaySoundsViewController.h"

#include "Core/CMSConfig.h"
#include "Views/AppFont.h"
#include "Views/NibParts.h"
#include "kit/image/NamedImage.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Screen.h"

namespace {

constexpr double margin = 16;
// The same gap separates tiles across and down, so one step of side + gap serves both directions.
constexpr double gap = 12;
constexpr double buttonHeight = 44;

kit::Color textColor() { return CMSConfig::settings().themeStyle.textColor.value_or(kit::Color::white()); }

// The tiles' pictures (drawn by make-icons), by button tag.
const char* const pictures[] = { "effect-slow", "effect-fast", "effect-high", "effect-low", "effect-echo", "effect-reverb" };
// Lies outside the button tags 0 to 5, so looking it up inside a button can't be confused with a
// button's own tag.
constexpr int effectPictureTag = 70;
const char* const titles[] = { "Slow", "Fast", "High Pitch", "Low Pitch", "Echo", "Reverb" };

} // namespace

void PlaySoundsViewController::loadView()
{
    auto screen = kit::Screen::main().bounds();
    auto root = std::make_shared<kit::View>(kit::Rect(0, 0, screen.width(), screen.height()));
    setView(root);
    auto header = std::make_shared<NavigationBackView>();
    root->addSubview(header);
    m_headerView = header;

    // The tag ties everything together: it indexes titles and pictures, picks the slot in
    // m_effectButtons and so the place in the grid, and reaches playSoundForButton on the sender.
    // Reordering one array means reordering the others and the ButtonType values.
    for (int tag = 0; tag < 6; ++tag) {
        auto button = kit::Button::withTitle(titles[tag]);
        button->setTitleColor(textColor(), kit::ControlState::Normal);
        button->setTitleColor(textColor().withAlpha(0.5), kit::ControlState::Highlighted);
        button->titleLabel()->setFont(appFont("-Regular", 13));
        // The picture above the title; taps pass through it to the button.
        auto picture = std::make_shared<kit::ImageView>(kit::namedImage(pictures[tag]));
        picture->setContentMode(kit::ContentMode::ScaleAspectFit);
        picture->setUserInteractionEnabled(false);
        picture->setTag(effectPictureTag);
        button->addSubview(picture);
        button->setTag(tag);
        button->imageView()->setContentMode(kit::ContentMode::ScaleAspectFit);
        button->addAction(kit::ControlEvent::TouchUpInside,
            [this](kit::Control& sender) { playSoundForButton(static_cast<kit::Button&>(sender)); });
        root->addSubview(button);
        // The slot is weak, as the lock() in viewDidLayoutSubviews shows, so the button has to be
        // in the view tree to outlive this loop.
        m_effectButtons[static_cast<size_t>(tag)] = button;
    }
    auto stop = makeGlyphButton("circle-stop", 44, textColor());
    stop->addAction(kit::ControlEvent::TouchUpInside, [this](kit::Control&) { stopButtonPressed(); });
    auto save = kit::Button::withTitle("Save Sound Effect");
    save->titleLabel()->setFont(appFont("-Semibold", 15));
    save->setTitleColor(kit::Color::white(), kit::ControlState::Normal);
    save->setBackgroundColor(CMSConfig::settings().themeStyle.highlightColor.value_or(kit::Color::gray()));
    // Half of 44 gives a radius of 22 and fully round ends, which holds because layout gives the
    // button this same height.
    save->layer().cornerRadius = buttonHeight / 2;
    save->addAction(kit::ControlEvent::TouchUpInside, [this](kit::Control&) { btnSaveSoundEffect_Clicked(); });
    root->addSubview(stop);
    root->addSubview(save);
    m_stopButton = stop;
    m_saveSoundEffectButton = save;
}

void PlaySoundsViewController::viewDidLayoutSubviews()
{
    kit::ViewController::viewDidLayoutSubviews();
    const kit::Rect bounds = view()->bounds();
    auto header = headerView();
    // Without a header the content starts from 64, so the first row's top is at 96.
    double y = (header ? header->frame().maxY() : 64) + 2 * margin;
    // Two outer margins and two inner gaps come off the width: 356 points leave 300, so each tile
    // is 100 square.
    const double side = (bounds.width() - 2 * margin - 2 * gap) / 3;
    for (size_t index = 0; index < m_effectButtons.size(); ++index) {
        if (auto button = m_effectButtons[index].lock()) {
            // The remainder gives the column and the quotient the row. With a side of 100, index 4
            // is column 1 of row 1, so x is 16 + 112 = 128 and its top is 112 below the first row.
            const double x = margin + static_cast<double>(index % 3) * (side + gap);
            button->setFrame({ x, y + static_cast<double>(index / 3) * (side + gap), side, side });
            // For a side of 100 the picture is 42 wide, starts 29 from the left and covers 14 to
            // 56 from the top.
            const double pictureSide = side * 0.42;
            if (auto picture = button->viewWithTag(effectPictureTag))
                picture->setFrame({ (side - pictureSide) / 2, side * 0.14, pictureSide, pictureSide });
            // The title moves under the picture.
            button->titleEdgeInsets = { side * 0.5, 0, 0, 0 };
        }
    }
    // The step includes the gap after the second row, so the Stop button sits gap + margin, 28
    // points, below the tiles.
    y += 2 * (side + gap) + margin;
    if (auto stop = stopButton())
        stop->setFrame({ (bounds.width() - 64) / 2, y, 64, 64 });
    y += 64 + 2 * margin;
    if (auto save = saveSoundEffectButton())
        save->setFrame({ margin, y, bounds.width() - 2 * margin, buttonHeight });
}
