/*
 * Shows a section's sounds in one sideways strip and starts them on a tap. Data comes in through
 * setAudioItems, which queues applyAudioItems; that stores the list and reloads the strip, whose
 * rows are filled by cellForRow. Taps come back through the Strip to didSelectRow and from there
 * to playSoundItem or the delegate. The state all of this shares is audioItems with
 * isShouldShowAll: while the flag is true, the last entry is the view-all one and not a sound, so
 * the two must change together.
 */
#include "Home/CorouselCollectionViewCell.h"

#include "Audio/AudioPlaybackModel.h"
#include "Core/Constant.h"
#include "Core/CMSConfig.h"
#include "Home/HomeHandOver.h"
#include "Home/ViewAllCollectionViewCell.h"
#include "kit/base/Queue.h"
#include "Sounds/CarouselItemCollectionViewCell.h"
#include "kit/base/WeakBind.h"
#include "kit/ui/Nib.h"

// Forwards the collection's calls to the cell and also serves as the delegate of the sound tiles.
// It is held by shared_ptr because cellForRow hands out a weak_ptr to it.
class CorouselCollectionViewCell::Strip : public kit::CollectionViewDataSource,
                                         public kit::CollectionViewDelegate,
                                         public CarouselItemCollectionViewCellDelegate {
public:
    explicit Strip(CorouselCollectionViewCell& owner)
        : owner(owner)
    {
        auto layout = std::make_shared<kit::CollectionViewFlowLayout>();
        layout->scrollDirection = kit::CollectionViewFlowLayout::ScrollDirection::Horizontal;
        layout->minimumInteritemSpacing = 0;
        layout->minimumLineSpacing = 5;
        layout->sectionInset = { 0, 5, 10, 5 };
        layout->itemSize = carouselItemSize();
        collection = std::make_shared<kit::CollectionView>(
            kit::Rect { 0, 0, screenBounds().width(), carouselItemSize().height }, layout);
        collection->setBackgroundColor(kit::Color::clear());
        collection->showsHorizontalScrollIndicator = false;
    }

    int numberOfItems(kit::CollectionView&, int) override { return static_cast<int>(owner.audioItems.size()); }
    std::shared_ptr<kit::CollectionViewCell> cellForItem(kit::CollectionView& view, kit::IndexPath path) override
    {
        return owner.cellForRow(view, path);
    }
    std::optional<kit::Size> sizeForItem(kit::CollectionView&, kit::IndexPath) override { return carouselItemSize(); }
    void didSelectItem(kit::CollectionView&, kit::IndexPath path) override { owner.didSelectRow(path.row); }
    // A tile's "Play" menu row.
    void didSelectedPlaySoundItem(const RadioItem& sound) override
    {
        collection->reloadData();
        owner.playSoundItem(sound, owner.currentIndex);
    }

    // The strip lives in and dies with its cell.
    CorouselCollectionViewCell& owner;
    std::shared_ptr<kit::CollectionView> collection;
};

CorouselCollectionViewCell::CorouselCollectionViewCell()
    : kit::CollectionViewCell(kit::Rect { 0, 0, screenBounds().width(), carouselItemSize().height })
    , m_strip(std::make_shared<Strip>(*this))
{
}

void CorouselCollectionViewCell::registerNib()
{
    // Names already registered are left as they are, so the call can be repeated. The tile nibs
    // are included because awakeFromNib refers to them by name.
    if (!kit::Nib::has(CarouselItemCollectionViewCell::nibName))
        kit::Nib::registerView(CarouselItemCollectionViewCell::nibName, &CarouselItemCollectionViewCell::loadNib);
    ViewAllCollectionViewCell::registerNib();
    if (!kit::Nib::has(nibName))
        kit::Nib::registerView(nibName, [](kit::Responder*) { return loadNib(); });
}

std::shared_ptr<kit::View> CorouselCollectionViewCell::loadNib()
{
    auto cell = std::make_shared<CorouselCollectionViewCell>();
    cell->awakeFromNib();
    return cell;
}

RadioItem CorouselCollectionViewCell::viewAllCell()
{
    // Only the caption and type are set; the tile drawn for this entry is chosen by its row, not
    // by these fields.
    RadioItem item;
    item.channelName = "View all";
    item.type = "carousel";
    return item;
}

const std::shared_ptr<kit::CollectionView>& CorouselCollectionViewCell::carouselCollectionView() const
{
    return m_strip->collection;
}

void CorouselCollectionViewCell::awakeFromNib()
{
    addSubview(m_strip->collection);
    m_strip->collection->setDataSource(m_strip);
    m_strip->collection->setDelegate(m_strip);
    setBackgroundColor(kit::Color::clear());
    // Two identifiers, one per tile class, so a reused view-all tile is not handed out for a
    // sound. cellForRow dequeues by the same two strings.
    m_strip->collection->registerNib(CarouselItemCollectionViewCell::nibName, cellId);
    m_strip->collection->registerNib(ViewAllCollectionViewCell::nibName, cellViewAllId);
}

void CorouselCollectionViewCell::setAudioItems(const std::vector<RadioItem>& items, const PlaylistItem& section)
{
    // The list and section are captured by value because the caller's references may be gone when
    // the block runs. The cell is bound weakly, so a waiting block does not keep it alive.
    kit::mainQueue().async(kit::weakBind(*this, [items, section](CorouselCollectionViewCell& self) {
        self.applyAudioItems(items, section);
    }));
}

void CorouselCollectionViewCell::applyAudioItems(const std::vector<RadioItem>& items, const PlaylistItem& section)
{
    sectionItem = section;
    audioItems = items;
    // Reset first, since a reused cell may still hold true from a longer list.
    isShouldShowAll = false;
    // With 19 sounds the list stays at 19 entries and the flag stays false; with 20 it becomes 21
    // entries, the last at row 20 being the view-all tile.
    if (items.size() >= viewAllThreshold) {
        audioItems.push_back(viewAllCell());
        isShouldShowAll = true;
    }
    m_strip->collection->reloadData();
}

bool CorouselCollectionViewCell::isViewAllRow(int row) const
{
    // For 20 sounds audioItems holds 21 entries, so row 19 is still a sound and row 20 is the
    // view-all tile. With the flag false, the last row is an ordinary sound.
    return isShouldShowAll && row >= static_cast<int>(audioItems.size()) - 1;
}

std::shared_ptr<kit::CollectionViewCell> CorouselCollectionViewCell::cellForRow(kit::CollectionView& view, kit::IndexPath path)
{
    // Decided before anything else, because the view-all entry lies inside audioItems and would
    // otherwise be drawn as a sound.
    if (isViewAllRow(path.row))
        return view.dequeueReusableCell(cellViewAllId, path);
    auto cell = view.dequeueReusableCell(cellId, path);
    auto tile = std::dynamic_pointer_cast<CarouselItemCollectionViewCell>(cell);
    if (!tile || path.row < 0 || static_cast<size_t>(path.row) >= audioItems.size())
        return cell;
    const RadioItem& item = audioItems[static_cast<size_t>(path.row)];
    tile->configure(item);
    const auto current = AudioPlaybackModel::shared().nowPlaying();
    // Compared by channelID. The play glyph is set even when the theme has no highlight colour;
    // the title is recoloured only when it has one.
    if (current && current->channelID == item.channelID) {
        const auto highlight = CMSConfig::settings().themeStyle.highlightColor;
        if (auto title = tile->lblTitle.lock(); title && highlight)
            title->setTextColor(*highlight);
        if (auto play = tile->btnPlay.lock()) {
            play->setTitleColor(highlight);
            play->setTitle(CarouselItemCollectionViewCell::playingGlyph());
        }
        currentIndex = path.row;
    }
    // The tile's menu choice reaches the cell through the strip's didSelectedPlaySoundItem.
    tile->delegage = std::weak_ptr<CarouselItemCollectionViewCellDelegate>(m_strip);
    return cell;
}

void CorouselCollectionViewCell::didSelectRow(int row)
{
    if (row < 0 || static_cast<size_t>(row) >= audioItems.size())
        return;
    // This row passes the bounds check too, so it has to be caught before the entry is treated as
    // a sound. sectionItem is empty until applyAudioItems has run, and then the tap does nothing.
    if (isViewAllRow(row)) {
        auto target = delegate.lock();
        if (target && sectionItem)
            target->didSelectedViewAllWithSection(*sectionItem);
        return;
    }
    // Copied, so the sound stays valid if a callee replaces audioItems during the call.
    const RadioItem item = audioItems[static_cast<size_t>(row)];
    playSoundItem(item, row);
    // Makes cellForRow compare every visible tile with the current channel again, which moves the
    // playing mark.
    m_strip->collection->reloadData();
}

void CorouselCollectionViewCell::playSoundItem(const RadioItem& item, int index)
{
    // The players get the sounds only: the view-all entry has no stream.
    std::vector<RadioItem> sounds = audioItems;
    // Dropping the entry from the end leaves the rows of the sounds unchanged, so index still
    // points at the same sound in the shortened list.
    if (isShouldShowAll && !sounds.empty())
        sounds.pop_back();
    HomeHandOver::playSound(item, sounds, index);
    if (auto target = delegate.lock())
        target->didSelectedCellItemWithSoundItem(item);
}
