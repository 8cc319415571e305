/*
 * Builds a single kind of row with two uses: a playlist with its tick, or the entry that makes a
 * new playlist. loadNib assembles the views once; after that one of the two configure methods
 * fills the row, and layoutSubviews places its parts. The status icon and the glyph share one
 * spot, so each configure method shows one and hides the other.
 */
#include "Playlists/ChoosePlaylistCollectionViewCell.h"

#include "Core/CMSConfig.h"
#include "Views/AppFont.h"
#include "Views/IconGlyph.h"
#include "kit/draw/IconFont.h"
#include "kit/image/NamedImage.h"

ChoosePlaylistCollectionViewCell::ChoosePlaylistCollectionViewCell()
    : kit::CollectionViewCell(kit::Rect { 0, 0, 365, 50 })
{
}

std::shared_ptr<kit::View> ChoosePlaylistCollectionViewCell::loadNib(kit::Responder*)
{
    auto cell = std::make_shared<ChoosePlaylistCollectionViewCell>();
    auto status = std::make_shared<kit::ImageView>();
    auto title = std::make_shared<kit::Label>();
    title->setFont(appFont("-Regular", 16));
    cell->contentView()->addSubview(status);
    cell->contentView()->addSubview(title);
    auto glyph = std::make_shared<kit::Label>();
    glyph->setFont(kit::IconFont::uiFont(kit::IconStyle::Solid, 18));
    glyph->setTextAlignment(kit::TextAlignment::Center);
    glyph->setHidden(true);
    cell->contentView()->addSubview(glyph);
    // The row holds its parts weakly; the content view they were just added to keeps them alive
    // once this function's own pointers are gone.
    cell->imgStatus = status;
    cell->lblTitle = title;
    cell->lblGlyph = glyph;
    const ThemeStyle& theme = CMSConfig::settings().themeStyle;
    cell->setBackgroundColor(theme.bgColor);
    if (theme.textColor) {
        title->setTextColor(*theme.textColor);
        glyph->setTextColor(*theme.textColor);
    }
    return cell;
}

void ChoosePlaylistCollectionViewCell::configure(const PlaylistItem& playlist)
{
    m_ticked = playlist.subnote.has_value();
    if (auto title = lblTitle.lock())
        title->setText(playlist.title);
    // A reused row may last have been the create entry, so the icon must be unhidden as well as
    // given its image.
    if (auto status = imgStatus.lock()) {
        status->setImage(kit::namedImage(m_ticked ? "ticked" : "circle"));
        status->setHidden(false);
    }
    if (auto glyph = lblGlyph.lock())
        glyph->setHidden(true);
}

void ChoosePlaylistCollectionViewCell::configureAsNewPlaylist(const std::string& title)
{
    m_ticked = false;
    if (auto label = lblTitle.lock())
        label->setText(title);
    if (auto status = imgStatus.lock())
        status->setHidden(true);
    if (auto glyph = lblGlyph.lock()) {
        glyph->setText(iconGlyph("plus").value_or("+"));
        glyph->setHidden(false);
    }
}

void ChoosePlaylistCollectionViewCell::layoutSubviews()
{
    kit::CollectionViewCell::layoutSubviews();
    const kit::Rect area = contentView()->bounds();
    // In an area 365 by 50 the icon starts at y = (50 - 24) / 2 = 13, and the title runs from x =
    // 44 for 311 points, which leaves 10 at the right.
    if (auto status = imgStatus.lock())
        status->setFrame({ 10, (area.height() - 24) / 2, 24, 24 });
    if (auto glyph = lblGlyph.lock())
        glyph->setFrame({ 10, (area.height() - 24) / 2, 24, 24 });
    if (auto title = lblTitle.lock())
        title->setFrame({ 44, 0, area.width() - 54, area.height() });
}
