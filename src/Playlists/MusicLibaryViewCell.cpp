/*
 * Builds a library row in code under a nib name, fills it from one video and turns a tap on its
 * more button into a menu choice for the delegate. loadNib creates the views, which the content
 * view owns while the cell keeps weak pointers, so each use locks them first. configure stores the
 * video that btnMore_Clicked later copies into the menu's answer. The load token is shared by
 * configure and prepareForReuse, so that a row holds at most one picture load.
 */
#include "Playlists/MusicLibaryViewCell.h"

#include "Core/CMSConfig.h"
#include "Core/ColorExtensions.h"
#include "Core/Constant.h"
#include "Home/HomeCellParts.h"
#include "Home/VideoThumbnail.h"
#include "Views/AppFont.h"
#include "Views/DPArrowMenu.h"
#include "kit/base/WeakBind.h"
#include "kit/image/NamedImage.h"
#include "kit/ui/Nib.h"

DPArrowMenuViewModels libraryMoreActionItems()
{
    // The position here is the index the delegate receives: 0 for "Play", 1 for "Remove".
    // MusicLibraryViewController::didSelectMoreAction branches on these numbers, so reordering the
    // rows means changing it too.
    return { std::make_shared<DPArrowMenuViewModel>("Play", "play", std::nullopt),
        std::make_shared<DPArrowMenuViewModel>("Remove", "trash", std::nullopt) };
}

MusicLibaryViewCell::MusicLibaryViewCell()
    : kit::TableViewCell(kit::TableViewCell::Style::Default, nibName)
{
}

void MusicLibaryViewCell::registerNib()
{
    if (!kit::Nib::has(nibName))
        kit::Nib::registerView(nibName, [](kit::Responder*) { return loadNib(); });
}

std::shared_ptr<kit::View> MusicLibaryViewCell::loadNib()
{
    const double width = screenBounds().width();
    const double thumbHeight = height - 10;
    const double thumbWidth = thumbHeight * 16 / 9;
    const double moreWidth = 40;
    const kit::Color text = themeTextColor();

    auto cell = std::make_shared<MusicLibaryViewCell>();
    cell->setFrame({ 0, 0, width, height });
    cell->contentView()->setFrame(cell->bounds());
    auto thumbnail = std::make_shared<kit::ImageView>(kit::Rect { 10, 5, thumbWidth, thumbHeight });
    thumbnail->setContentMode(kit::ContentMode::ScaleAspectFill);
    thumbnail->setClipsToBounds(true);
    thumbnail->layer().cornerRadius = 3;
    // What shows until (or without) a picture.
    thumbnail->setBackgroundColor(colorWithBrightnessFactor(text, 0.2));
    // With a height of 50 the thumbnail is 40 high and about 71.1 wide, so the text starts near
    // 91.1. On a screen 375 wide the title then gets about 239.9 and ends at 331, two points
    // before the button at 333.
    const double textX = 10 + thumbWidth + 10;
    auto title = makeCellLabel(appFont("-Regular", 14), text, { textX, 5, width - textX - moreWidth - 4, thumbHeight });
    title->setNumberOfLines(2);
    title->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);
    auto more = std::make_shared<kit::Button>(kit::Rect { width - moreWidth - 2, (height - moreWidth) / 2, moreWidth, moreWidth });
    more->setImage(kit::namedImage("ic-more.png"));
    more->setAutoresizingMask(kit::Autoresizing::FlexibleLeftMargin);
    // The cell owns the button through its content view, so a strong capture of the cell here
    // would be a cycle that keeps both alive.
    more->addAction(kit::ControlEvent::TouchUpInside,
        kit::weakBind(*cell, [](MusicLibaryViewCell& self, kit::Control&) { self.btnMore_Clicked(); }));
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>> { thumbnail, title, more })
        cell->contentView()->addSubview(view);
    cell->imvThumbnail = thumbnail;
    cell->lblTitle = title;
    cell->btnMore = more;

    // What the row does when it wakes from its nib.
    const auto& theme = CMSConfig::settings().themeStyle;
    cell->setBackgroundColor(theme.bgColor);
    cell->contentView()->setBackgroundColor(theme.bgColor);
    if (theme.textColor)
        title->setTextColor(*theme.textColor);
    return cell;
}

void MusicLibaryViewCell::configure(const VideoItem& video)
{
    if (auto title = lblTitle.lock())
        title->setText(video.videoTitle.value_or(""));
    if (isThumbnailURL(video.videoThumbnail)) {
        m_thumbnailLoad = loadVideoThumbnail(imvThumbnail.lock(), video.videoThumbnail);
    } else if (auto image = imvThumbnail.lock()) {
        // A video without a picture address (a made or camera-roll video)
        // shows the placeholder, not the picture of the row shown before.
        m_thumbnailLoad = {};
        image->setImage(kit::namedImage("default.png"));
    }
    // Kept as a copy, so the menu still has its video after the controller rebuilds its lists.
    currentVideoItem = video;
}

void MusicLibaryViewCell::btnMore_Clicked()
{
    auto sender = btnMore.lock();
    // No menu opens before the first configure, or once the delegate or the button is gone.
    if (!delegate.lock() || !currentVideoItem || !sender)
        return;
    // The video of this moment: a reused row must not change the answer.
    DPArrowMenu::shared()->showArrowMenu(sender, std::nullopt, libraryMoreActionItems(),
        [target = delegate, video = *currentVideoItem](int index) {
            if (auto receiver = target.lock())
                receiver->didSelectMoreAction(index, video);
        },
        [] { });
}

void MusicLibaryViewCell::prepareForReuse()
{
    kit::TableViewCell::prepareForReuse();
    // Dropped so that a picture requested for the old video does not land in the row's next one.
    m_thumbnailLoad = {};
}
