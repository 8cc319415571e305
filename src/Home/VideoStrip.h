// VideoStrip: the horizontal row of video tiles inside the feed's strip
// cells (VideoTableViewCell, CarouselVideoCollectionViewCell,
// VideoCarouselCollectionViewCell): one section, one tile per video of
// `videoItems`, every tile of one size, scrolling freely.
//
// The strip cell owns it; the collection holds it weakly as data source and
// delegate. The collection is made once with the screen width of that
// moment and never follows later size changes. A tap on a tile inside the
// list plays that video with the whole list as the player's list.
// Main thread only.
#pragma once

#include "Core/VideoItem.h"
#include "kit/ui/CollectionView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class VideoStrip : public kit::CollectionViewDataSource,
                   public kit::CollectionViewDelegate,
                   public std::enable_shared_from_this<VideoStrip> {
public:
    struct Shape {
        std::string tileNib;
        kit::Size tileSize;
        kit::EdgeInsets insets;
        double lineSpacing = 10;
        double height = 0;
    };
    using Configure = std::function<void(kit::CollectionViewCell&, const VideoItem&)>;

    VideoStrip(Shape shape, Configure configure);

    std::string cellId = "videoViewCell";
    std::vector<VideoItem> videoItems;
    const std::shared_ptr<kit::CollectionView>& videoCollectionView() const { return m_collectionView; }

    // Adds the row to the cell, becomes its data source and delegate and
    // registers the tile nib under `cellId` (the strip cells' awakeFromNib).
    void attach(kit::View& cell);

    int numberOfItems(kit::CollectionView&, int section) override;
    std::shared_ptr<kit::CollectionViewCell> cellForItem(kit::CollectionView&, kit::IndexPath) override;
    std::optional<kit::Size> sizeForItem(kit::CollectionView&, kit::IndexPath) override;
    void didSelectItem(kit::CollectionView&, kit::IndexPath) override;

private:
    Shape m_shape;
    Configure m_configure;
    std::shared_ptr<kit::CollectionView> m_collectionView;
};
