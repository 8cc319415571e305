/*
 * Shows a list of shared menu items in a horizontal collection and passes taps on. The constructor
 * loads the nib, whose builder stores the collection and its width constraint in the menu, and
 * then attaches a Source that reads the menu's m_dataItems for counts, cells and taps. New items
 * are therefore stored first, and the collection reloaded after. The record items come from one
 * process-wide list of pointers, so an edit through one menu reaches the objects the others hold.
 */
#include "Recording/SoundMenuEditorView.h"

#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/SectionItems.h"
#include "Recording/MenuItemCollectionViewCell.h"
#include "kit/base/SingletonResets.h"
#include "kit/ui/Nib.h"

#include <optional>

// The collection's data source and delegate, a separate object because the
// collection holds it weakly; it lives as long as the menu.
class SoundMenuEditorView::Source : public kit::CollectionViewDataSource, public kit::CollectionViewDelegate {
public:
    explicit Source(SoundMenuEditorView& owner)
        : m_owner(owner)
    {
    }

    int numberOfItems(kit::CollectionView&, int) override { return static_cast<int>(m_owner.m_dataItems.size()); }

    std::shared_ptr<kit::CollectionViewCell> cellForItem(kit::CollectionView& collection, kit::IndexPath path) override
    {
        auto cell = collection.dequeueReusableCell(m_owner.dataCollectionViewCell, path);
        auto button = std::dynamic_pointer_cast<MenuItemCollectionViewCell>(cell);
        if (auto item = itemAt(path); button && item)
            button->configure(*item);
        return cell;
    }

    void didSelectItem(kit::CollectionView&, kit::IndexPath path) override
    {
        auto delegate = m_owner.delegate.lock();
        if (auto item = itemAt(path); delegate && item)
            delegate->didSelectedMenuItem(item);
    }

private:
    std::shared_ptr<PlaylistItem> itemAt(kit::IndexPath path) const
    {
        // A negative item number turns into a huge size_t here, so the single comparison below
        // rejects both ends of the range and gives null.
        const auto index = static_cast<size_t>(path.item());
        return index < m_owner.m_dataItems.size() ? m_owner.m_dataItems[index] : nullptr;
    }

    SoundMenuEditorView& m_owner;
};

namespace {

// An optional, so that a list built empty differs from one not built yet and is not built again on
// the next call.
std::optional<SharedPlaylistItems>& sharedMenuItems()
{
    static std::optional<SharedPlaylistItems> items;
    return items;
}

} // namespace

void SoundMenuEditorView::registerNibs()
{
    if (!kit::Nib::has(nibName))
        kit::Nib::registerView(nibName, &SoundMenuEditorView::loadNib);
    MenuItemCollectionViewCell::registerNib();
}

const SharedPlaylistItems& SoundMenuEditorView::recordMenuItems()
{
    auto& items = sharedMenuItems();
    if (!items) {
        items.emplace();
        const auto listed = sectionItemsOrFallback(CMSConfig::settings().recordMenuItems, "recordMenuItems");
        // Each entry is copied into an object of its own, so a later change of icon, title or type
        // leaves the settings as they were.
        for (const auto& item : listed.value_or(PlaylistItems {}))
            items->push_back(std::make_shared<PlaylistItem>(item));
    }
    return *items;
}

// Menus already made keep the old objects through their own pointers and do not share with the
// next list. A reference got earlier from recordMenuItems() is invalid after this.
void SoundMenuEditorView::resetRecordMenuItems()
{
    sharedMenuItems().reset();
}

std::shared_ptr<kit::View> SoundMenuEditorView::loadNib(kit::Responder* owner)
{
    using A = kit::LayoutConstraint::Attribute;
    auto content = std::make_shared<kit::View>(kit::Rect { 0, 0, screenBounds().width(), height });
    auto collection = std::make_shared<kit::CollectionView>(kit::Rect { 0, 0, 24, height },
        std::make_shared<kit::CollectionViewFlowLayout>());
    collection->showsHorizontalScrollIndicator = false;
    content->addSubview(collection);
    collection->constrain(A::Top, 0);
    collection->constrain(A::Bottom, 0);
    collection->constrain(A::CenterX, 0);
    // 24 is the width for no items, 0 × 60 + 24; setMenuItems changes it through the constraint
    // kept below.
    auto width = collection->constrain(A::Width, 24);
    if (auto menu = dynamic_cast<SoundMenuEditorView*>(owner)) {
        menu->dataCollectionView = collection;
        menu->menuWithContrait = width;
    }
    return content;
}

SoundMenuEditorView::SoundMenuEditorView()
    : SoundMenuEditorView(kit::Rect {})
{
}

// The given frame is not used: setupView sets the screen's width and the fixed height. Source
// stores just a reference, so it can be made before the menu is complete.
SoundMenuEditorView::SoundMenuEditorView(const kit::Rect&)
    : kit::View(kit::Rect {})
    , m_source(std::make_shared<Source>(*this))
{
    setupView();
}

SoundMenuEditorView::~SoundMenuEditorView() = default;

void SoundMenuEditorView::setupView()
{
    setFrame({ 0, 0, screenBounds().width(), height });
    // Registration has to precede the load, and the load has to precede setupCollectionView, which
    // returns early when there is no collection.
    registerNibs();
    if (auto content = kit::Nib::loadInto(nibName, *this))
        content->setBackgroundColor(kit::Color::clear());
    updateSaveItem(false);
    setupCollectionView();
}

void SoundMenuEditorView::setupCollectionView()
{
    auto collection = dataCollectionView.lock();
    if (!collection)
        return;
    collection->registerNib(MenuItemCollectionViewCell::nibName, dataCollectionViewCell);
    collection->setDataSource(std::weak_ptr<kit::CollectionViewDataSource>(m_source));
    collection->setDelegate(std::weak_ptr<kit::CollectionViewDelegate>(m_source));
    collection->setBackgroundColor(CMSConfig::settings().themeStyle.bgColor);
    auto layout = std::make_shared<kit::CollectionViewFlowLayout>();
    layout->minimumLineSpacing = 5;
    layout->scrollDirection = kit::CollectionViewFlowLayout::ScrollDirection::Horizontal;
    layout->sectionInset = {};
    layout->itemSize = { itemSide, itemSide };
    collection->setLayout(layout);
    collection->setContentInset({ 0, 5, 0, 5 });
}

// Three items make the strip 3 × 60 + 24 = 204 points wide. The 24 stays fixed while the gaps of 5
// add up: seven buttons side by side need 7 × 60 + 6 × 5 = 450 points against a width of 444, so a
// long strip scrolls.
void SoundMenuEditorView::setMenuItems(SharedPlaylistItems items)
{
    m_dataItems = std::move(items);
    if (menuWithContrait)
        menuWithContrait->setConstant(static_cast<double>(m_dataItems.size()) * itemSide + 24);
    if (auto collection = dataCollectionView.lock())
        collection->reloadData();
}

// The key stays "update" in both states, so the next call finds the item again, while the type the
// delegate switches on changes. Null entries are skipped. This menu alone is reloaded; another one
// holding the same item draws the change when it next configures its cells.
void SoundMenuEditorView::updateSaveItem(bool isSave)
{
    for (const auto& item : m_dataItems) {
        if (!item || item->key != "update")
            continue;
        item->icon = isSave ? "save.png" : "trash.png";
        item->title = isSave ? "Save" : "Remove";
        item->type = isSave ? "save" : "remove";
        break;
    }
    if (auto collection = dataCollectionView.lock())
        collection->reloadData();
}

// Tests start every case from the first state (kit/base/SingletonResets.h).
static const kit::SingletonReset singletonResetSoundMenuEditorView { &SoundMenuEditorView::resetRecordMenuItems };
