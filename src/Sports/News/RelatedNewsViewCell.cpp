/*
 * Builds the related-article row in code and fills it from a NewsItem. loadNib gives the three
 * views to the content view and leaves the cell weak references, so configure and layoutSubviews
 * lock each one before use. The frames are computed afresh from the content view's size on each
 * layout pass.
 */
#include "Sports/News/RelatedNewsViewCell.h"

#include "Core/CMSConfig.h"
#include "Core/ColorExtensions.h"
#include "Sports/News/NewsThumbnail.h"
#include "Views/AppFont.h"

RelatedNewsViewCell::RelatedNewsViewCell()
    : kit::TableViewCell(Style::Default, "ralated")
{
}

std::shared_ptr<kit::View> RelatedNewsViewCell::loadNib(kit::Responder*)
{
    const ThemeStyle& theme = CMSConfig::settings().themeStyle;
    auto cell = std::make_shared<RelatedNewsViewCell>();
    auto picture = std::make_shared<kit::ImageView>();
    picture->setContentMode(kit::ContentMode::ScaleAspectFill);
    picture->setClipsToBounds(true);
    picture->layer().cornerRadius = 4;
    auto title = std::make_shared<kit::Label>();
    title->setFont(appFont("-Regular", 15));
    title->setNumberOfLines(2);
    auto date = std::make_shared<kit::Label>();
    date->setFont(appFont("-Regular", 12));
    // Without a theme text colour both labels keep their default colour.
    if (theme.textColor) {
        title->setTextColor(*theme.textColor);
        date->setTextColor(*theme.textColor);
    }
    cell->contentView()->addSubview(picture);
    cell->contentView()->addSubview(title);
    cell->contentView()->addSubview(date);
    cell->imgThumbnail = picture;
    cell->lblNewsTitle = title;
    cell->lblPublishDate = date;
    cell->contentView()->setBackgroundColor(theme.bgColor);
    return cell;
}

void RelatedNewsViewCell::configure(const NewsItem& item)
{
    if (auto title = lblNewsTitle.lock())
        title->setText(item.title.value_or(""));
    if (auto date = lblPublishDate.lock())
        date->setText(item.publishTime.value_or(""));
    // Replacing the token drops the previous article's load, so its picture cannot turn up late in
    // a reused row; an empty token is not stored.
    kit::RequestToken load = loadNewsThumbnail(imgThumbnail.lock(), item.thumbnail);
    if (!load.isEmpty())
        m_pictureLoad = std::move(load);
}

void RelatedNewsViewCell::layoutSubviews()
{
    kit::TableViewCell::layoutSubviews();
    const kit::Rect area = contentView()->bounds();
    constexpr double margin = 16, spacing = 8, inset = 6;
    // In a 70-point row the picture is 58 high and 58 * 16 / 9, about 103.1, wide, which starts
    // the text at x 127.1.
    const double pictureHeight = area.height() - 2 * inset;
    const double pictureWidth = pictureHeight * 16 / 9;
    if (auto picture = imgThumbnail.lock())
        picture->setFrame({ margin, inset, pictureWidth, pictureHeight });
    const double textX = margin + pictureWidth + spacing;
    // A 375-point row leaves about 231.9 for the text; a row too narrow gets 0 instead of a
    // negative width.
    const double textWidth = std::max(0.0, area.width() - textX - margin);
    // Title and date share the picture's height: of 58 points the title takes 40 and the date the
    // last 18, ending level with the picture.
    if (auto title = lblNewsTitle.lock())
        title->setFrame({ textX, inset, textWidth, pictureHeight - 18 });
    if (auto date = lblPublishDate.lock())
        date->setFrame({ textX, inset + pictureHeight - 18, textWidth, 18 });
}
