// The audio files list's scene: the header bar (menu button where no back
// button shows, import button on the right), the segment container (its
// height follows the number of sources), the table and the empty state
// over it. Frames are set in viewDidLayoutSubviews.
#include "Recording/RecordListVC.h"

#include "Core/CMSConfig.h"
#include "Views/NibParts.h"
#include "kit/ui/Screen.h"

namespace {

// White stands in when the theme sets no text colour.
kit::Color listTextColor() { return CMSConfig::settings().themeStyle.textColor.value_or(kit::Color::white()); }

} // namespace

void RecordListVC::loadView()
{
    auto screen = kit::Screen::main().bounds();
    auto root = std::make_shared<kit::View>(kit::Rect(0, 0, screen.width(), screen.height()));
    setView(root);
    auto header = std::make_shared<NavigationBackView>();
    auto menuButton = makeGlyphButton("bars", 20, listTextColor());
    auto importButton = makeGlyphButton("file-import", 20, listTextColor());
    // The action captures a bare `this`, so the button must not outlive the list.
    importButton->addAction(kit::ControlEvent::TouchUpInside, [this](kit::Control&) { btnImport_Clicked(); });
    header->addSubview(menuButton);
    header->addSubview(importButton);
    auto container = std::make_shared<kit::View>();
    // The segment is laid out at its full height whatever the container's height is. Clipping is
    // what cuts it off when m_segmentHeigth is smaller, down to 0.
    container->setClipsToBounds(true);
    auto table = std::make_shared<kit::TableView>();
    auto empty = std::make_shared<NoDataView>();
    empty->setHidden(true);
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>> { header, container, table, empty })
        root->addSubview(view);
    m_headerView = header;
    m_btnMenu = menuButton;
    m_btnImport = importButton;
    m_segmentContainerView = container;
    m_tblData = table;
    m_noDataView = empty;
}

void RecordListVC::viewDidLayoutSubviews()
{
    kit::ViewController::viewDidLayoutSubviews();
    const kit::Rect bounds = view()->bounds();
    auto header = headerView();
    if (auto menu = btnMenu())
        menu->setFrame({ 4, 0, 44, 44 });
    if (auto import = btnImport())
        import->setFrame({ bounds.width() - 48, 0, 44, 44 });
    // The parts are stacked from the header's lower edge, or from 64 without a header. With that
    // edge at 64, a segment height of 50 and a view 700 high, the table starts at 114 and is 586
    // high.
    double y = header ? header->frame().maxY() : 64;
    if (auto container = segmentContainerView()) {
        container->setFrame({ 0, y, bounds.width(), m_segmentHeigth });
        if (m_segment)
            m_segment->setFrame({ 0, 0, bounds.width(), MenuSegmentView::height });
    }
    y += m_segmentHeigth;
    if (auto table = tblData())
        table->setFrame({ 0, y, bounds.width(), bounds.height() - y });
    // The empty state gets exactly the table's frame, so it covers the rows and leaves the header
    // and the segments free to tap.
    if (auto empty = noDataView())
        empty->setFrame({ 0, y, bounds.width(), bounds.height() - y });
}
