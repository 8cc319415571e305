/*
 * Shows guide items as a sideways scrolling row of pages. The constructor loads the nib with
 * itself as owner, and loadNib answers by storing the collection in guideCollectionView; the
 * constructor then registers the page cell, connects the data source and sets the layout. From
 * there the collection pulls its pages through Source, which reads m_guideItems straight from the
 * carousel, so a change of items needs a reload to be seen.
 */
#include "Views/GuideView.h"

#include "Core/CMSConfig.h"
#include "Views/GuidePageCell.h"
#include "Views/SharedViewNibs.h"
#include "kit/ui/Nib.h"
#include "Core/Constant.h"

// The collection's data source and delegate. A separate object because the
// collection holds its source weakly and the carousel cannot hand out a
// pointer to itself while it is being made; it lives exactly as long as the
// carousel.
class GuideView::Source : public kit::CollectionViewDataSource, public kit::CollectionViewDelegate {
public:
    explicit Source(GuideView& owner)
        : m_owner(owner)
    {
    }

    int numberOfItems(kit::CollectionView&, int) override { return static_cast<int>(m_owner.m_guideItems.size()); }

    // Returns the dequeued cell in every case, and fills it only when it is a GuidePageCell and
    // the index is in range. A negative item number becomes a huge size_t in the cast, so the one
    // comparison rejects it too.
    std::shared_ptr<kit::CollectionViewCell> cellForItem(kit::CollectionView& collection, kit::IndexPath path) override
    {
        auto cell = collection.dequeueReusableCell(m_owner.guideCollectionViewCell, path);
        auto page = std::dynamic_pointer_cast<GuidePageCell>(cell);
        const auto index = static_cast<size_t>(path.item());
        if (page && index < m_owner.m_guideItems.size())
            page->configure(m_owner.m_guideItems[index]);
        return cell;
    }

private:
    // A plain reference, with no ownership: a shared pointer back to the carousel would form a
    // cycle, as the carousel owns this object.
    GuideView& m_owner;
};

std::shared_ptr<kit::View> GuideView::loadNib(kit::Responder* owner)
{
    auto content = std::make_shared<kit::View>(kit::Rect { 0, 0, screenBounds().width(), height });
    auto collection = std::make_shared<kit::CollectionView>(content->bounds(), std::make_shared<kit::CollectionViewFlowLayout>());
    collection->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleHeight);
    collection->showsHorizontalScrollIndicator = false;
    content->addSubview(collection);
    // The cast works even while the owner is still in its constructor, because its base classes
    // are complete and its dynamic type is already GuideView. With another owner the content is
    // built but not connected.
    if (auto carousel = dynamic_cast<GuideView*>(owner))
        carousel->guideCollectionView = collection;
    return content;
}

GuideView::GuideView()
    : kit::View(kit::Rect { 0, 0, screenBounds().width(), height })
    , m_source(std::make_shared<Source>(*this))
{
    registerSharedViewNibs();
    const ThemeStyle& theme = CMSConfig::settings().themeStyle;
    if (auto content = kit::Nib::load(nibName, this)) {
        content->setFrame(bounds());
        content->setBackgroundColor(theme.bgColorNavigationBar);
        addSubview(content);
    }
    auto collection = guideCollectionView.lock();
    if (!collection)
        return;
    collection->registerNib(pageNibName, guideCollectionViewCell);
    // The collection gets only weak pointers; m_source is what keeps the data source and delegate
    // alive.
    collection->setDataSource(std::weak_ptr<kit::CollectionViewDataSource>(m_source));
    collection->setDelegate(std::weak_ptr<kit::CollectionViewDelegate>(m_source));
    collection->setBackgroundColor(theme.bgColorNavigationBar);
    auto layout = std::make_shared<kit::CollectionViewFlowLayout>();
    layout->scrollDirection = kit::CollectionViewFlowLayout::ScrollDirection::Horizontal;
    layout->minimumLineSpacing = pageSpacing;
    layout->minimumInteritemSpacing = pageSpacing;
    layout->sectionInset = {};
    layout->itemSize = { pageWidth, height };
    // Replaces the plain flow layout that loadNib gave the collection. With three pages the row is
    // 3 * 280 + 2 * 5 = 850 points, or 860 with the content inset at both ends.
    collection->setLayout(layout);
    collection->setContentInset({ 0, pageSpacing, 0, pageSpacing });
}

GuideView::~GuideView() = default;

void GuideView::setGuideItems(std::vector<PlaylistItem> items)
{
    // The items are stored before the reload, since the source answers from m_guideItems.
    m_guideItems = std::move(items);
    if (auto collection = guideCollectionView.lock())
        collection->reloadData();
}
