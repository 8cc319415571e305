#include "Sounds/ChannelItemCollectionViewCell.h"

#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Views/AppFont.h"

ChannelItemCollectionViewCell::ChannelItemCollectionViewCell()
    : kit::CollectionViewCell(kit::Rect { { 0, 0 }, channelItemSize() })
{
}

std::shared_ptr<kit::View> ChannelItemCollectionViewCell::loadNib(kit::Responder*)
{
    auto cell = std::make_shared<ChannelItemCollectionViewCell>();
    auto background = std::make_shared<kit::ImageView>(cell->bounds());
    background->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleHeight);
    auto title = std::make_shared<kit::Label>();
    title->setFont(appFont("-Regular", 13));
    title->setTextAlignment(kit::TextAlignment::Center);
    title->setNumberOfLines(2);
    cell->contentView()->addSubview(background);
    cell->contentView()->addSubview(title);
    cell->lblTitle = title;
    cell->imgBackgroundView = background;
    cell->awakeFromNib();
    return cell;
}

void ChannelItemCollectionViewCell::awakeFromNib()
{
    const ThemeStyle& theme = CMSConfig::settings().themeStyle;
    layer().cornerRadius = channelItemSize().width / 2;
    layer().borderWidth = 2;
    // Without a highlight colour the border draws nothing.
    layer().borderColor = theme.highlightColor.value_or(kit::Color::clear());
    setClipsToBounds(true);
    setBackgroundColor(theme.bgColor);
}

void ChannelItemCollectionViewCell::layoutSubviews()
{
    kit::CollectionViewCell::layoutSubviews();
    const kit::Rect area = contentView()->bounds();
    if (auto title = lblTitle.lock())
        title->setFrame({ 8, 0, area.width() - 16, area.height() });
}
