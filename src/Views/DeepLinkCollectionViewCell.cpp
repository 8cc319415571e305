/*
 * Builds a card with a title, a message and a button-shaped caption in code, in place of a nib
 * file. loadNib makes the cell and its three subviews, stores them in the cell's weak members,
 * then calls awakeFromNib for the card's own theming. After that configure fills in the texts, and
 * layoutSubviews places everything from the content view's current size.
 */
#include "Views/DeepLinkCollectionViewCell.h"

#include "Core/CMSConfig.h"
#include "Views/AppFont.h"
#include "kit/ui/Nib.h"

namespace {

constexpr double deepLinkInset = 12;
constexpr double titleHeight = 20;
constexpr double buttonHeight = 32;
constexpr double gap = 8;

} // namespace

DeepLinkCollectionViewCell::DeepLinkCollectionViewCell()
    : kit::CollectionViewCell(kit::Rect { 0, 0, 343, 140 })
{
}

std::shared_ptr<kit::View> DeepLinkCollectionViewCell::loadNib(kit::Responder*)
{
    auto cell = std::make_shared<DeepLinkCollectionViewCell>();
    const ThemeStyle& theme = CMSConfig::settings().themeStyle;
    auto title = std::make_shared<kit::Label>();
    title->setFont(appFont("-Semibold", 15));
    auto message = std::make_shared<kit::Label>();
    message->setFont(appFont("-Regular", 13));
    message->setNumberOfLines(0);
    if (theme.textColor)
        message->setTextColor(*theme.textColor);
    auto button = kit::Button::make();
    button->titleLabel()->setFont(appFont("-Semibold", 15));
    button->setTitleColor(theme.highlightColor.value_or(kit::Color::white()));
    button->layer().borderWidth = 1;
    button->layer().borderColor = theme.highlightColor.value_or(kit::Color::white());
    // Half of the 32-point height, so 16, which rounds the short ends into full half circles.
    button->layer().cornerRadius = buttonHeight / 2;
    // The button only labels the card: a tap on it opens the card's link as a
    // tap anywhere else on the card does, instead of stopping at a button
    // with nothing to do.
    button->setUserInteractionEnabled(false);
    cell->contentView()->addSubview(title);
    cell->contentView()->addSubview(message);
    cell->contentView()->addSubview(button);
    // The members are weak: the content view keeps the subviews alive once they are added, and the
    // local pointers do so until then.
    cell->lblTitle = title;
    cell->lblMessage = message;
    cell->btnAction = button;
    // Must follow the member assignments, since awakeFromNib reaches the title through lblTitle
    // and would skip its colour if that were still empty.
    cell->awakeFromNib();
    return cell;
}

void DeepLinkCollectionViewCell::awakeFromNib()
{
    const ThemeStyle& theme = CMSConfig::settings().themeStyle;
    setBackgroundColor(theme.bgColor);
    if (auto title = lblTitle.lock(); title && theme.highlightColor)
        title->setTextColor(*theme.highlightColor);
    layer().cornerRadius = 8;
    setClipsToBounds(true);
}

void DeepLinkCollectionViewCell::configure(const PlaylistItem& item)
{
    if (auto message = lblMessage.lock(); message && item.icon)
        message->setText(*item.icon);
    if (auto title = lblTitle.lock())
        title->setText(item.title);
    if (auto button = btnAction.lock(); button && item.note)
        button->setTitle(*item.note, kit::ControlState::Normal);
}

// Title and message are stacked from the top and the button is anchored at the bottom right, so
// the message gets the height left between them. With content of 343 by 140, width is 319,
// messageTop 40 and buttonTop 96, which leaves the message 48 points; the button is 160 wide and
// starts at x 171.
void DeepLinkCollectionViewCell::layoutSubviews()
{
    kit::CollectionViewCell::layoutSubviews();
    const kit::Rect area = contentView()->bounds();
    const double width = area.width() - 2 * deepLinkInset;
    if (auto title = lblTitle.lock())
        title->setFrame({ deepLinkInset, deepLinkInset, width, titleHeight });
    const double messageTop = deepLinkInset + titleHeight + gap;
    const double buttonTop = area.height() - deepLinkInset - buttonHeight;
    // Below a content height of 92 the space left turns negative, so it is held at zero.
    if (auto message = lblMessage.lock())
        message->setFrame({ deepLinkInset, messageTop, width, std::max(0.0, buttonTop - gap - messageTop) });
    if (auto button = btnAction.lock()) {
        const double buttonWidth = std::min(width, 160.0);
        button->setFrame({ area.width() - deepLinkInset - buttonWidth, buttonTop, buttonWidth, buttonHeight });
    }
}
