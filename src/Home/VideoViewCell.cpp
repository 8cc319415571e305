/*
 * Builds the video table row in code and fills it from a video. loadNib creates the views once,
 * with sizes taken from the row height and the text scale, and the cell keeps only weak references
 * to them. configure then sets texts, picture and badges and stores the video, which both the add
 * mark and the button's tap read later. The icon and the add mark share one button, so whichever
 * of setShowMore and setShowAddMark ran last decides what it shows.
 */
#include "Home/VideoViewCell.h"

#include "Video/VideoShell.h"
#include "Core/CMSConfig.h"
#include "Core/ColorExtensions.h"
#include "Core/Constant.h"
#include "Core/CoreDataModel.h"
#include "Home/HomeCellParts.h"
#include "Home/VideoCollectionViewCell.h"
#include "Home/VideoThumbnail.h"
#include "Views/AppFont.h"
#include "kit/base/WeakBind.h"
#include "kit/image/NamedImage.h"
#include "kit/ui/Nib.h"

VideoViewCell::VideoViewCell()
    : kit::TableViewCell(kit::TableViewCell::Style::Default, nibName)
{
}

void VideoViewCell::registerNib()
{
    // Each name is checked on its own, so one that is already registered does not stop the other.
    // Both build the same row.
    if (!kit::Nib::has(nibName))
        kit::Nib::registerView(nibName, [](kit::Responder*) { return loadNib(); });
    if (!kit::Nib::has(itemNibName))
        kit::Nib::registerView(itemNibName, [](kit::Responder*) { return loadNib(); });
}

std::shared_ptr<kit::View> VideoViewCell::loadNib()
{
    const auto& theme = CMSConfig::settings().themeStyle;
    const kit::Color text = themeTextColor();
    const kit::Color secondary = colorWithBrightnessFactor(text, 0.6);
    const double height = videoRowHeight();
    const double thumbHeight = height - 16;
    // Sixteen by nine: a row 96 high leaves a picture 80 high and about 142 wide.
    const double thumbWidth = thumbHeight * 16 / 9;
    const double width = screenBounds().width();
    // The texts' lines grow with their size on a pad.
    const double k = cellTextSize(100) / 100;

    auto cell = std::make_shared<VideoViewCell>();
    cell->setFrame({ 0, 0, width, height });
    cell->contentView()->setFrame(cell->bounds());
    cell->contentView()->setBackgroundColor(theme.bgColorNavigationBar);

    auto container = std::make_shared<kit::View>(kit::Rect { 0, 0, width, height - 1 });
    container->setBackgroundColor(theme.bgColor);
    container->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);
    auto highlight = std::make_shared<kit::View>(kit::Rect { 0, 0, 3, height - 1 });
    highlight->setBackgroundColor(themeHighlightColor());
    highlight->setHidden(true);
    auto line = std::make_shared<kit::View>(kit::Rect { 16, height - 1, width - 16, 1 });
    line->setBackgroundColor(colorWithBrightnessFactor(text, 0.15));
    line->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);

    auto thumbnail = std::make_shared<kit::ImageView>(kit::Rect { 16, 8, thumbWidth, thumbHeight });
    thumbnail->setContentMode(kit::ContentMode::ScaleAspectFill);
    thumbnail->setClipsToBounds(true);
    thumbnail->layer().cornerRadius = 4;
    thumbnail->setBackgroundColor(colorWithBrightnessFactor(text, 0.2));

    // The box ends 4 points inside the picture's right and bottom edges: with a picture 80 high
    // and k of 1, its top is 8 + 80 - 4 - 16 = 68.
    auto duration = makeCellLabel(appFont("-Semibold", cellTextSize(11)), text, { 16 + thumbWidth - 4 - 40 * k, 8 + thumbHeight - 4 - 16 * k, 40 * k, 16 * k });
    duration->setTextAlignment(kit::TextAlignment::Center);
    duration->setBackgroundColor(kit::Color::rgba(0, 0, 0, 0.7));
    duration->setHidden(true);

    const double textX = 16 + thumbWidth + 12;
    const double moreWidth = 36;
    // Leaves room for the button at the right. On a screen 375 wide with a picture 142 wide, textX
    // is 170 and the texts get 375 - 170 - 36 - 8 = 161, which the view count and the date split
    // in halves.
    const double textWidth = width - textX - moreWidth - 8;
    auto title = makeCellLabel(appFont("-Regular", cellTextSize(15)), text, { textX, 8, textWidth, 40 * k });
    title->setNumberOfLines(2);
    title->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);

    // The live badge sits on the picture, where the duration would be.
    auto live = makeCellLabel(appFont("-Bold", cellTextSize(11)), kit::Color::white(), { 20, 8 + thumbHeight - 4 - 16 * k, 36 * k, 16 * k });
    live->setText("LIVE");
    live->setTextAlignment(kit::TextAlignment::Center);
    live->setBackgroundColor(kit::Color::rgba(0.9, 0.1, 0.1));
    live->setHidden(true);
    auto views = makeCellLabel(appFont("-Regular", cellTextSize(12)), text, { textX, height - 8 - 18 * k, textWidth / 2, 18 * k });
    auto date = makeCellLabel(appFont("-Regular", cellTextSize(12)), secondary, { textX + textWidth / 2, height - 8 - 18 * k, textWidth / 2, 18 * k });
    date->setTextAlignment(kit::TextAlignment::Right);
    date->setAutoresizingMask(kit::Autoresizing::FlexibleLeftMargin);

    auto more = std::make_shared<kit::Button>(kit::Rect { width - moreWidth - 4, (height - moreWidth) / 2, moreWidth, moreWidth });
    more->setTitleColor(text);
    more->titleLabel()->setFont(appFont("-Bold", 20));
    more->setAutoresizingMask(kit::Autoresizing::FlexibleLeftMargin);
    more->setHidden(true);
    // The cell is bound weakly because it owns the button through its views; a strong reference in
    // the action would keep both alive for good.
    more->addAction(kit::ControlEvent::TouchUpInside,
        kit::weakBind(*cell, [](VideoViewCell& self, kit::Control&) { self.btnMore_Clicked(); }));

    cell->contentView()->addSubview(container);
    // The order is the drawing order: the duration and live labels come after the thumbnail, or
    // the picture would cover them.
    for (auto view : std::initializer_list<std::shared_ptr<kit::View>> { highlight, thumbnail, duration, live, title, views, date, line, more })
        container->addSubview(view);
    // The container owns these views and the content view owns the container, so the weak
    // references stay good as long as the cell keeps its subviews.
    cell->imgThumbnail = thumbnail;
    cell->lblVideoTitle = title;
    cell->lblDuration = duration;
    cell->lblLive = live;
    cell->lblViews = views;
    cell->lblPublishDate = date;
    cell->containerView = container;
    cell->highlightView = highlight;
    cell->vLine = line;
    cell->btnMore = more;
    return cell;
}

void VideoViewCell::configure(const VideoItem& item)
{
    // A missing title is written as empty text, so that a reused row does not go on showing the
    // previous video's title.
    if (auto title = lblVideoTitle.lock())
        title->setText(item.videoTitle.value_or(""));
    // Storing the new token drops the one before it, which cancels a load still running from an
    // earlier configure.
    if (isThumbnailURL(item.videoThumbnail))
        m_thumbnailLoad = loadVideoThumbnail(imgThumbnail.lock(), item.videoThumbnail);
    // The locked pointers are temporaries that last until the call returns, so the raw pointers
    // are good only during it and must not be kept by the callee. A label that is gone arrives as
    // null.
    applyVideoBadges(item, lblDuration.lock().get(), lblLive.lock().get(), lblViews.lock().get());
    if (auto highlight = highlightView.lock())
        highlight->setHidden(true);
    // setShowAddMark reads this copy, so calling it before configure would judge the mark by the
    // previous video, or by none.
    currentVideo = item;
}

void VideoViewCell::setShowMore(bool show)
{
    auto button = btnMore.lock();
    if (!button)
        return;
    button->setHidden(!show);
    if (show) {
        // Clears a "+" or check mark that setShowAddMark may have left on the shared button.
        button->setTitle(std::string());
        button->setImage(kit::namedImage("ic-more.png"));
    }
}

void VideoViewCell::showHighlight(kit::Color color)
{
    if (auto highlight = highlightView.lock()) {
        highlight->setHidden(false);
        highlight->setBackgroundColor(color);
    }
}

void VideoViewCell::setShowAddMark(bool show)
{
    auto button = btnMore.lock();
    if (!button)
        return;
    button->setHidden(!show);
    if (!show)
        return;
    // An empty or unknown playlist id is no playlist: the video is only
    // marked when one of the user's playlists really holds it.
    bool inPlaylist = false;
    // The tests run left to right, so the playlist id is read only once it is known to exist. A
    // video without an id is looked up under an empty one.
    if (currentVideo && currentVideo->playlistID && !currentVideo->playlistID->empty())
        inPlaylist = CoreDataModel::shared().isVideoInPlaylist(currentVideo->videoId.value_or(""), *currentVideo->playlistID);
    // Takes away the icon that setShowMore may have set, so that the mark stands alone.
    button->setImage(nullptr);
    button->setTitle(std::string(inPlaylist ? "\u2713" : "+"));
}

void VideoViewCell::btnMore_Clicked()
{
    // On a row that was never configured, currentVideo is empty and is passed on as such.
    VideoShell::shared().choosePlaylist(std::nullopt, currentVideo);
}

void VideoViewCell::prepareForReuse()
{
    kit::TableViewCell::prepareForReuse();
    // Without this, a slow picture for the previous video could arrive after the row has been
    // given another one.
    m_thumbnailLoad = {};
}
