/*
 * Builds and fills a video cell that arranges itself as a row or a tile by the shape it is given,
 * and opens a menu from its more button. loadNib creates the inner views without frames and
 * layoutSubviews places them on each layout pass, so the two must agree on the set of views.
 * configure fills the texts, picture and badges but does not touch currentVideoItem, on which the
 * menu depends.
 */
#include "Home/VideoCollectionViewCell.h"

#include "Core/Constant.h"
#include "Home/HomeCellParts.h"
#include "Home/VideoThumbnail.h"
#include "Views/AppFont.h"
#include "Views/DPArrowMenu.h"
#include "kit/base/WeakBind.h"
#include "kit/image/NamedImage.h"
#include "kit/ui/Nib.h"

#include <algorithm>

// Any of the labels may be null and is then skipped, so a cell that lacks one of them can still
// call this.
void applyVideoBadges(const VideoItem& item, kit::Label* duration, kit::Label* live, kit::Label* views)
{
    // The duration decides first: an item with the duration "3:20" shows it and hides the live
    // badge even when isLive is set.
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
    // Clipping makes the picture follow the rounded corners.
    cell->setClipsToBounds(true);

    // Frames come from layoutSubviews, which knows the size the owner gave.
    auto container = std::make_shared<kit::View>(bounds);
    container->setBackgroundColor(background);

    auto thumbnail = std::make_shared<kit::ImageView>();
    thumbnail->setContentMode(kit::ContentMode::ScaleAspectFill);
    thumbnail->setClipsToBounds(true);

    auto duration = makeCellLabel(appFont("-Semibold", cellTextSize(10)), text);
    duration->setTextAlignment(kit::TextAlignment::Center);
    duration->setBackgroundColor(kit::Color::rgba(0, 0, 0, 0.7));
    // Both badges start hidden and wait for applyVideoBadges to show one.
    duration->setHidden(true);

    auto live = makeCellLabel(appFont("-Bold", cellTextSize(10)), kit::Color::white());
    live->setText("LIVE");
    live->setTextAlignment(kit::TextAlignment::Center);
    live->setBackgroundColor(kit::Color::rgba(0.9, 0.1, 0.1));
    live->setHidden(true);

    auto title = makeCellLabel(appFont("-Regular", cellTextSize(12)), text);
    title->setNumberOfLines(2);
    auto views = makeCellLabel(appFont("-Regular", cellTextSize(10)), text);
    auto date = makeCellLabel(appFont("-Regular", cellTextSize(10)), text);

    auto more = std::make_shared<kit::Button>();
    more->setImage(kit::namedImage("ic-more.png"));
    // Only an owner that offers the menu shows the button; elsewhere a tap
    // would open nothing.
    more->setHidden(true);
    more->addAction(kit::ControlEvent::TouchUpInside, kit::weakBind(*cell, [](VideoCollectionViewCell& self, kit::Control&) {
        self.btnMore_Clicked();
    }));

    content->addSubview(container);
    // The badges follow the thumbnail because later subviews are drawn over earlier ones.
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
    // Asks for the layout pass that gives the views their first frames.
    cell->setNeedsLayout();
    return cell;
}

void VideoCollectionViewCell::layoutSubviews()
{
    kit::CollectionViewCell::layoutSubviews();
    auto container = containerView.lock();
    auto thumbnail = imgThumbnail.lock();
    auto title = lblVideoTitle.lock();
    auto duration = lblDuration.lock();
    auto live = lblLive.lock();
    auto views = lblViews.lock();
    auto date = lblPublishDate.lock();
    auto more = btnMore.lock();
    // One missing view skips the whole layout, so the code below can use them all without further
    // checks.
    if (!container || !thumbnail || !title || !duration || !live || !views || !date || !more)
        return;
    const kit::Rect b = contentView()->bounds();
    container->setFrame(b);
    // The texts' lines grow with their size on a pad.
    const double k = cellTextSize(100) / 100;
    kit::Rect picture, text;
    // A cell of 390 by 90 is a row, since 390 is at least 180; the default 160 by 150 is a tile,
    // since 160 is less than 300.
    if (b.width() >= 2 * b.height()) {
        // A full-width row, as the feed and a playlist give it: a 16:9
        // thumbnail at the leading edge and the texts beside it.
        constexpr double margin = 8;
        // Held at zero for a cell lower than its two margins, which would otherwise give a
        // negative height.
        double height = std::max(0.0, b.height() - 2 * margin);
        picture = { margin, margin, height * 16 / 9, height };
        // In a row of 390 by 90 the picture is 74 high and about 131.6 wide, so the texts start at
        // about 147.6. They end 34 points from the right edge, 4 short of the more button.
        text = { picture.maxX() + margin, margin, std::max(0.0, b.width() - picture.maxX() - 2 * margin - 26), height };
        more->setFrame({ b.width() - 30, margin, 24, 24 });
    } else {
        // A tile: the thumbnail across the top, the texts under it.
        picture = { 0, 0, b.width(), std::max(0.0, b.height() - 56 * k) };
        // With k = 1 a tile of 160 by 150 has a picture 94 high and texts from 98 to 146: the
        // title takes 98 to 130 and the view count 132 to 146. The texts end at x = 134, where the
        // more button begins.
        text = { 4, picture.maxY() + 4, std::max(0.0, b.width() - 30), b.maxY() - picture.maxY() - 8 };
        more->setFrame({ b.width() - 26, picture.maxY() + 4, 24, 24 });
    }
    thumbnail->setFrame(picture);
    // The badges sit 4 points inside the picture's lower corners, the duration on the right and
    // the live badge on the left.
    duration->setFrame({ picture.maxX() - 4 - 44 * k, picture.maxY() - 4 - 16 * k, 44 * k, 16 * k });
    live->setFrame({ picture.minX() + 4, picture.maxY() - 4 - 16 * k, 36 * k, 16 * k });
    title->setFrame({ text.minX(), text.minY(), text.width(), 32 * k });
    views->setFrame({ text.minX(), text.maxY() - 14 * k, text.width(), 14 * k });
    date->setFrame({ text.minX(), text.maxY() - 14 * k, 0, 14 * k });
}

void VideoCollectionViewCell::configure(const VideoItem& item)
{
    if (auto title = lblVideoTitle.lock())
        title->setText(item.videoTitle.value_or(""));
    // A new load's token replaces the former one; an item without a usable address leaves both
    // picture and token as they are.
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
    // The menu is given the button as its sender, so nothing opens once the button is gone.
    if (rows.empty() || !sender)
        return;
    // A copy, because the cell may be reused for another video while the menu is open and the
    // answer must still name the one tapped.
    VideoItem video = *currentVideoItem;
    // The delegate is bound weakly, so an open menu does not keep the owner alive.
    DPArrowMenu::shared()->showArrowMenu(sender, std::nullopt, rows,
        kit::weakBind(delegate, [video](VideoCollectionViewCellDelegate& receiver, int index) {
            receiver.didSelectMoreAction(index, video);
        }),
        [] { });
}

void VideoCollectionViewCell::prepareForReuse()
{
    kit::CollectionViewCell::prepareForReuse();
    // Gives up the former video's load. The delegate and currentVideoItem stay until the owner
    // sets them again.
    m_thumbnailLoad = {};
}
