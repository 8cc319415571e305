/*
 * Draws a title over a sideways row of category tiles. The cell owns a Strip, which makes the
 * collection view and answers its questions by reading the cell's channelItems(). loadNib builds a
 * cell in a fixed order: the title is added, then awakeFromNib wires the strip and registers the
 * tile nib. Later configure sets the title and reloads the tiles, and a tap travels from the strip
 * to the cell's delegate.
 */
#include "Home/ChannelCollectionViewCell.h"

#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/SectionItems.h"
#include "Home/HomeCellParts.h"
#include "Views/AppFont.h"
#include "Sounds/ChannelItemCollectionViewCell.h"
#include "kit/ui/Nib.h"

class ChannelCollectionViewCell::Strip : public kit::CollectionViewDataSource, public kit::CollectionViewDelegate {
public:
    explicit Strip(ChannelCollectionViewCell& owner)
        : owner(owner)
    {
        auto layout = std::make_shared<kit::CollectionViewFlowLayout>();
        layout->scrollDirection = kit::CollectionViewFlowLayout::ScrollDirection::Horizontal;
        layout->minimumInteritemSpacing = 0;
        layout->minimumLineSpacing = 5;
        layout->sectionInset = { 10, 10, 10, 10 };
        layout->itemSize = channelItemSize();
        // The strip starts at 60, clear of the title, which ends at 20 + 30 = 50 in loadNib.
        collection = std::make_shared<kit::CollectionView>(
            kit::Rect { 0, 60, screenBounds().width(), channelItemSize().height + 10 }, layout);
        collection->setBackgroundColor(kit::Color::clear());
        collection->showsHorizontalScrollIndicator = false;
    }

    int numberOfItems(kit::CollectionView&, int) override { return static_cast<int>(owner.channelItems().size()); }
    std::shared_ptr<kit::CollectionViewCell> cellForItem(kit::CollectionView& view, kit::IndexPath path) override
    {
        // cellId is also what awakeFromNib registered the tile nib under, so changing it after
        // that point would ask for an unregistered identifier.
        auto cell = view.dequeueReusableCell(owner.cellId, path);
        const auto& items = owner.channelItems();
        // A tile of another class, or a row past the list, is returned unfilled rather than as
        // null.
        if (auto tile = std::dynamic_pointer_cast<ChannelItemCollectionViewCell>(cell);
            tile && path.row >= 0 && static_cast<size_t>(path.row) < items.size())
            if (auto title = tile->lblTitle.lock()) {
                title->setText(items[static_cast<size_t>(path.row)].title);
                tile->setNeedsLayout(); // the title's size follows its words
            }
        return cell;
    }
    std::optional<kit::Size> sizeForItem(kit::CollectionView&, kit::IndexPath) override { return channelItemSize(); }
    void didSelectItem(kit::CollectionView&, kit::IndexPath path) override
    {
        const auto& items = owner.channelItems();
        if (path.row < 0 || static_cast<size_t>(path.row) >= items.size())
            return;
        if (auto target = owner.delegate.lock())
            target->didSelectedChannelItemWithItem(items[static_cast<size_t>(path.row)]);
    }

    // The strip lives in and dies with its cell.
    ChannelCollectionViewCell& owner;
    std::shared_ptr<kit::CollectionView> collection;
};

ChannelCollectionViewCell::ChannelCollectionViewCell()
    : kit::CollectionViewCell(kit::Rect { 0, 0, screenBounds().width(), 60 + channelItemSize().height + 10 })
    , m_strip(std::make_shared<Strip>(*this))
{
}

void ChannelCollectionViewCell::registerNib()
{
    // The has() checks keep whatever is already registered under a name, so repeated calls change
    // nothing.
    if (!kit::Nib::has(ChannelItemCollectionViewCell::nibName))
        kit::Nib::registerView(ChannelItemCollectionViewCell::nibName, &ChannelItemCollectionViewCell::loadNib);
    if (!kit::Nib::has(nibName))
        kit::Nib::registerView(nibName, [](kit::Responder*) { return loadNib(); });
}

std::shared_ptr<kit::View> ChannelCollectionViewCell::loadNib()
{
    auto cell = std::make_shared<ChannelCollectionViewCell>();
    auto title = makeCellLabel(appFont("-Bold", 16), themeTextColor(), { 12, 20, cell->bounds().width() - 24, 30 });
    title->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);
    cell->contentView()->addSubview(title);
    // lblTitle is weak; the content view added to above is what keeps the label alive.
    cell->lblTitle = title;
    cell->awakeFromNib();
    return cell;
}

const std::vector<PlaylistItem>& ChannelCollectionViewCell::channelItems()
{
    // A setting that is present wins even when its list is empty; the bundled list is tried only
    // when the setting is absent. The result is kept in the cell, so a later settings change does
    // not reach it.
    if (!m_channelItems) {
        if (const auto& setting = CMSConfig::settings().soundCategoryItems)
            m_channelItems = *setting;
        else
            m_channelItems = loadBundledSectionItems("soundCategoryItems").value_or(std::vector<PlaylistItem> {});
    }
    return *m_channelItems;
}

const std::shared_ptr<kit::CollectionView>& ChannelCollectionViewCell::carouselCollectionView() const
{
    return m_strip->collection;
}

void ChannelCollectionViewCell::awakeFromNib()
{
    // Needed before the first reload: without the source the strip has no rows, and without the
    // nib under cellId it has no tile to dequeue.
    addSubview(m_strip->collection);
    m_strip->collection->setDataSource(m_strip);
    m_strip->collection->setDelegate(m_strip);
    setBackgroundColor(kit::Color::clear());
    m_strip->collection->registerNib(ChannelItemCollectionViewCell::nibName, cellId);
}

void ChannelCollectionViewCell::configure(const PlaylistItem& section)
{
    if (auto title = lblTitle.lock())
        title->setText(section.title);
    m_strip->collection->reloadData();
}
