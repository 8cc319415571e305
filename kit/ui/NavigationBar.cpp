/*
 * Turns a navigation item into labels and buttons in two steps. show() replaces the old item's
 * views with fresh ones and asks for a layout; layoutSubviews() then places them and resolves the
 * bar's colours and title font. The buttons copy the item's state, so a later change to the item
 * needs another show() to be seen.
 */
#include "kit/ui/NavigationBar.h"

#include "kit/ui/Button.h"
#include "kit/ui/Label.h"

namespace kit {

NavigationBarAppearance& NavigationBarAppearance::global()
{
    // Made on first use and shared by the whole app. Nothing here tells the bars of a change; they
    // read it at their next show() or layout.
    static NavigationBarAppearance appearance;
    return appearance;
}

NavigationBar::NavigationBar()
    : m_titleLabel(std::make_shared<Label>())
    , m_backButton(Button::make(Button::Type::System))
{
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    addSubview(m_titleLabel);
    m_backButton->setHidden(true);
    m_backButton->addAction(ControlEvent::TouchUpInside, [this](Control&) {
        // The handler is copied before the call because going back ends in show(), which replaces
        // m_onBack while the old function would still be running.
        if (auto back = m_onBack)
            back();
    });
    addSubview(m_backButton);
}

std::shared_ptr<Button> NavigationBar::makeItemButton(const std::shared_ptr<BarButtonItem>& item)
{
    auto button = Button::make(Button::Type::System);
    button->setTitle(item->title);
    button->setImage(item->image);
    button->setEnabled(item->enabled);
    button->setTag(item->tag);
    // The item's own tint wins, then the global one; this bar's tintColor() comes last.
    button->setTitleColor(item->tintColor.value_or(NavigationBarAppearance::global().tintColor.value_or(tintColor())));
    std::weak_ptr<BarButtonItem> weak = item;
    button->addAction(ControlEvent::TouchUpInside, weakBind(weak, [](BarButtonItem& target, Control&) {
        target.trigger();
    }));
    return button;
}

void NavigationBar::show(const NavigationItem& item, const std::string& backTitle, std::function<void()> onBack)
{
    title = item.title;
    m_titleLabel->setText(item.title);
    // The old buttons must leave the bar before the lists are cleared, or they would stay as
    // subviews that no layout reaches.
    for (auto& b : m_itemButtons)
        b->removeFromSuperview();
    m_itemButtons.clear();
    m_leftButtons.clear();
    m_rightButtons.clear();
    if (m_titleView)
        m_titleView->removeFromSuperview();
    m_titleView = item.titleView;
    if (m_titleView)
        addSubview(m_titleView);
    auto place = [&](const std::vector<std::shared_ptr<BarButtonItem>>& items, std::vector<std::shared_ptr<Button>>& into) {
        for (auto& i : items) {
            if (!i)
                continue;
            std::shared_ptr<View> custom = i->customView;
            auto button = makeItemButton(i);
            into.push_back(button);
            m_itemButtons.push_back(button);
            addSubview(button);
            if (custom)
                button->addSubview(custom);
        }
    };
    place(item.leftBarButtonItems, m_leftButtons);
    place(item.rightBarButtonItems, m_rightButtons);
    m_onBack = std::move(onBack);
    // A back button needs a handler, which the navigation controller leaves empty at the root, and
    // it gives way to left items.
    bool back = m_onBack && !item.hidesBackButton && item.leftBarButtonItems.empty();
    m_backButton->setTitle("‹ " + (item.backBarButtonItem ? item.backBarButtonItem->title : backTitle.empty() ? std::string("Back") : backTitle));
    m_backButton->setHidden(!back);
    m_backButton->setTitleColor(NavigationBarAppearance::global().tintColor.value_or(tintColor()));
    setNeedsLayout();
}

void NavigationBar::layoutSubviews()
{
    Rect b = bounds();
    // The bar also covers the status bar area, so its contents sit in the bottom 44 points: in a
    // bar 64 high, top is 20.
    double top = b.maxY() - height;
    setBackgroundColor(effectiveBarTint());
    m_titleLabel->setFont(effectiveTitleFont());
    m_titleLabel->setTextColor(effectiveTitleColor());
    double x = 8;
    if (!m_backButton->isHidden()) {
        Size s = m_backButton->sizeThatFits({});
        m_backButton->setFrame({ x, top, std::max(44.0, s.width + 8), height });
        x += m_backButton->frame().width();
    }
    for (auto& button : m_leftButtons) {
        Size s = button->sizeThatFits({});
        button->setFrame({ x, top, std::max(44.0, s.width + 8), height });
        x += button->frame().width();
    }
    double right = b.maxX() - 8;
    for (auto& button : m_rightButtons) {
        Size s = button->sizeThatFits({});
        double w = std::max(44.0, s.width + 8);
        right -= w;
        button->setFrame({ right, top, w, height });
    }
    // The wider side is reserved on both sides so that the title stays centred. In a 320 wide bar
    // with left buttons ending at 68 and right ones starting at 268, side is max(68, 52) = 68 and
    // the title gets 184.
    double side = std::max(x, b.maxX() - right);
    Rect titleRect { side, top, std::max(0.0, b.width() - 2 * side), height };
    m_titleLabel->setFrame(titleRect);
    if (m_titleView) {
        Size s = m_titleView->frame().size;
        m_titleView->setFrame({ b.midX() - s.width / 2, top + (height - s.height) / 2, s.width, s.height });
    }
}

Color NavigationBar::effectiveBarTint() const
{
    return barTintColor.value_or(NavigationBarAppearance::global().barTintColor.value_or(Color::rgba(0.97, 0.97, 0.97)));
}

Color NavigationBar::effectiveTitleColor() const
{
    return titleColor.value_or(NavigationBarAppearance::global().titleColor.value_or(Color::black()));
}

Font NavigationBar::effectiveTitleFont() const
{
    return titleFont.value_or(NavigationBarAppearance::global().titleFont.value_or(Font::system(17, FontWeight::Semibold)));
}

} // namespace kit
