/*
 * Builds a playlist row in code and runs the request behind its shuffle button. loadNib makes the
 * views, hands them to the content view and leaves weak pointers in the cell, so configure and
 * shufflePlay lock each one before use. configure stores the item it showed; shufflePlay needs
 * that item and a living delegate, and does nothing without them. The picture load and the delayed
 * hiding of the cover belong to the cell, while the video answer is bound to the delegate.
 */
#include "Home/PlaylistViewCell.h"

#include "Core/Constant.h"
#include "Core/Utils.h"
#include "Home/HomeCellParts.h"
#include "Home/VideoThumbnail.h"
#include "Video/YoutubeModel.h"
#include "Views/AppFont.h"
#include "Views/IconGlyph.h"
#include "Views/LoadingOverlay.h"
#include "kit/base/WeakBind.h"
#include "kit/draw/IconFont.h"
#include "kit/image/NamedImage.h"
#include "kit/ui/Nib.h"

PlaylistViewCell::PlaylistViewCell()
    : kit::TableViewCell(kit::TableViewCell::Style::Default, nibName)
{
}

void PlaylistViewCell::registerNib()
{
    if (!kit::Nib::has(nibName))
        kit::Nib::registerView(nibName, [](kit::Responder*) { return loadNib(); });
}

std::shared_ptr<kit::View> PlaylistViewCell::loadNib()
{
    const kit::Color text = themeTextColor();
    const double height = videoRowHeight();
    const double width = screenBounds().width();
    const double thumbHeight = height - 16;
    // The thumbnail is 16:9 with 8 points free above and below: a row height of 106 gives 90 by
    // 160, so the text starts at 16 + 160 + 12 = 188.
    const double thumbWidth = thumbHeight * 16 / 9;
    auto cell = std::make_shared<PlaylistViewCell>();
    cell->setFrame({ 0, 0, width, height });
    cell->contentView()->setFrame(cell->bounds());
    cell->contentView()->setBackgroundColor(themeBackgroundColor());

    auto thumbnail = std::make_shared<kit::ImageView>(kit::Rect { 16, 8, thumbWidth, thumbHeight });
    thumbnail->setContentMode(kit::ContentMode::ScaleAspectFill);
    thumbnail->setClipsToBounds(true);
    thumbnail->layer().cornerRadius = 4;
    const double textX = 16 + thumbWidth + 12;
    const double buttonSize = 40;
    // The text ends buttonSize + 12 = 52 points from the right edge and the button begins 48 from
    // it, which leaves a gap of 4.
    const double textWidth = width - textX - buttonSize - 12;
    auto title = makeCellLabel(appFont("-Regular", 15), text, { textX, 8, textWidth, 40 });
    title->setNumberOfLines(2);
    title->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);
    auto subtitle = makeCellLabel(appFont("-Regular", 12), text, { textX, height - 26, textWidth, 18 });
    subtitle->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);
    auto shuffle = std::make_shared<kit::Button>(kit::Rect { width - buttonSize - 8, (height - buttonSize) / 2, buttonSize, buttonSize });
    shuffle->setTitle(iconGlyph("shuffle").value_or("\u21C4"));
    shuffle->titleLabel()->setFont(kit::IconFont::uiFont(kit::IconStyle::Solid, 18));
    shuffle->setTitleColor(text);
    shuffle->setAutoresizingMask(kit::Autoresizing::FlexibleLeftMargin);
    // The cell owns the button through its content view, so the action holds the cell weakly; a
    // strong hold would be a cycle.
    shuffle->addAction(kit::ControlEvent::TouchUpInside,
        kit::weakBind(*cell, [](PlaylistViewCell& self, kit::Control&) { self.shufflePlay(); }));
    for (auto view : std::initializer_list<std::shared_ptr<kit::View>> { thumbnail, title, subtitle, shuffle })
        cell->contentView()->addSubview(view);
    cell->imgThumbnail = thumbnail;
    cell->lblTitle = title;
    cell->lblSubtitle = subtitle;
    cell->btnShufflePlay = shuffle;
    return cell;
}

void PlaylistViewCell::configure(const PlaylistItem& item)
{
    if (auto title = lblTitle.lock())
        title->setText(item.title);
    kit::ImagePtr placeholder = kit::namedImage("default.png");
    if (!placeholder)
        return;
    if (isThumbnailURL(item.thumbnail)) {
        m_thumbnailLoad = loadVideoThumbnail(imgThumbnail.lock(), item.thumbnail);
    } else if (auto image = imgThumbnail.lock()) {
        // The token of an earlier load goes before the placeholder is set, so that a late picture
        // does not replace it.
        m_thumbnailLoad = {};
        image->setImage(placeholder);
    }
    if (auto subtitle = lblSubtitle.lock())
        subtitle->setText(item.note.value_or("Playlist"));
    currentPlaylistItem = item;
}

void PlaylistViewCell::shufflePlay()
{
    auto target = delegate.lock();
    if (!target || !currentPlaylistItem)
        return;
    if (auto view = target->shuffleOverlayView()) {
        // The delayed block holds the cover: it goes after a second.
        auto cover = std::make_shared<LoadingCover>(LoadingOverlay::shared().showDimOverlay(*view));
        m_delays.add(Utils::delay(1, [cover] { cover->hide(); }));
    }
    auto client = videoClient ? videoClient : YoutubeModel::shared();
    // Bound to the delegate because this cell may show another playlist, or be gone, when the
    // answer comes. For the same reason the playlist passed on is the one in the answer, not
    // currentPlaylistItem.
    client->requestPlaylistVideos(*currentPlaylistItem, "", "20",
        kit::weakBind(delegate,
            [](PlaylistViewCellDelegate& target, std::vector<VideoItem> videos, std::string, std::string, PlaylistItem playlist) {
                target.didLoadShufflePlaylist(videos, playlist);
            }));
}

void PlaylistViewCell::prepareForReuse()
{
    kit::TableViewCell::prepareForReuse();
    m_thumbnailLoad = {};
}
