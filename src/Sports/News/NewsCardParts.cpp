/*
 * Provides the views of a news card in three steps that share one set of weak outlets.
 * buildNewsCard() creates the views inside the caller's content view and returns the outlets;
 * layoutNewsCard() places them for given bounds, and fillNewsCard() puts an item's texts and
 * picture into them. Layout and texts skip a view that no longer exists.
 */
#include "Sports/News/NewsCardParts.h"

#include "Core/CMSConfig.h"
#include "Core/ColorExtensions.h"
#include "Sports/News/NewsThumbnail.h"
#include "Views/AppFont.h"

namespace {

constexpr double margin = 16;
constexpr double innerSpacing = 8;
constexpr double titleHeight = 42;
constexpr double metaHeight = 18;

} // namespace

NewsCardOutlets buildNewsCard(kit::View& contentView)
{
    const ThemeStyle& theme = CMSConfig::settings().themeStyle;
    // White stands in when the theme has no text colour; the time and description colour is
    // derived from the result, so it follows either way.
    const kit::Color text = theme.textColor.value_or(kit::Color::white());
    const kit::Color secondary = colorWithBrightnessFactor(text, 0.6);

    auto picture = std::make_shared<kit::ImageView>();
    picture->setContentMode(kit::ContentMode::ScaleAspectFill);
    picture->setClipsToBounds(true);
    picture->layer().cornerRadius = 8;
    auto title = std::make_shared<kit::Label>();
    title->setFont(appFont("-Semibold", 15));
    title->setTextColor(text);
    title->setNumberOfLines(2);
    auto time = std::make_shared<kit::Label>();
    time->setFont(appFont("-Regular", 12));
    time->setTextColor(secondary);
    auto description = std::make_shared<kit::Label>();
    description->setFont(appFont("-Regular", 13));
    description->setTextColor(secondary);
    // The content view must keep these alive, since the returned outlets do not.
    for (const std::shared_ptr<kit::View>& part : std::initializer_list<std::shared_ptr<kit::View>> { picture, title, time, description })
        contentView.addSubview(part);
    return { picture, title, time, description };
}

void layoutNewsCard(const NewsCardOutlets& outlets, const kit::Rect& bounds)
{
    const double width = bounds.width() - 2 * margin;
    // 42 + 36 + 16 = 94 points. The 16 covers the 8-point gap under the picture and the two
    // 4-point gaps between the texts.
    const double textBlock = titleHeight + 2 * metaHeight + 2 * innerSpacing;
    // The picture takes what is left: at height 240 it gets 240 - 94 - 16 = 130, and the
    // description ends at 232, 8 above the bottom. Below 110 the picture is 0 high and the texts
    // keep their sizes, running into the bottom margin and then past the edge.
    const double pictureHeight = std::max(0.0, bounds.height() - textBlock - 2 * innerSpacing);
    double y = innerSpacing;
    if (auto picture = outlets.imgThumbnail.lock())
        picture->setFrame({ margin, y, width, pictureHeight });
    // Advances even when the picture is gone, so the texts keep their places.
    y += pictureHeight + innerSpacing;
    if (auto title = outlets.lblTitle.lock())
        title->setFrame({ margin, y, width, titleHeight });
    y += titleHeight + innerSpacing / 2;
    if (auto time = outlets.lblPublishTime.lock())
        time->setFrame({ margin, y, width, metaHeight });
    y += metaHeight + innerSpacing / 2;
    if (auto description = outlets.lblDesc.lock())
        description->setFrame({ margin, y, width, metaHeight });
}

kit::RequestToken fillNewsCard(const NewsCardOutlets& outlets, const NewsItem& item)
{
    // A missing field is written as an empty text, so a reused card does not keep the previous
    // item's words.
    if (auto title = outlets.lblTitle.lock())
        title->setText(item.title.value_or(""));
    if (auto time = outlets.lblPublishTime.lock())
        time->setText(item.publishTime.value_or(""));
    if (auto description = outlets.lblDesc.lock())
        description->setText(item.newsDescription.value_or(""));
    // The request's token goes to the caller; nothing here keeps it.
    return loadNewsThumbnail(outlets.imgThumbnail.lock(), item.thumbnail);
}
