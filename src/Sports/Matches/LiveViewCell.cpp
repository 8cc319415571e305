/*
 * Builds a live-match row entirely in code and gives it the theme's background colours. The static
 * builder makes the cell, fills a rounded container with the row's views, points the cell's
 * outlets at them and calls awakeFromNib() last. The outlets are weak, so once the builder returns
 * the views live on only through the view tree they were added to.
 */
#include "Sports/Matches/LiveViewCell.h"

#include "Core/CMSConfig.h"
#include "Sports/Rows/RowParts.h"
#include "Views/AppFont.h"
#include "kit/image/NamedImage.h"

LiveViewCell::LiveViewCell()
    : kit::TableViewCell(kit::TableViewCell::Style::Default, nibName)
{
}

void LiveViewCell::awakeFromNib()
{
    const auto& theme = CMSConfig::settings().themeStyle;
    contentView()->setBackgroundColor(theme.bgColor);
    // Without a container outlet only the content background is coloured.
    if (auto container = containerView.lock())
        container->setBackgroundColor(theme.gradientBackgoundColor);
}

std::shared_ptr<kit::View> LiveViewCell::loadNib()
{
    auto cell = std::make_shared<LiveViewCell>();
    cell->setFrame({ 0, 0, 375, rowHeight });
    cell->contentView()->setFrame(cell->bounds());
    constexpr unsigned stretch = kit::Autoresizing::FlexibleWidth;

    // Insets of 8 points at the sides and 4 above and below: 375 - 16 = 359 wide, 64 - 8 = 56
    // high.
    auto container = std::make_shared<kit::View>(kit::Rect { 8, 4, 359, rowHeight - 8 });
    container->layer().cornerRadius = 8;
    container->setAutoresizingMask(stretch);
    auto statusImage = std::make_shared<kit::ImageView>(kit::Rect { 12, 8, 14, 14 });
    statusImage->setImage(kit::namedImage("live"));
    auto status = RowParts::label(appFont("-Bold", 11), kit::TextAlignment::Left);
    status->setFrame({ 30, 6, 60, 18 });
    status->setText("LIVE");
    status->setTextColor(kit::Color::rgba(1, 0.23, 0.19));
    auto minute = RowParts::label(appFont("-Regular", 12), kit::TextAlignment::Left);
    minute->setFrame({ 12, 28, 60, 20 });
    auto name = RowParts::label(appFont("-Regular", 15), kit::TextAlignment::Left);
    // The columns meet exactly: the name runs from 80 to 275, the score to 315 and the button to
    // 359, the container's right edge. Change one width and the next x must follow.
    name->setFrame({ 80, 8, 195, 40 });
    name->setAutoresizingMask(stretch);
    auto score = RowParts::label(appFont("-Bold", 17), kit::TextAlignment::Center);
    score->setFrame({ 275, 8, 40, 40 });
    score->setAutoresizingMask(kit::Autoresizing::FlexibleLeftMargin);
    auto play = kit::Button::make();
    play->setImage(kit::namedImage("play"));
    play->setFrame({ 315, 6, 44, 44 });
    play->setAutoresizingMask(kit::Autoresizing::FlexibleLeftMargin);
    for (auto view : std::initializer_list<std::shared_ptr<kit::View>> { statusImage, status, minute, name, score, play })
        container->addSubview(view);
    cell->contentView()->addSubview(container);

    // Must come before awakeFromNib(), which finds the container through its outlet.
    cell->containerView = container;
    cell->imvLiveStatus = statusImage;
    cell->lblLiveStatus = status;
    cell->lblPlayingTime = minute;
    cell->lblMatchName = name;
    cell->lblScore = score;
    cell->btnPlay = play;
    cell->awakeFromNib();
    return cell;
}
