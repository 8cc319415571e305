// The extractor's scene: the header bar, the title field, the source and
// output names, the format picker, and the play-video and Export buttons.
// Frames are set in viewDidLayoutSubviews.
#include "VorOrovur/ExtractAudioVC.h"

#include "Core/CMSConfig.h"
#include "Views/AppFont.h"
#include "Views/NibParts.h"
#include "kit/ui/Screen.h"

namespace {

// Used on both sides and as the gap between the groups in viewDidLayoutSubviews, so a change here
// moves each row below the header and narrows the field, the names and the Export button.
constexpr double extractMargin = 16;
constexpr double rowHeight = 24;
constexpr double extractButtonHeight = 44;

// The theme's text colour is optional; without one the labels and the play glyph are white.
kit::Color extractTextColor() { return CMSConfig::settings().themeStyle.textColor.value_or(kit::Color::white()); }

} // namespace

void ExtractAudioVC::loadView()
{
    auto screen = kit::Screen::main().bounds();
    auto root = std::make_shared<kit::View>(kit::Rect(0, 0, screen.width(), screen.height()));
    setView(root);
    auto header = std::make_shared<NavigationBackView>();
    auto field = std::make_shared<kit::TextField>();
    field->font = appFont("-Regular", 16);
    auto from = makeLabel(appFont("-Regular", 13), kit::TextAlignment::Left);
    auto to = makeLabel(appFont("-Regular", 13), kit::TextAlignment::Left);
    for (const auto& label : { from, to })
        label->setTextColor(extractTextColor());
    auto picker = std::make_shared<MediaFormatView>();
    auto play = makeGlyphButton("circle-play", 28, extractTextColor());
    auto exportButton = kit::Button::withTitle("Export");
    exportButton->titleLabel()->setFont(appFont("-Semibold", 15));
    // Half the height gives fully round ends: 44 / 2 = 22. It relies on viewDidLayoutSubviews
    // giving the button the same extractButtonHeight.
    exportButton->layer().cornerRadius = extractButtonHeight / 2;
    // The element type is spelled out because the pointers are of different view types, from which
    // no common list type can be deduced.
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>> { header, field, from, to, picker, play, exportButton })
        root->addSubview(view);
    play->addAction(kit::ControlEvent::TouchUpInside, [this](kit::Control&) { btnPlayVideo_Clicked(); });
    exportButton->addAction(kit::ControlEvent::TouchUpInside, [this](kit::Control&) { btnExport_Clicked(); });
    m_headerView = header;
    m_txtFileName = field;
    m_lblFrom = from;
    m_lblTo = to;
    m_formatView = picker;
    m_btnPlayVideo = play;
    m_btnExport = exportButton;
}

void ExtractAudioVC::viewDidLayoutSubviews()
{
    kit::ViewController::viewDidLayoutSubviews();
    const double width = view()->bounds().width();
    auto header = headerView();
    // `y` runs down the scene and each block adds its height and gap, even when its view is gone.
    // Without a header the field starts at 64 + 16 = 80, the names at 132 and 156, the picker at
    // 196 and the button at 332.
    double y = (header ? header->frame().maxY() : 64) + extractMargin;
    // The 44 taken off is the 36-point play button plus a gap of 8. At a width of 390 the field
    // ends at 330 and the button starts at 338.
    if (auto field = txtFileName())
        field->setFrame({ extractMargin, y, width - 2 * extractMargin - 44, 36 });
    if (auto play = m_btnPlayVideo.lock())
        play->setFrame({ width - extractMargin - 36, y, 36, 36 });
    y += 36 + extractMargin;
    if (auto from = lblFrom())
        from->setFrame({ extractMargin, y, width - 2 * extractMargin, rowHeight });
    y += rowHeight;
    if (auto to = lblTo())
        to->setFrame({ extractMargin, y, width - 2 * extractMargin, rowHeight });
    y += rowHeight + extractMargin;
    if (auto picker = mediaFileFormatView())
        picker->setFrame({ 0, y, width, MediaFormatView::height });
    y += MediaFormatView::height + extractMargin;
    if (auto button = btnExport())
        button->setFrame({ extractMargin, y, width - 2 * extractMargin, extractButtonHeight });
}
