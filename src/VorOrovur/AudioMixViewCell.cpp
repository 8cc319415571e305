/*
 * Builds and fills one row of the mix list and passes its up and down taps to the delegate. The
 * nib is a block of code: registering it stores a loader that creates the views, wires the
 * buttons, fills the weak outlets and then applies the theme. Configuring a row sets the visible
 * parts and also stores the item and index, which is what the buttons later report. The cell moves
 * nothing itself, so after a reorder the rows must be configured again for their indexes to be
 * right.
 */
#include "VorOrovur/AudioMixViewCell.h"

#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/Utils.h"
#include "Views/AppFont.h"
#include "Views/NibParts.h"
#include "VorOrovur/MediaHelper/MediaHelper.h"
#include "kit/image/NamedImage.h"
#include "kit/ui/Nib.h"

AudioMixViewCell::AudioMixViewCell(std::string reuseIdentifier)
    : kit::TableViewCell(kit::TableViewCell::Style::Default, std::move(reuseIdentifier))
{
}

// Can be called repeatedly: the loader is registered only when the name is not yet taken.
void AudioMixViewCell::registerNib()
{
    if (!kit::Nib::has(nibName))
        kit::Nib::registerView(nibName, [](kit::Responder*) { return loadNib(); });
}

// Lays the row out for a width of 375 and leaves other widths to the resizing masks: the container
// and texts stretch, while the two buttons keep their distance from the right edge.
std::shared_ptr<kit::View> AudioMixViewCell::loadNib()
{
    const kit::Color text = themedTextColor();
    constexpr double width = 375;
    auto cell = std::make_shared<AudioMixViewCell>();
    cell->setFrame({ 0, 0, width, rowHeight });
    cell->contentView()->setFrame(cell->bounds());
    auto container = std::make_shared<kit::View>(kit::Rect { 5, 3, width - 10, rowHeight - 6 });
    container->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);
    const double inner = container->bounds().width();
    // With a row height of 70 the side is 54, so the 16:9 thumbnail is 96 wide and the texts start
    // at 36 + 96 + 10 = 142. The container is 365 wide, which leaves 365 - 142 - 96 = 127 for the
    // title.
    const double side = rowHeight - 16;
    auto index = makeLabel(appFont("-Semibold", 15), kit::TextAlignment::Center);
    index->setFrame({ 4, (container->bounds().height() - 24) / 2, 28, 24 });
    auto thumbnail = std::make_shared<kit::ImageView>(kit::Rect { 36, 5, side * 16 / 9, side });
    thumbnail->setContentMode(kit::ContentMode::ScaleAspectFill);
    // Aspect fill can draw past the frame, so clipping is needed both for that and for the rounded
    // corners.
    thumbnail->setClipsToBounds(true);
    thumbnail->layer().cornerRadius = 4;
    const double textX = 36 + side * 16 / 9 + 10;
    auto title = makeLabel(appFont("-Regular", 15), kit::TextAlignment::Left);
    title->setFrame({ textX, 8, inner - textX - 96, 22 });
    title->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);
    auto duration = makeLabel(appFont("-Regular", 12), kit::TextAlignment::Left);
    duration->setFrame({ textX, 34, inner - textX - 96, 16 });
    duration->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);
    auto up = makeGlyphButton("chevron-up", 18, text);
    up->setFrame({ inner - 92, 10, 44, 44 });
    up->setAutoresizingMask(kit::Autoresizing::FlexibleLeftMargin);
    auto down = makeGlyphButton("chevron-down", 18, text);
    down->setFrame({ inner - 48, 10, 44, 44 });
    down->setAutoresizingMask(kit::Autoresizing::FlexibleLeftMargin);
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>> { index, thumbnail, title, duration, up, down })
        container->addSubview(view);
    cell->contentView()->addSubview(container);
    cell->vContainer = container;
    cell->imvThumbnail = thumbnail;
    cell->lblAudioName = title;
    cell->lblIndex = index;
    cell->lblDuration = duration;
    // The buttons belong to the cell, so their actions hold a plain pointer; a shared one would
    // make the cell keep itself alive.
    auto* raw = cell.get();
    up->addAction(kit::ControlEvent::TouchUpInside, [raw](kit::Control&) { raw->btnUp_Clicked(); });
    down->addAction(kit::ControlEvent::TouchUpInside, [raw](kit::Control&) { raw->btnDown_Clicked(); });
    // Must follow the outlet assignments, since theming reaches the views through those weak
    // pointers and skips any that are empty.
    cell->awakeFromNib();
    return cell;
}

void AudioMixViewCell::awakeFromNib()
{
    const auto& theme = CMSConfig::settings().themeStyle;
    contentView()->setBackgroundColor(theme.bgColorNavigationBar);
    if (auto container = vContainer.lock())
        container->setBackgroundColor(theme.bgColor);
    // Without a theme text colour the labels keep the colour they were made with.
    for (const auto& weak : { lblAudioName, lblDuration, lblIndex })
        if (auto label = weak.lock(); label && theme.textColor)
            label->setTextColor(*theme.textColor);
}

// Writes every visible part on each call, even when the value is empty, so a reused row shows
// nothing of its former item.
void AudioMixViewCell::configure(const MediaItem& item, int index)
{
    if (auto title = lblAudioName.lock())
        title->setText(item.title);
    // A missing duration or one under a second, such as 0.4, gives an empty text.
    if (auto duration = lblDuration.lock())
        duration->setText(item.duration && *item.duration >= 1 ? Utils::formatDuration(*item.duration) : std::string());
    if (auto thumbnail = imvThumbnail.lock()) {
        kit::ImagePtr picture = sharedMediaHelper().loadImage(item.mediaId);
        // Once this test fails with no picture found, imageUrl is known to be set and not empty,
        // which is what allows the dereference in the next branch.
        if (!picture && (!item.imageUrl || item.imageUrl->empty()))
            picture = kit::namedImage(soundwavethumb);
        else if (!picture)
            picture = sharedMediaHelper().loadDocumentImage(*item.imageUrl);
        thumbnail->setImage(picture);
    }
    if (auto label = lblIndex.lock())
        label->setText(std::to_string(index));
    m_currentMediaItem = item;
    m_currentIndex = index;
}

// Reports the item and index from the last configure call; both are empty if there was none. The
// event is logged even when the delegate is gone.
void AudioMixViewCell::btnUp_Clicked()
{
    if (auto target = delegate.lock())
        target->moveMediaItem(true, m_currentMediaItem, m_currentIndex);
    AnaEvent::logEvent("audio-joiner-cell-up-clicked");
}

void AudioMixViewCell::btnDown_Clicked()
{
    if (auto target = delegate.lock())
        target->moveMediaItem(false, m_currentMediaItem, m_currentIndex);
    AnaEvent::logEvent("audio-joiner-cell-down-clicked");
}
