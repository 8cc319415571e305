// The record screen's scene: the header bar (a menu button where no back
// button shows), the record panel, the size line with the share anchor, and
// the action menu under them. Frames are set in viewDidLayoutSubviews from
// the panel's height and the menu's padding.
#include "Recording/RecordViewController.h"

#include "Core/CMSConfig.h"
#include "Views/AppFont.h"
#include "Views/NibParts.h"
#include "kit/ui/Screen.h"

namespace {

constexpr double margin = 16;
constexpr double sizeHeight = 24;

// The theme is read on each call, so a colour is current when a view is built but is not updated
// later. White stands in when the theme sets none.
kit::Color textColor() { return CMSConfig::settings().themeStyle.textColor.value_or(kit::Color::white()); }

} // namespace

// Builds the view tree and sets no final positions; viewDidLayoutSubviews() places the parts.
void RecordViewController::loadView()
{
    auto screen = kit::Screen::main().bounds();
    auto root = std::make_shared<kit::View>(kit::Rect(0, 0, screen.width(), screen.height()));
    root->setBackgroundColor(CMSConfig::settings().themeStyle.bgColorNavigationBar);
    setView(root);
    auto header = std::make_shared<NavigationBackView>();
    auto menuButton = makeGlyphButton("bars", 20, textColor());
    header->addSubview(menuButton);
    auto panel = std::make_shared<VoiceRecordView>(kit::Rect(0, 0, screen.width(), VoiceRecordView::height));
    auto size = makeLabel(appFont("-Regular", 13), kit::TextAlignment::Center);
    size->setTextColor(textColor());
    auto share = kit::Button::withTitle("");
    auto menu = std::make_shared<SoundMenuEditorView>(kit::Rect(0, 0, screen.width(), SoundMenuEditorView::height));
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>> { header, panel, size, share, menu })
        root->addSubview(view);
    share->addAction(kit::ControlEvent::TouchUpInside, [this](kit::Control&) { btnShare_Clicked(); });

    // These members are weak, so the view tree is what keeps the parts alive. Each one has to be a
    // subview before its local pointer goes out of scope, or the accessor would return null.
    m_headerView = header;
    m_btnMenu = menuButton;
    m_recordView = panel;
    m_lblFileSize = size;
    m_btnShare = share;
    m_menuView = menu;
}

void RecordViewController::viewDidLayoutSubviews()
{
    kit::ViewController::viewDidLayoutSubviews();
    const kit::Rect bounds = view()->bounds();
    auto header = headerView();
    if (auto menuButton = btnMenu())
        menuButton->setFrame({ 4, 0, 44, 44 });
    // The header's frame is only read here, and 64 replaces its bottom edge if the header is gone.
    double y = header ? header->frame().maxY() : 64;
    if (auto panel = recordView())
        panel->setFrame({ 0, y, bounds.width(), m_recordViewHeight });
    y += m_recordViewHeight;
    if (auto size = lblFileSize())
        size->setFrame({ margin, y, bounds.width() - 2 * margin, sizeHeight });
    // A square as high as the size line, at its right end. It overlaps the label, and lies above
    // it because it was added later.
    if (auto share = btnShare())
        share->setFrame({ bounds.width() - margin - sizeHeight, y, sizeHeight, sizeHeight });
    y += sizeHeight + m_recordMenuViewPadding;
    if (auto menu = voiceRecordMenuEditorView())
        menu->setFrame({ 0, y, bounds.width(), SoundMenuEditorView::height });
}
