// CollectionView: items in sections placed by a flow layout, made on demand
// from a data source and recycled by reuse identifier, with supplementary
// views (section headers and footers).
//
// As with tables, only items inside the bounds have cells; scrolling
// recycles and asks for cells; dequeue returns nullptr until the
// identifier is registered; reloadData is counted. A touch on a cell
// highlights it (if shouldHighlight), then selects it (if shouldSelect) and
// tells didSelect.
#pragma once

#include "kit/base/OnceCallback.h"
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/CollectionViewFlowLayout.h"
#include "kit/ui/IndexPath.h"
#include "kit/ui/ReusePool.h"
#include "kit/ui/ScrollView.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {

class CollectionView;

class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual int numberOfSections(CollectionView&) { return 1; }
    virtual int numberOfItems(CollectionView&, int section) = 0;
    virtual std::shared_ptr<CollectionViewCell> cellForItem(CollectionView&, IndexPath) = 0;
    virtual std::shared_ptr<ReusableView> viewForSupplementaryElement(CollectionView&, const std::string& /*kind*/, IndexPath) { return nullptr; }
};

// The collection's delegate, with the flow layout's per-item overrides.
class CollectionViewDelegate : public ScrollViewDelegate {
public:
    virtual bool shouldHighlightItem(CollectionView&, IndexPath) { return true; }
    virtual void didHighlightItem(CollectionView&, IndexPath) { }
    virtual void didUnhighlightItem(CollectionView&, IndexPath) { }
    virtual bool shouldSelectItem(CollectionView&, IndexPath) { return true; }
    virtual void didSelectItem(CollectionView&, IndexPath) { }
    virtual void didDeselectItem(CollectionView&, IndexPath) { }
    virtual void willDisplayCell(CollectionView&, CollectionViewCell&, IndexPath) { }
    virtual void didEndDisplayingCell(CollectionView&, CollectionViewCell&, IndexPath) { }

    virtual std::optional<Size> sizeForItem(CollectionView&, IndexPath) { return std::nullopt; }
    virtual std::optional<EdgeInsets> insetForSection(CollectionView&, int /*section*/) { return std::nullopt; }
    virtual std::optional<double> minimumLineSpacingForSection(CollectionView&, int /*section*/) { return std::nullopt; }
    virtual std::optional<double> minimumInteritemSpacingForSection(CollectionView&, int /*section*/) { return std::nullopt; }
    virtual std::optional<Size> referenceSizeForHeader(CollectionView&, int /*section*/) { return std::nullopt; }
    virtual std::optional<Size> referenceSizeForFooter(CollectionView&, int /*section*/) { return std::nullopt; }
};

enum class CollectionViewScrollPosition { None, Top, CenteredVertically, Bottom, Left, CenteredHorizontally, Right };

class CollectionView : public ScrollView {
public:
    explicit CollectionView(std::shared_ptr<CollectionViewFlowLayout> layout = nullptr);
    CollectionView(const Rect& frame, std::shared_ptr<CollectionViewFlowLayout> layout);

    const std::shared_ptr<CollectionViewFlowLayout>& layout() const { return m_layout; }
    void setLayout(std::shared_ptr<CollectionViewFlowLayout>);
    void setDataSource(std::weak_ptr<CollectionViewDataSource>);
    void setDelegate(std::weak_ptr<CollectionViewDelegate>);
    std::shared_ptr<CollectionViewDataSource> dataSource() const { return m_dataSource.lock(); }
    std::shared_ptr<CollectionViewDelegate> collectionDelegate() const { return m_delegate.lock(); }
    bool allowsSelection = true;
    bool allowsMultipleSelection = false;
    void setBackgroundView(std::shared_ptr<View>);

    // Reuse.
    void registerClass(const std::string& identifier, std::function<std::shared_ptr<CollectionViewCell>()> maker);
    template <typename Cell>
    void registerClass(const std::string& identifier)
    {
        registerClass(identifier, [] { return std::make_shared<Cell>(); });
    }
    void registerNib(const std::string& nibName, const std::string& identifier) { m_cells.registerNib(nibName, identifier); }
    void registerSupplementaryClass(const std::string& kind, const std::string& identifier, std::function<std::shared_ptr<ReusableView>()> maker);
    void registerSupplementaryNib(const std::string& nibName, const std::string& kind, const std::string& identifier);
    // nullptr (and a message) until the identifier is registered.
    std::shared_ptr<CollectionViewCell> dequeueReusableCell(const std::string& identifier, IndexPath);
    std::shared_ptr<ReusableView> dequeueReusableSupplementaryView(const std::string& kind, const std::string& identifier, IndexPath);
    const ReusePool& cellPool() const { return m_cells; }

    // Data.
    void reloadData();
    int reloadCount() const { return m_reloadCount; }
    void reloadSections(const std::vector<int>&) { rebuild(); }
    void reloadItems(const std::vector<IndexPath>&) { rebuild(); }
    void insertItems(const std::vector<IndexPath>&) { rebuild(); }
    void deleteItems(const std::vector<IndexPath>&);
    // The completion must run, on a later turn.
    void performBatchUpdates(const std::function<void()>& updates, OnceCallback<void(bool)> completion = nullptr);
    int numberOfSections();
    int numberOfItems(int section);

    std::shared_ptr<CollectionViewCell> cellForItem(IndexPath);
    std::optional<IndexPath> indexPathForCell(const CollectionViewCell*) const;
    std::optional<IndexPath> indexPathForItem(Point);
    std::vector<IndexPath> indexPathsForVisibleItems();
    std::vector<std::shared_ptr<CollectionViewCell>> visibleCells();
    std::shared_ptr<ReusableView> supplementaryView(const std::string& kind, IndexPath);
    std::optional<Rect> frameForItem(IndexPath);

    void scrollToItem(IndexPath, CollectionViewScrollPosition, bool animated);
    void selectItem(std::optional<IndexPath>, bool animated, CollectionViewScrollPosition);
    void deselectItem(IndexPath, bool animated);
    const std::vector<IndexPath>& indexPathsForSelectedItems() const { return m_selected; }
    // The touch path (and test drivers): highlight, select and tell the delegate.
    void userHighlightItem(IndexPath, bool highlighted);
    void userSelectItem(IndexPath);

    void layoutSubviews() override;
    void setBounds(const Rect&) override;

protected:
    void didChangeContentOffset() override;
    // A grid that scrolls down is a list top to bottom; a sideways strip is not.
    bool isVerticalList() const override;

private:
    void rebuild();
    void recycleAll();
    void updateVisible();

    std::shared_ptr<CollectionViewFlowLayout> m_layout;
    std::weak_ptr<CollectionViewDataSource> m_dataSource;
    std::weak_ptr<CollectionViewDelegate> m_delegate;
    ReusePool m_cells;
    ReusePool m_supplementaryPool; // keyed "kind/identifier"
    std::shared_ptr<View> m_backgroundView;
    std::map<IndexPath, std::shared_ptr<CollectionViewCell>> m_visible;
    std::map<std::pair<std::string, int>, std::shared_ptr<ReusableView>> m_visibleSupplementary;
    std::vector<IndexPath> m_selected;
    std::vector<int> m_counts;
    bool m_dirty = true;
    bool m_updating = false;
    int m_reloadCount = 0;
};

} // namespace kit
