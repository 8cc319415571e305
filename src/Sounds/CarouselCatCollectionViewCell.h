// CarouselCatCollectionViewCell: one row of the sound categories screen, a
// horizontal carousel of category tiles (SoundCetegoryCollectionViewCell)
// the size of carouselItemSize. A tapped tile goes to the delegate (held
// weakly) once, with its category.
//
// configure() changes nothing at once: it queues the new categories on the
// main queue, so they show on the next turn of the run loop; until then a
// reused row shows its previous section. Main thread only.
#pragma once

#include "Core/PlaylistItem.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/CollectionViewCell.h"

#include <memory>
#include <optional>
#include <vector>

class CarouselCatCollectionViewCellDelegate {
public:
    virtual ~CarouselCatCollectionViewCellDelegate() = default;
    virtual void openCategory(const PlaylistItem& item) = 0;
};

class CarouselCatCollectionViewCell : public kit::CollectionViewCell,
                                      public kit::CollectionViewDataSource,
                                      public kit::CollectionViewDelegate {
public:
    static constexpr const char* nibName = "CarouselCatCollectionViewCell";
    static constexpr const char* cellId = "carouselViewCell";

    CarouselCatCollectionViewCell();
    static std::shared_ptr<kit::View> loadNib(kit::Responder* owner);

    void awakeFromNib();
    void configure(const std::vector<PlaylistItem>& items, const PlaylistItem& section);

    std::weak_ptr<CarouselCatCollectionViewCellDelegate> delegate;
    std::optional<PlaylistItem> sectionItem;
    std::vector<PlaylistItem> catItems;
    std::shared_ptr<kit::CollectionView> carouselCollectionView();

    int numberOfItems(kit::CollectionView&, int section) override;
    std::shared_ptr<kit::CollectionViewCell> cellForItem(kit::CollectionView&, kit::IndexPath) override;
    std::optional<kit::Size> sizeForItem(kit::CollectionView&, kit::IndexPath) override;
    void didSelectItem(kit::CollectionView&, kit::IndexPath) override;

private:
    std::shared_ptr<kit::CollectionView> m_carousel;
};
