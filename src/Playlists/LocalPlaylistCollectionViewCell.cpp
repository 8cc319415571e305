/*
 * Shows one playlist record as a tile and passes the user's choices on to a delegate. loadNib
 * builds the views and ties the two buttons to the cell, and configure then fills the tile and
 * stores a copy of the record. The play button and the menu read that copy when they are used, so
 * configure must run before they can have an effect. The menu's rows come from moreRows, and their
 * order is what didSelectMoreAction goes by.
 */
#include "Playlists/LocalPlaylistCollectionViewCell.h"

#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Views/AppFont.h"
#include "Views/DPArrowMenu.h"
#include "Views/NibParts.h"
#include "kit/base/WeakBind.h"
#include "kit/image/NamedImage.h"
#include "kit/net/ImageLoader.h"
#include "kit/net/Url.h"
#include "kit/ui/Nib.h"

LocalPlaylistCollectionViewCell::LocalPlaylistCollectionViewCell()
    : kit::CollectionViewCell(kit::Rect {0, 0, screenBounds().width() - 10, 70})
{
}

void LocalPlaylistCollectionViewCell::registerNib()
{
    // The check makes repeated calls harmless: the nib is registered the first time only.
    if (!kit::Nib::has(nibName))
        kit::Nib::registerView(nibName, &LocalPlaylistCollectionViewCell::loadNib);
}

std::shared_ptr<kit::View> LocalPlaylistCollectionViewCell::loadNib(kit::Responder*)
{
    auto cell = std::make_shared<LocalPlaylistCollectionViewCell>();
    double width = cell->bounds().width();
    auto content = cell->contentView();
    auto thumbnail = std::make_shared<kit::ImageView>(kit::Rect {5, 5, 80, 60});
    thumbnail->setContentMode(kit::ContentMode::ScaleAspectFill);
    thumbnail->setClipsToBounds(true);
    auto title = makeLabel(appFont("-Semibold", 15), kit::TextAlignment::Left);
    // At a width of 310 the title runs from 95 to 210, the play button from 214 to 258 and the
    // more button from 262 to 306.
    title->setFrame({95, 10, width - 195, 24});
    // The texts stretch with the cell while the buttons, with a flexible left margin, stay at the
    // right edge, so this layout holds at widths other than the initial one.
    title->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);
    auto subtitle = makeLabel(appFont("", 13), kit::TextAlignment::Left);
    subtitle->setFrame({95, 36, width - 195, 20});
    subtitle->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);
    auto play = makeGlyphButton("play", 18, barContentColor());
    play->setFrame({width - 96, 13, 44, 44});
    play->setAutoresizingMask(kit::Autoresizing::FlexibleLeftMargin);
    auto more = makeGlyphButton("ellipsis-vertical", 18, barContentColor());
    more->setFrame({width - 48, 13, 44, 44});
    more->setAutoresizingMask(kit::Autoresizing::FlexibleLeftMargin);
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>> {thumbnail, title, subtitle, play, more})
        content->addSubview(view);
    const auto& theme = CMSConfig::settings().themeStyle;
    if (theme.textColor) {
        title->setTextColor(*theme.textColor);
        subtitle->setTextColor(*theme.textColor);
    }
    cell->imgThumbnail = thumbnail;
    cell->lblTitle = title;
    cell->lblSubtitle = subtitle;
    cell->btnMore = more;
    // The actions capture a plain pointer because the cell owns the buttons through its content
    // view; a shared pointer here would form a cycle and keep the cell alive for good.
    LocalPlaylistCollectionViewCell* raw = cell.get();
    play->addAction(kit::ControlEvent::TouchUpInside, [raw](kit::Control&) { raw->btnPlaylist_Clicked(); });
    more->addAction(kit::ControlEvent::TouchUpInside, [raw](kit::Control&) { raw->showMoreMenu(); });
    // awakeFromNib
    cell->setBackgroundColor(theme.bgColor);
    return cell;
}

// A note of "12" gives "12 videos" for an "lcplaylist" record, "12 sounds" for a "sound" record
// and stays "12" for other types.
std::string LocalPlaylistCollectionViewCell::subtitle(const PlaylistItem& item)
{
    std::string note = item.note.value_or("");
    if (item.type == "lcplaylist")
        return note + " videos";
    if (item.type == "sound")
        return note + " sounds";
    return note;
}

void LocalPlaylistCollectionViewCell::configure(const PlaylistItem& item)
{
    if (auto title = lblTitle.lock())
        title->setText(item.title);
    if (auto label = lblSubtitle.lock()) {
        // The label is hidden without a note, since the subtitle would otherwise be a bare "
        // videos". It is unhidden in the other branch because the tile may be reused.
        if (item.note) {
            label->setHidden(false);
            label->setText(subtitle(item));
        } else {
            label->setHidden(true);
        }
    }
    // Stored before the early return below, so the buttons work on the new record even when no
    // image can be shown.
    currentPlaylistItem = item;
    auto placeholder = kit::namedImage("default.png");
    auto thumbnail = imgThumbnail.lock();
    if (!placeholder || !thumbnail)
        return;
    // The thumbnail is loaded only if its text parses as a URL; the placeholder stands in when it
    // is absent or malformed.
    if (item.thumbnail && kit::Url::fromString(*item.thumbnail)) {
        m_thumbnailLoad = kit::ImageLoader::shared().setImage(*item.thumbnail, placeholder,
            kit::weakBind(thumbnail, [](kit::ImageView& view, kit::ImagePtr image) { view.setImage(std::move(image)); }));
    } else {
        // Letting go of the token matters on reuse: the tile must not hold on to a load begun for
        // its previous record.
        m_thumbnailLoad = {};
        thumbnail->setImage(placeholder);
    }
}

void LocalPlaylistCollectionViewCell::btnPlaylist_Clicked()
{
    // Without a living delegate or a record nothing happens, and no event is logged either.
    auto owner = delegate.lock();
    if (!owner || !currentPlaylistItem)
        return;
    owner->didSelectPlayPlaylist(*currentPlaylistItem);
    AnaEvent::logEvent("cell-playlist-play-clicked");
}

// Builds the default rows at first use and keeps them. A list set beforehand in moreActionModel is
// used instead, and an empty one stops the menu from opening.
DPArrowMenuViewModels& LocalPlaylistCollectionViewCell::moreRows()
{
    if (!moreActionModel)
        moreActionModel = DPArrowMenuViewModels {std::make_shared<DPArrowMenuViewModel>("Edit", "edit", std::nullopt),
            std::make_shared<DPArrowMenuViewModel>("Delete", "trash", std::nullopt)};
    return *moreActionModel;
}

void LocalPlaylistCollectionViewCell::showMoreMenu()
{
    auto& rows = moreRows();
    if (rows.empty())
        return;
    // The menu is a shared object, so both callbacks are bound weakly and do not keep the cell
    // alive while it is open.
    DPArrowMenu::shared()->showArrowMenu(btnMore.lock(), std::nullopt, rows,
        kit::weakBind(*this, [](LocalPlaylistCollectionViewCell& cell, int index) { cell.didSelectMoreAction(index); }),
        kit::weakBind(*this, [](LocalPlaylistCollectionViewCell& cell) { cell.didCancelMoreMenu(); }));
}

void LocalPlaylistCollectionViewCell::didSelectMoreAction(int index)
{
    auto owner = delegate.lock();
    if (!owner || !currentPlaylistItem)
        return;
    // Index 0 is "Edit" and 1 is "Delete", as moreRows lists them; reordering those rows means
    // changing these numbers too. Other indexes are ignored.
    if (index == 0) {
        owner->didSelectEditPlaylist(*currentPlaylistItem);
        AnaEvent::logEvent("cell-playlist-edit-clicked");
    } else if (index == 1) {
        owner->didSelectRemovePlaylist(*currentPlaylistItem);
        AnaEvent::logEvent("cell-playlist-remove-clicked");
    }
}

// AnaEvent logs only while tracking is on.
void LocalPlaylistCollectionViewCell::didCancelMoreMenu() { AnaEvent::logEvent("cell-playlist-more-cancel"); }
