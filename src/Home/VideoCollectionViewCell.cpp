#include "Home/VideoCollectionViewCell.h"

#include "Home/HomeCellParts.h"
#include "Home/VideoThumbnail.h"
#include "Views/AppFont.h"
#include "Views/DPArrowMenu.h"
#include "kit/base/WeakBind.h"
#include "kit/image/NamedImage.h"
#include "kit/ui/Nib.h"

void applyVideoBadges(const VideoItem& item, kit::Label* duration, kit::Label* live, kit::Label* views)
{
    if (!item.videoDuration.empty()) {
        if (duration) {
            duration->setHidden(false);
            duration->setText(item.videoDuration);
        }
        if (live)
            live->setHidden(true);
    } else {
        if (duration)
            duration->setHidden(true);
        if (live && item.isLive)
            live->setHidden(false);
    }
    if (views) {
        views->setHidden(item.videoViewCount.empty());
        if (!item.videoViewCount.empty())
            views->setText(item.videoViewCount);
    }
}

VideoCollectionViewCell::VideoCollectionViewCell()
    : kit::CollectionViewCell(kit::Rect { 0, 0, 160, 150 })
{
}

void VideoCollectionViewCell::registerNib()
{
    if (!kit::Nib::has(nibName))
        kit::Nib::registerView(nibName, [](kit::Responder*) { return loadNib(); });
}

std::shared_ptr<kit::View> VideoCollectionViewCell::loadNib()
{
    const kit::Color text = themeTextColor();
    const kit::Color background = themeBackgroundColor();
    auto cell = std::make_shared<VideoCollectionViewCell>();
    const kit::Rect bounds = cell->bounds();
    auto content = cell->contentView();
    content->setBackgroundColor(background);
    cell->layer().cornerRadius = 5;
    cell->setClipsToBounds(true);

    auto container = std::make_shared<kit::View>(bounds);
    container->setBackgroundColor(background);
    container->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleHeight);

    const double thumbHeight = bounds.height() - 56;
    auto thumbnail = std::make_shared<kit::ImageView>(kit::Rect { 0, 0, bounds.width(), thumbHeight });
    thumbnail->setContentMode(kit::ContentMode::ScaleAspectFill);
    thumbnail->setClipsToBounds(true);
    thumbnail->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleHeight);

    auto duration = makeCellLabel(appFont("-Semibold", 10), text, { bounds.width() - 48, thumbHeight - 20, 44, 16 });
    duration->setTextAlignment(kit::TextAlignment::Center);
    duration->setBackgroundColor(kit::Color::rgba(0, 0, 0, 0.7));
    duration->setAutoresizingMask(kit::Autoresizing::FlexibleLeftMargin | kit::Autoresizing::FlexibleTopMargin);
    duration->setHidden(true);

    auto live = makeCellLabel(appFont("-Bold", 10), kit::Color::white(), { 4, thumbHeight - 20, 36, 16 });
    live->setText("LIVE");
    live->setTextAlignment(kit::TextAlignment::Center);
    live->setBackgroundColor(kit::Color::rgba(0.9, 0.1, 0.1));
    live->setAutoresizingMask(kit::Autoresizing::FlexibleTopMargin);
    live->setHidden(true);

    auto title = makeCellLabel(appFont("-Regular", 12), text, { 4, thumbHeight + 4, bounds.width() - 30, 32 });
    title->setNumberOfLines(2);
    title->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleTopMargin);
    auto views = makeCellLabel(appFont("-Regular", 10), text, { 4, bounds.height() - 18, bounds.width() - 8, 14 });
    views->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleTopMargin);
    auto date = makeCellLabel(appFont("-Regular", 10), text, { 4, bounds.height() - 18, 0, 14 });

    auto more = std::make_shared<kit::Button>(kit::Rect { bounds.width() - 26, thumbHeight + 4, 24, 24 });
    more->setImage(kit::namedImage("ic-more.png"));
    more->setAutoresizingMask(kit::Autoresizing::FlexibleLeftMargin | kit::Autoresizing::FlexibleTopMargin);
    more->addAction(kit::ControlEvent::TouchUpInside, kit::weakBind(*cell, [](VideoCollectionViewCell& self, kit::Control&) {
        self.btnMore_Clicked();
    }));

    content->addSubview(container);
    for (auto view : std::initializer_list<std::shared_ptr<kit::View>> { thumbnail, duration, live, title, views, date, more })
        container->addSubview(view);
    cell->imgThumbnail = thumbnail;
    cell->lblVideoTitle = title;
    cell->lblDuration = duration;
    cell->lblLive = live;
    cell->lblViews = views;
    cell->lblPublishDate = date;
    cell->containerView = container;
    cell->btnMore = more;
    return cell;
}

void VideoCollectionViewCell::configure(const VideoItem& item)
{
    if (auto title = lblVideoTitle.lock())
        title->setText(item.videoTitle.value_or(""));
    if (isThumbnailURL(item.videoThumbnail))
        m_thumbnailLoad = loadVideoThumbnail(imgThumbnail.lock(), item.videoThumbnail);
    applyVideoBadges(item, lblDuration.lock().get(), lblLive.lock().get(), lblViews.lock().get());
}

void VideoCollectionViewCell::btnMore_Clicked()
{
    if (!delegate.lock() || !currentVideoItem)
        return;
    auto sender = btnMore.lock();
    DPArrowMenuViewModels rows { std::make_shared<DPArrowMenuViewModel>("Remove", "trash", std::nullopt) };
    if (rows.empty() || !sender)
        return;
    VideoItem video = *currentVideoItem;
    std::weak_ptr<VideoCollectionViewCellDelegate> target = delegate;
    DPArrowMenu::shared()->showArrowMenu(sender, std::nullopt, rows, [target, video](int index) {
        if (auto receiver = target.lock())
            receiver->didSelectMoreAction(index, video);
    }, [] { });
}

void VideoCollectionViewCell::prepareForReuse()
{
    kit::CollectionViewCell::prepareForReuse();
    m_thumbnailLoad = {};
}
