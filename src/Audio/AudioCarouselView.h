// AudioCarouselView: a horizontal carousel of square cells that snaps each
// drag to the nearest cell and reports its index, with an image view for the
// current item's picture (kept hidden).
//
// The player screens hold one; nothing fills its items or sets its delegate
// yet, so in the app it shows no cells and reports nothing. Cells are three
// quarters of the screen wide (half on a pad), spaced 30 points (a third of
// a cell on a pad), and the insets centre the first and last cell. A drag
// snaps by rounding (halves away from zero); the index is not clamped.
// Main thread only.
#pragma once

#include "Core/RadioItem.h"
#include "kit/image/Image.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/View.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class AudioCarouselViewDelegate {
public:
    virtual ~AudioCarouselViewDelegate() = default;
    virtual void didLoadChannelImage(const kit::ImagePtr& image) = 0;
    virtual void didChangeRadioChannel(int index) = 0;
};

class AudioCarouselView : public kit::View, public kit::CollectionViewDataSource, public kit::CollectionViewDelegate {
public:
    static constexpr const char* nibName = "AudioCarouselView";
    static constexpr const char* cellNibName = "CarouselCollectionViewCell";

    // Made and wired (the collection view's data source and delegate).
    static std::shared_ptr<AudioCarouselView> make();
    AudioCarouselView();
    static std::shared_ptr<kit::View> loadNib(kit::Responder* owner);

    std::string cellID = "collectCell";
    std::shared_ptr<kit::CollectionView> collectionDataView;
    std::vector<RadioItem> channelItems;
    std::shared_ptr<kit::ImageView> imvChannel;
    std::weak_ptr<AudioCarouselViewDelegate> delegate;
    double cellSize = 0;
    std::optional<double> insetX;
    std::optional<double> insetY;

    void setupLayout();
    // Shows the picture in the round image view and tells the delegate.
    void displayChannelImage(const kit::ImagePtr& image);

    int numberOfSections(kit::CollectionView&) override { return 1; }
    int numberOfItems(kit::CollectionView&, int section) override;
    std::shared_ptr<kit::CollectionViewCell> cellForItem(kit::CollectionView&, kit::IndexPath) override;
    void scrollViewWillEndDragging(kit::ScrollView&, kit::Point velocity, kit::Point& targetContentOffset) override;

private:
    void setupCarousel();
    std::shared_ptr<kit::View> m_contentView;
};
