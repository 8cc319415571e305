#include "Home/VideoViewCell.h"

#include "Core/CMSConfig.h"
#include "Core/ColorExtensions.h"
#include "Core/Constant.h"
#include "Views/AppFont.h"
#include "kit/net/ImageLoader.h"
#include "kit/ui/Nib.h"

namespace {

std::shared_ptr<kit::Label> makeLabel(const kit::Font& font, kit::Color color)
{
    auto label = std::make_shared<kit::Label>();
    label->setFont(font);
    label->setTextColor(color);
    return label;
}

} // namespace

VideoViewCell::VideoViewCell()
    : kit::TableViewCell(kit::TableViewCell::Style::Default, nibName)
{
}

void VideoViewCell::registerNib()
{
    if (!kit::Nib::has(nibName))
        kit::Nib::registerView(nibName, [](kit::Responder*) { return loadNib(); });
}

std::shared_ptr<kit::View> VideoViewCell::loadNib()
{
    const auto& theme = CMSConfig::settings().themeStyle;
    const kit::Color text = theme.textColor.value_or(kit::Color::white());
    const kit::Color secondary = colorWithBrightnessFactor(text, 0.6);
    const double height = videoRowHeight();
    const double thumbHeight = height - 16;
    const double thumbWidth = thumbHeight * 16 / 9;
    constexpr double width = 375;

    auto cell = std::make_shared<VideoViewCell>();
    cell->setFrame({ 0, 0, width, height });
    cell->contentView()->setFrame(cell->bounds());
    cell->contentView()->setBackgroundColor(theme.bgColor);

    auto thumbnail = std::make_shared<kit::ImageView>(kit::Rect { 16, 8, thumbWidth, thumbHeight });
    thumbnail->setContentMode(kit::ContentMode::ScaleAspectFill);
    thumbnail->setClipsToBounds(true);
    thumbnail->layer().cornerRadius = 4;
    thumbnail->setBackgroundColor(colorWithBrightnessFactor(text, 0.2));

    auto duration = makeLabel(appFont("-Semibold", 11), kit::Color::white());
    duration->setTextAlignment(kit::TextAlignment::Center);
    duration->setBackgroundColor(kit::Color::rgba(0, 0, 0, 0.7));
    duration->setFrame({ 16 + thumbWidth - 44, 8 + thumbHeight - 20, 40, 16 });

    const double textX = 16 + thumbWidth + 12;
    const double textWidth = width - textX - 16;
    auto title = makeLabel(appFont("-Regular", 15), text);
    title->setNumberOfLines(2);
    title->setFrame({ textX, 8, textWidth, 40 });
    title->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);

    auto live = makeLabel(appFont("-Bold", 12), kit::Color::rgba(1, 0.23, 0.19));
    live->setText("LIVE");
    live->setFrame({ textX, height - 26, 40, 18 });
    auto views = makeLabel(appFont("-Regular", 12), secondary);
    views->setFrame({ textX, height - 26, textWidth / 2, 18 });
    auto date = makeLabel(appFont("-Regular", 12), secondary);
    date->setTextAlignment(kit::TextAlignment::Right);
    date->setFrame({ textX + textWidth / 2, height - 26, textWidth / 2, 18 });
    date->setAutoresizingMask(kit::Autoresizing::FlexibleLeftMargin);

    for (auto view : std::initializer_list<std::shared_ptr<kit::View>> { thumbnail, duration, title, live, views, date })
        cell->contentView()->addSubview(view);
    cell->imvThumbnail = thumbnail;
    cell->lblDuration = duration;
    cell->lblTitle = title;
    cell->lblLive = live;
    cell->lblViews = views;
    cell->lblDate = date;
    return cell;
}

void VideoViewCell::configure(const VideoItem& item)
{
    if (auto title = lblTitle.lock())
        title->setText(item.videoTitle.value_or(""));
    if (auto duration = lblDuration.lock()) {
        duration->setText(item.videoDuration);
        duration->setHidden(item.videoDuration.empty() || item.isLive);
    }
    if (auto live = lblLive.lock())
        live->setHidden(!item.isLive);
    if (auto views = lblViews.lock()) {
        views->setText(item.videoViewCount.empty() ? "" : item.videoViewCount + " views");
        views->setHidden(item.isLive);
    }
    if (auto thumbnail = imvThumbnail.lock()) {
        thumbnail->setImage(nullptr);
        const std::string url = item.videoThumbnail.value_or("");
        if (!url.empty()) {
            std::weak_ptr<kit::ImageView> weakView = thumbnail;
            m_thumbnailLoad = kit::ImageLoader::shared().load(url, [weakView](kit::ImagePtr image) {
                if (auto view = weakView.lock(); view && image)
                    view->setImage(std::move(image));
            });
        }
    }
}

void VideoViewCell::prepareForReuse()
{
    kit::TableViewCell::prepareForReuse();
    m_thumbnailLoad = {};
}
