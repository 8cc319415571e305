// The record detail's scene: the header bar, the waveform holder, the size
// line, the edit, share and remove buttons, the note with its save button
// and the button that puts the keyboard away. Frames are set in
// viewDidLayoutSubviews.
#include "Recording/RecordDetailVC.h"

#include "Core/CMSConfig.h"
#include "Views/AppFont.h"
#include "Views/NibParts.h"
#include "kit/ui/Screen.h"

#include <algorithm>

namespace {

constexpr double detailMargin = 16;
constexpr double gap = 12;
constexpr double waveHeight = 90;
constexpr double buttonSide = 44;

// The theme may leave its text colour unset, and white stands in then. The colour is read while
// loadView builds the views, so a later theme change does not reach those already made.
kit::Color detailTextColor() { return CMSConfig::settings().themeStyle.textColor.value_or(kit::Color::white()); }

} // namespace

// The view members are weak, so each view must join the tree before the local pointers go out of
// scope; after that the hierarchy is what keeps it alive.
void RecordDetailVC::loadView()
{
    auto screen = kit::Screen::main().bounds();
    auto root = std::make_shared<kit::View>(kit::Rect(0, 0, screen.width(), screen.height()));
    setView(root);
    auto header = std::make_shared<NavigationBackView>();
    auto container = std::make_shared<kit::View>();
    auto wave = std::make_shared<kit::View>();
    auto size = makeLabel(appFont("-Regular", 13), kit::TextAlignment::Left);
    size->setTextColor(detailTextColor());
    // Placeholder text, shown until the file's real size is put in.
    size->setText("0 KB");
    auto edit = makeGlyphButton("scissors", 22, detailTextColor());
    auto share = makeGlyphButton("share-nodes", 22, detailTextColor());
    auto remove = makeGlyphButton("trash", 22, detailTextColor());
    auto note = std::make_shared<kit::TextView>();
    note->font = appFont("-Regular", 15);
    note->layer().cornerRadius = 5;
    auto save = kit::Button::withTitle("Save");
    save->titleLabel()->setFont(appFont("-Semibold", 15));
    save->setTitleColor(detailTextColor(), kit::ControlState::Normal);
    auto keyboard = makeGlyphButton("keyboard", 20, detailTextColor());

    root->addSubview(header);
    root->addSubview(container);
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>> {
             wave, size, edit, share, remove, note, save, keyboard })
        container->addSubview(view);

    m_headerView = header;
    m_containerView = container;
    m_recordWaveForm = wave;
    m_lblFileSize = size;
    m_btnEdit = edit;
    m_btnShare = share;
    m_btnRemove = remove;
    m_txtView = note;
    m_btnSave = save;
    m_btnDismissKeyboard = keyboard;

    // The handlers hold a plain `this`, which relies on the buttons living no longer than this
    // controller.
    auto bind = [this](const std::shared_ptr<kit::Button>& button, void (RecordDetailVC::*action)()) {
        button->addAction(kit::ControlEvent::TouchUpInside, [this, action](kit::Control&) { (this->*action)(); });
    };
    bind(save, &RecordDetailVC::btnSave_Clicked);
    bind(edit, &RecordDetailVC::btnEdit_Clicked);
    bind(remove, &RecordDetailVC::btnRemove_Clicked);
    bind(share, &RecordDetailVC::btnShare_Clicked);
    bind(keyboard, &RecordDetailVC::btnDismissKeyboard_Clicked);
}

// Works from top to bottom with a running `y` in the container's coordinates, so a changed height
// moves everything beneath it. A view that is gone is skipped, but its space is still counted.
void RecordDetailVC::viewDidLayoutSubviews()
{
    kit::ViewController::viewDidLayoutSubviews();
    const kit::Rect bounds = view()->bounds();
    auto header = headerView();
    // Without a header, 64 stands in for its bottom edge.
    const double top = header ? header->frame().maxY() : 64;
    auto container = containerView();
    if (!container)
        return;
    container->setFrame({ 0, top, bounds.width(), bounds.height() - top });
    const double width = bounds.width();
    double y = detailMargin;
    if (auto wave = recordWaveForm())
        wave->setFrame({ 5, y, width - 10, waveHeight });
    y += waveHeight + gap;
    if (auto size = lblFileSize())
        size->setFrame({ detailMargin, y, width / 2 - detailMargin, buttonSide });
    // Places the three buttons against the right margin: at a width of 375, x starts at 375 - 16 -
    // 132 - 24 = 203, and the buttons stand at 203, 259 and 315, the last ending at 359.
    double x = width - detailMargin - 3 * buttonSide - 2 * gap;
    for (const auto& weak : { m_btnEdit, m_btnShare, m_btnRemove }) {
        if (auto button = weak.lock())
            button->setFrame({ x, y, buttonSide, buttonSide });
        x += buttonSide + gap;
    }
    y += buttonSide + gap;
    if (auto save = btnSave())
        save->setFrame({ width - detailMargin - 80, y, 80, 30 });
    if (auto keyboard = btnDismissKeyboard())
        keyboard->setFrame({ detailMargin, y, 30, 30 });
    y += 30 + gap;
    // The note takes what height is left, but at least 80. Here y is 216, so a container 600 high
    // gives 600 - 216 - 16 = 368, while one 300 high would give 68 and gets 80, running past its
    // bottom edge.
    if (auto note = txtView())
        note->setFrame({ detailMargin, y, width - 2 * detailMargin, std::max(80.0, container->bounds().height() - y - detailMargin) });
}
