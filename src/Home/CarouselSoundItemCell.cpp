/*
 * Builds the sound tile in code and switches it between a resting and a playing look. Registration
 * ties the nib name to loadNib, which adds the button and the label to the content view; the cell
 * itself keeps only weak pointers to them, so configure and markPlaying lock these before use.
 * configure puts the tile back to rest, so for the current sound markPlaying has to follow it.
 */
#include "Home/CarouselSoundItemCell.h"

#include "Core/Constant.h"
#include "Home/HomeCellParts.h"
#include "Views/AppFont.h"
#include "Views/IconGlyph.h"
#include "kit/base/WeakBind.h"
#include "kit/draw/IconFont.h"
#include "kit/ui/Nib.h"

CarouselSoundItemCell::CarouselSoundItemCell()
    : kit::CollectionViewCell(kit::Rect { 0, 0, carouselItemSize().width, carouselItemSize().height })
{
}

std::string CarouselSoundItemCell::restingGlyph() { return iconGlyph("play").value_or(kit::IconFont::utf8(0xf04b)); }

std::string CarouselSoundItemCell::playingGlyph()
{
    return iconGlyph("volume-high").value_or(kit::IconFont::utf8(0xf028));
}

void CarouselSoundItemCell::registerNib()
{
    if (!kit::Nib::has(nibName))
        kit::Nib::registerView(nibName, [](kit::Responder*) { return loadNib(); });
}

std::shared_ptr<kit::View> CarouselSoundItemCell::loadNib()
{
    auto cell = std::make_shared<CarouselSoundItemCell>();
    const kit::Rect area = cell->bounds();
    cell->contentView()->setBackgroundColor(themeBackgroundColor());
    cell->layer().cornerRadius = 6;
    cell->setClipsToBounds(true);
    // In a tile 100 high the button is 45 across and spans 12 to 57; the title then starts at 65
    // and is 31 high, which leaves 4 below it.
    const double buttonSize = area.height() * 0.45;
    auto play = std::make_shared<kit::Button>(kit::Rect { (area.width() - buttonSize) / 2, 12, buttonSize, buttonSize });
    play->titleLabel()->setFont(kit::IconFont::uiFont(kit::IconStyle::Solid, buttonSize * 0.45));
    play->layer().cornerRadius = buttonSize / 2;
    play->layer().borderWidth = 2;
    play->layer().borderColor = themeTextColor();
    play->setAutoresizingMask(kit::Autoresizing::FlexibleLeftMargin | kit::Autoresizing::FlexibleRightMargin);
    // The button belongs to the cell, so the action binds the cell weakly to avoid an ownership
    // cycle. onPlay is read at the tap, so it can be set after the tile is built; while unset, a
    // tap does nothing.
    play->addAction(kit::ControlEvent::TouchUpInside, kit::weakBind(*cell, [](CarouselSoundItemCell& self, kit::Control&) {
        if (self.onPlay)
            self.onPlay();
    }));
    auto title = makeCellLabel(appFont("-Semibold", 12), themeTextColor(), { 4, 20 + buttonSize, area.width() - 8, area.height() - 24 - buttonSize });
    title->setNumberOfLines(2);
    title->setTextAlignment(kit::TextAlignment::Center);
    title->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleHeight);
    cell->contentView()->addSubview(play);
    cell->contentView()->addSubview(title);
    cell->lblTitle = title;
    cell->btnPlay = play;
    return cell;
}

void CarouselSoundItemCell::configure(const RadioItem& item)
{
    currentChannel = item;
    // Colour and glyph are set again on each call because markPlaying may have changed them for an
    // earlier sound.
    if (auto title = lblTitle.lock()) {
        title->setText(item.channelName);
        title->setTextColor(themeTextColor());
    }
    if (auto play = btnPlay.lock()) {
        play->setTitleColor(themeTextColor());
        play->setTitle(restingGlyph());
    }
}

void CarouselSoundItemCell::markPlaying()
{
    if (auto title = lblTitle.lock())
        title->setTextColor(themeHighlightColor());
    if (auto play = btnPlay.lock()) {
        play->setTitleColor(themeHighlightColor());
        play->setTitle(playingGlyph());
    }
}
