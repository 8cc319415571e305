// VideoTableViewCell: a table row holding a horizontal strip of small video
// tiles (VideoItemCollectionViewCell), one per video of videoItems(); a
// tile tap plays that video with the whole list as the player's list
// (nib "VideoTableViewCell"). The owner sets the list and reloads the
// strip. Main thread only.
#pragma once

#include "Home/VideoStrip.h"
#include "kit/ui/TableViewCell.h"

#include <memory>
#include <vector>

class VideoTableViewCell : public kit::TableViewCell {
public:
    static constexpr const char* nibName = "VideoTableViewCell";

    VideoTableViewCell();
    static void registerNib();
    static std::shared_ptr<kit::View> loadNib();

    const std::string& cellId() const { return m_strip->cellId; }
    std::vector<VideoItem>& videoItems() { return m_strip->videoItems; }
    const std::shared_ptr<kit::CollectionView>& videoCollectionView() const { return m_strip->videoCollectionView(); }

    void awakeFromNib();

private:
    std::shared_ptr<VideoStrip> m_strip;
};
