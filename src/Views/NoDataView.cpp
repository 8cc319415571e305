/*
 * A private content view builds and lays out the column, while NoDataView owns the behaviour:
 * loadNib creates the content and points the panel's weak members at its parts. The constructor
 * then colours them, and configure fills them in later. Layout asks the shell how much of the
 * bottom is covered, and overlaysChanged makes existing panels ask again. A tap on the button goes
 * through btnOKClicked to the delegate.
 */
#include "Views/NoDataView.h"

#include "Core/CMSConfig.h"
#include "Core/ShellOperations.h"
#include "Views/AppFont.h"
#include "kit/image/NamedImage.h"
#include "Views/SharedViewNibs.h"
#include "kit/ui/Nib.h"
#include "Core/Constant.h"

#include <algorithm>

namespace {

constexpr double margin = 16;
constexpr double gap = 8;
constexpr double iconSide = 120;
constexpr double titleHeight = 24;
constexpr double messageHeight = 60;
constexpr double buttonHeight = 44;
constexpr double buttonWidth = 200;

// The panel's content: a centred column of picture, title, message and button.
class NoDataContentView : public kit::View {
public:
    std::shared_ptr<kit::ImageView> icon = std::make_shared<kit::ImageView>();
    std::shared_ptr<kit::Label> title = std::make_shared<kit::Label>();
    std::shared_ptr<kit::Label> message = std::make_shared<kit::Label>();
    std::shared_ptr<kit::Button> button = kit::Button::make();

    NoDataContentView()
    {
        icon->setContentMode(kit::ContentMode::ScaleAspectFit);
        title->setFont(appFont("-Semibold", 17));
        title->setTextAlignment(kit::TextAlignment::Center);
        message->setFont(appFont("-Regular", 15));
        message->setTextAlignment(kit::TextAlignment::Center);
        // Zero lines means no limit, so a long message wraps within its frame.
        message->setNumberOfLines(0);
        button->titleLabel()->setFont(appFont("-Semibold", 15));
        const ThemeStyle& theme = CMSConfig::settings().themeStyle;
        button->setBackgroundColor(theme.highlightColor);
        if (theme.textColor)
            button->setTitleColor(*theme.textColor);
        // Half the height rounds the ends fully.
        button->layer().cornerRadius = buttonHeight / 2;
        addSubview(icon);
        addSubview(title);
        addSubview(message);
        addSubview(button);
    }

    void layoutSubviews() override
    {
        kit::Rect area = bounds();
        // Both clamps matter: a negative cover must not enlarge the area, and a cover taller than
        // the view must not make its height negative.
        area.size.height = std::max(0.0, area.height() - std::max(0.0, ShellOperations::shared().bottomOverlayCover(*this)));
        // The parts add up to 272: 120 + 8 + 24 + 8 + 60 + 8 + 44.
        const double columnHeight = iconSide + gap + titleHeight + gap + messageHeight + gap + buttonHeight;
        // With 600 clear, the column starts at (600 - 272) / 2 = 164. Below a clear height of 304
        // it stays at the 16 margin and runs on downwards instead of moving off the top.
        double y = std::max(margin, (area.height() - columnHeight) / 2);
        const double width = std::max(0.0, area.width() - 2 * margin);
        icon->setFrame({ (area.width() - iconSide) / 2, y, iconSide, iconSide });
        y += iconSide + gap;
        title->setFrame({ margin, y, width, titleHeight });
        y += titleHeight + gap;
        message->setFrame({ margin, y, width, messageHeight });
        y += messageHeight + gap;
        // The button keeps its 200 until the view is narrower than 232, then shrinks with the text
        // width.
        const double buttonSpan = std::min(buttonWidth, width);
        button->setFrame({ (area.width() - buttonSpan) / 2, y, buttonSpan, buttonHeight });
    }
};

} // namespace

std::shared_ptr<kit::View> NoDataView::loadNib(kit::Responder* owner)
{
    auto content = std::make_shared<NoDataContentView>();
    // With another kind of owner, or none, the content is still built but its button has no
    // action.
    if (auto panel = dynamic_cast<NoDataView*>(owner)) {
        panel->imgIcon = content->icon;
        panel->lblTitle = content->title;
        panel->lblMessage = content->message;
        panel->btnOK = content->button;
        // The button lives inside the panel, so the panel outlives its action.
        content->button->addAction(kit::ControlEvent::TouchUpInside, [panel](kit::Control&) { panel->btnOKClicked(); });
    }
    return content;
}

NoDataView::NoDataView()
    : kit::View(kit::Rect { kit::Point {}, screenBounds().size })
{
    registerSharedViewNibs();
    const ThemeStyle& theme = CMSConfig::settings().themeStyle;
    // The labels and button below are set by loadNib during this call, so styling them has to come
    // after it.
    if (auto content = kit::Nib::loadInto(nibName, *this))
        content->setBackgroundColor(theme.bgColorNavigationBar);
    if (auto title = lblTitle.lock(); title && theme.highlightColor)
        title->setTextColor(*theme.highlightColor);
    if (auto message = lblMessage.lock(); message && theme.textColor)
        message->setTextColor(*theme.textColor);
    if (auto button = btnOK.lock())
        button->setHidden(true);
}

void NoDataView::configure(std::optional<std::string> title, std::optional<std::string> message,
    std::optional<std::string> icon, std::optional<std::string> buttonTitle)
{
    // An absent value leaves its element as an earlier call set it. This also holds for the
    // button: once a title has shown it, a later call without one does not hide it again.
    if (icon) {
        if (auto view = imgIcon.lock())
            view->setImage(kit::namedImage(*icon));
    }
    if (title) {
        if (auto label = lblTitle.lock())
            label->setText(*title);
    }
    if (message) {
        if (auto label = lblMessage.lock())
            label->setText(*message);
    }
    if (buttonTitle) {
        if (auto button = btnOK.lock()) {
            button->setHidden(false);
            button->setTitle(*buttonTitle, kit::ControlState::Normal);
        }
    }
}

void NoDataView::overlaysChanged(kit::View& root)
{
    if (dynamic_cast<NoDataView*>(&root)) {
        // The column is placed by the content view's own layoutSubviews, so the panel's subviews
        // are marked, not the panel itself.
        for (auto& content : root.subviews())
            content->setNeedsLayout();
        // The search ends at a panel; other views are searched down through all their subviews.
        return;
    }
    for (auto& child : root.subviews())
        overlaysChanged(*child);
}

void NoDataView::btnOKClicked()
{
    if (auto target = m_delegate.lock())
        target->didClickedOKButton();
}
