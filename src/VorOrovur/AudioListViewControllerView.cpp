// The track chooser's scene: the header bar (its back button closes), the
// segment container, the table with the empty state over it, and the Done
// button at the bottom. Frames are set in viewDidLayoutSubviews.
#include "VorOrovur/AudioListViewController.h"

#include "Core/CMSConfig.h"
#include "Views/AppFont.h"
#include "kit/ui/Screen.h"

namespace {

// Sizes the button and, halved, its corner radius, so the ends stay fully round if this value
// changes.
constexpr double doneHeight = 44;
constexpr double listMargin = 16;

} // namespace

// The members are weak pointers, so the root view's subview list is what keeps these views alive
// once this method returns.
void AudioListViewController::loadView()
{
    auto screen = kit::Screen::main().bounds();
    auto root = std::make_shared<kit::View>(kit::Rect(0, 0, screen.width(), screen.height()));
    setView(root);
    auto header = std::make_shared<NavigationBackView>();
    auto container = std::make_shared<kit::View>();
    container->setClipsToBounds(true);
    auto table = std::make_shared<kit::TableView>();
    auto empty = std::make_shared<NoDataView>();
    empty->setHidden(true);
    auto done = kit::Button::withTitle("Done");
    done->titleLabel()->setFont(appFont("-Semibold", 15));
    done->setTitleColor(kit::Color::white(), kit::ControlState::Normal);
    done->setBackgroundColor(CMSConfig::settings().themeStyle.highlightColor.value_or(kit::Color::gray()));
    done->layer().cornerRadius = doneHeight / 2;
    done->setHidden(true);
    // Captures the bare controller, because a shared pointer would close a cycle from controller
    // to view to button to action and back.
    done->addAction(kit::ControlEvent::TouchUpInside, [this](kit::Control&) { btnDone_Clicked(); });
    // Order is stacking order: the empty state comes after the table so that it covers it.
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>> { header, container, table, empty, done })
        root->addSubview(view);
    m_headerView = header;
    m_segmentContainerView = container;
    m_tblData = table;
    m_noDataView = empty;
    m_btnDone = done;
}

void AudioListViewController::viewDidLayoutSubviews()
{
    kit::ViewController::viewDidLayoutSubviews();
    const kit::Rect bounds = view()->bounds();
    auto header = headerView();
    double y = header ? header->frame().maxY() : 64;
    if (auto container = segmentContainerView()) {
        container->setFrame({ 0, y, bounds.width(), m_segmentHeigth });
        if (m_segment)
            m_segment->setFrame({ 0, 0, bounds.width(), MenuSegmentView::height });
    }
    y += m_segmentHeigth;
    // Leaves a strip of 76 points for the button: 44 plus a margin above and below. In a view 800
    // high the table ends at 724, and the button runs from 740 to 784.
    const double bottom = bounds.height() - doneHeight - 2 * listMargin;
    if (auto table = tblData())
        table->setFrame({ 0, y, bounds.width(), bottom - y });
    // Shares the table's exact frame, so showing or hiding it moves nothing else.
    if (auto empty = noDataView())
        empty->setFrame({ 0, y, bounds.width(), bottom - y });
    if (auto done = btnDone())
        done->setFrame({ listMargin, bottom + listMargin, bounds.width() - 2 * listMargin, doneHeight });
}
