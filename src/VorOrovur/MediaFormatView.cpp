/*
 * Shows the output formats as tiles and keeps track of the chosen one. The constructor registers
 * the nibs, loads the content into the view and then connects the collection to an inner source
 * object that reads the view's own list. A tap goes from the collection through the source to
 * selectItem and, on a later main queue turn, to choose, which stores the key, redraws the tiles
 * and tells the delegate.
 */
#include "VorOrovur/MediaFormatView.h"

#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "VorOrovur/MediaFormatCollectionViewCell.h"
#include "kit/base/Queue.h"
#include "kit/base/UserDefaults.h"
#include "kit/base/WeakBind.h"
#include "kit/ui/CollectionViewFlowLayout.h"
#include "kit/ui/Nib.h"

#include <algorithm>

// The collection's data source and delegate (the collection holds it weakly).
class MediaFormatView::Source : public kit::CollectionViewDataSource, public kit::CollectionViewDelegate {
public:
    explicit Source(MediaFormatView& owner) : m_owner(owner) { }

    int numberOfItems(kit::CollectionView&, int) override { return static_cast<int>(m_owner.m_dataItems.size()); }

    std::shared_ptr<kit::CollectionViewCell> cellForItem(kit::CollectionView& collection, kit::IndexPath path) override
    {
        auto cell = collection.dequeueReusableCell(m_owner.dataCollectionViewCell, path);
        auto tile = std::dynamic_pointer_cast<MediaFormatCollectionViewCell>(cell);
        const auto index = static_cast<size_t>(path.item());
        // An unexpected cell type or an index past the list gives back the cell unfilled, without
        // reading outside the list.
        if (!tile || index >= m_owner.m_dataItems.size())
            return cell;
        const PlaylistItem& item = m_owner.m_dataItems[index];
        if (auto label = tile->lblTitle.lock()) {
            const auto& theme = CMSConfig::settings().themeStyle;
            label->setText(item.title);
            // The highlight is worked out afresh for each cell from the current key, so a reload
            // is enough to move it, and a reused cell does not keep its old colour.
            const auto colour = item.key == m_owner.m_currentMediaFormat ? theme.highlightColor : theme.textColor;
            label->setTextColor(colour.value_or(kit::Color::white()));
        }
        return cell;
    }

    void didSelectItem(kit::CollectionView&, kit::IndexPath path) override { m_owner.selectItem(static_cast<size_t>(path.item())); }

private:
    // A plain reference is enough because the view owns this object through m_source; nothing else
    // should keep it longer than the view.
    MediaFormatView& m_owner;
};

MediaFormatView::MediaFormatView()
    : MediaFormatView(kit::Rect {})
{
}

// The frame passed in is ignored: commonInit sets the screen's width and the fixed height.
MediaFormatView::MediaFormatView(const kit::Rect&)
    : m_source(std::make_shared<Source>(*this))
{
    commonInit();
}

MediaFormatView::~MediaFormatView() = default;

void MediaFormatView::registerNibs()
{
    if (!kit::Nib::has(nibName))
        kit::Nib::registerView(nibName, &MediaFormatView::loadNib);
    MediaFormatCollectionViewCell::registerNib();
}

std::shared_ptr<kit::View> MediaFormatView::loadNib(kit::Responder* owner)
{
    auto content = std::make_shared<kit::View>(kit::Rect { 0, 0, screenBounds().width(), height });
    auto collection = std::make_shared<kit::CollectionView>(content->bounds(), std::make_shared<kit::CollectionViewFlowLayout>());
    collection->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleHeight);
    content->addSubview(collection);
    // This is how the owner gets its collection: the weak member is filled while the content is
    // being loaded, and the content view keeps the collection alive.
    if (auto view = dynamic_cast<MediaFormatView*>(owner))
        view->dataCollectionView = collection;
    return content;
}

void MediaFormatView::commonInit()
{
    setFrame({ 0, 0, screenBounds().width(), height });
    registerNibs();
    if (auto content = kit::Nib::loadInto(nibName, *this))
        content->setBackgroundColor(kit::Color::clear());
    // Has to follow loadInto, which sets dataCollectionView; earlier, the lock would fail and the
    // collection would stay without a source.
    setupCollectionView();
}

void MediaFormatView::setupCollectionView()
{
    auto collection = dataCollectionView.lock();
    if (!collection)
        return;
    collection->registerNib(MediaFormatCollectionViewCell::nibName, dataCollectionViewCell);
    collection->setDataSource(std::weak_ptr<kit::CollectionViewDataSource>(m_source));
    collection->setDelegate(std::weak_ptr<kit::CollectionViewDelegate>(m_source));
    collection->setBackgroundColor(kit::Color::clear());
    auto layout = std::make_shared<kit::CollectionViewFlowLayout>();
    layout->minimumLineSpacing = 5;
    layout->scrollDirection = kit::CollectionViewFlowLayout::ScrollDirection::Vertical;
    layout->sectionInset = {};
    layout->itemSize = { MediaFormatCollectionViewCell::side, MediaFormatCollectionViewCell::side };
    collection->setLayout(layout);
    // Two rows fit without scrolling: 5 + 50 + 5 + 50 = 110 of the 120 points. Further rows are
    // reached by scrolling down.
    collection->setContentInset({ 5, 5, 0, 5 });
}

std::string MediaFormatView::storedFormat(const std::vector<PlaylistItem>& items)
{
    auto stored = kit::UserDefaults::standard().stringForKey(formatDefaultsKey);
    // A key that no tile has is passed over but not erased. With "wav" stored and only "m4a" and
    // "mp3" on offer the result is "m4a"; a later list with "wav" finds it again. An empty list
    // gives the default.
    if (stored && std::any_of(items.begin(), items.end(), [&](const PlaylistItem& item) { return item.key == *stored; }))
        return *stored;
    return defaultFormat;
}

void MediaFormatView::setDataItems(std::vector<PlaylistItem> items)
{
    m_dataItems = std::move(items);
    // Reads the member, not `items`, which has been moved from by now.
    m_currentMediaFormat = storedFormat(m_dataItems);
    if (auto collection = dataCollectionView.lock())
        collection->reloadData();
}

// The index is not checked here but in choose, because the list may be replaced before the queued
// call runs.
void MediaFormatView::selectItem(size_t index)
{
    // As the tap's handler does: the choice is taken on a later turn of the main queue.
    kit::mainQueue().async(kit::weakBind(std::dynamic_pointer_cast<MediaFormatView>(sharedView()),
        [index](MediaFormatView& self) { self.choose(index); }));
}

void MediaFormatView::choose(size_t index)
{
    if (index >= m_dataItems.size())
        return;
    // A copy, so the delegate may call setDataItems from its callback without destroying the item
    // it was given.
    const PlaylistItem item = m_dataItems[index];
    m_currentMediaFormat = item.key;
    auto& defaults = kit::UserDefaults::standard();
    defaults.setString(formatDefaultsKey, m_currentMediaFormat);
    defaults.synchronize();
    if (auto collection = dataCollectionView.lock())
        collection->reloadData();
    // Told last, when currentMediaFormat and the stored key already hold the new choice.
    if (auto target = delegate.lock())
        target->didSelectedMediaFormat(item);
}
