// The mix list's scene: the header bar (menu button where no back button
// shows), the guide carousel and the add and import buttons under it while
// the list is empty, the table, and the bottom bar with the total, the add
// and import buttons side by side (so more tracks can join the list), Join
// and Clear. Frames are set in viewDidLayoutSubviews; the bottom bar stays
// clear of the banner and the mini player by the bottom padding.
#include "VorOrovur/MixAudioViewController.h"

#include "Core/CMSConfig.h"
#include "Views/AppFont.h"
#include "Views/NibParts.h"
#include "Views/SharedViewNibs.h"
#include "kit/ui/Screen.h"

namespace {

constexpr double mixMargin = 16;
constexpr double mixButtonHeight = 44;
// Join sits on the bar's bottom edge, below the band where toasts show.
constexpr double bottomHeight = 132;
constexpr double bottomRowY = 36;

kit::Color mixTextColor() { return CMSConfig::settings().themeStyle.textColor.value_or(kit::Color::white()); }

std::shared_ptr<kit::Button> pillButton(const std::string& title)
{
    auto button = kit::Button::withTitle(title);
    button->titleLabel()->setFont(appFont("-Semibold", 15));
    button->setTitleColor(mixTextColor(), kit::ControlState::Normal);
    button->layer().cornerRadius = mixButtonHeight / 2;
    return button;
}

} // namespace

void MixAudioViewController::loadView()
{
    registerSharedViewNibs();
    auto screen = kit::Screen::main().bounds();
    auto root = std::make_shared<kit::View>(kit::Rect(0, 0, screen.width(), screen.height()));
    setView(root);
    auto header = std::make_shared<NavigationBackView>();
    auto menuButton = makeGlyphButton("bars", 20, mixTextColor());
    header->addSubview(menuButton);
    auto guide = std::make_shared<GuideView>();
    auto add = pillButton("Add Tracks");
    auto import = pillButton("Import");
    import->layer().borderWidth = 1;
    import->layer().borderColor = mixTextColor();
    auto table = std::make_shared<kit::TableView>();
    auto bottom = std::make_shared<kit::View>();
    auto total = makeLabel(appFont("-Regular", 14), kit::TextAlignment::Left);
    total->setTextColor(mixTextColor());
    auto join = pillButton("Join");
    auto clear = pillButton("Clear");
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>> { total, join, clear })
        bottom->addSubview(view);
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>> { header, table, guide, bottom, add, import })
        root->addSubview(view);
    add->addAction(kit::ControlEvent::TouchUpInside, [this](kit::Control&) { btnAddTrack_Clicked(); });
    import->addAction(kit::ControlEvent::TouchUpInside, [this](kit::Control&) { btnImport_Clicked(); });
    join->addAction(kit::ControlEvent::TouchUpInside, [this](kit::Control&) { btnJoin_Clicked(); });
    clear->addAction(kit::ControlEvent::TouchUpInside, [this](kit::Control&) { btnClear_Clicked(); });
    m_headerView = header;
    m_btnMenu = menuButton;
    m_guideView = guide;
    m_btnAddTracks = add;
    m_btnImport = import;
    m_tblData = table;
    m_bottomView = bottom;
    m_lblTotalDuration = total;
    m_btnJoin = join;
    m_btnClear = clear;
}

void MixAudioViewController::viewDidLayoutSubviews()
{
    kit::ViewController::viewDidLayoutSubviews();
    const kit::Rect bounds = view()->bounds();
    const double width = bounds.width();
    auto header = headerView();
    if (auto menu = btnMenu())
        menu->setFrame({ 4, 0, 44, 44 });
    const double top = header ? header->frame().maxY() : 64;
    const double bottomY = bounds.height() - m_bottomPadding - bottomHeight;
    const bool filled = bottomView() && !bottomView()->isHidden();
    const double half = (width - 3 * mixMargin) / 2;
    const kit::Rect left(mixMargin, 0, half, mixButtonHeight);
    const kit::Rect right(2 * mixMargin + half, 0, half, mixButtonHeight);
    const auto at = [](kit::Rect frame, double y) { return kit::Rect(frame.x(), y, frame.width(), frame.height()); };
    if (auto bottom = bottomView()) {
        bottom->setFrame({ 0, bottomY, width, bottomHeight });
        if (auto total = lblTotalDuration())
            total->setFrame({ mixMargin, 8, width - 2 * mixMargin, 20 });
        const double joinY = bottomHeight - mixButtonHeight;
        if (auto join = btnJoin())
            join->setFrame(at(left, joinY));
        if (auto clear = m_btnClear.lock())
            clear->setFrame(at(right, joinY));
    }
    if (auto table = tblData())
        table->setFrame({ 0, top, width, (filled ? bottomY : bounds.height()) - top });
    if (auto guide = guideView())
        guide->setFrame({ 0, top + mixMargin, width, GuideView::height });
    if (filled) {
        if (auto add = btnAddTracks())
            add->setFrame(at(left, bottomY + bottomRowY));
        if (auto import = btnImport())
            import->setFrame(at(right, bottomY + bottomRowY));
        return;
    }
    double y = top + mixMargin + GuideView::height + 2 * mixMargin;
    for (const auto& button : { btnAddTracks(), btnImport() }) {
        if (button)
            button->setFrame({ mixMargin, y, width - 2 * mixMargin, mixButtonHeight });
        y += mixButtonHeight + mixMargin;
    }
}
