// CorouselCollectionViewCell: a "carousel" section of the home feed (nib
// "CorouselCollectionViewCell"): one horizontal strip of sound tiles for
// the section's sounds, followed by a "View all" tile when there are 20 or
// more of them (the list is never cut).
//
// setAudioItems() applies the list on a later turn of the main queue. The
// tile of the current radio channel (same channelID) is drawn as playing. A
// tap on a sound plays it (in the mini player once that was ever shown,
// else on the audio player screen) with the section's sounds as the list,
// then tells the delegate; the view-all entry is never handed to a player.
// A tap on the view-all tile asks the delegate to open the section. The
// delegate is held weakly. Main thread only.
#pragma once

#include "Core/PlaylistItem.h"
#include "Core/RadioItem.h"
#include "Home/CarouselCellDelegate.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/CollectionViewCell.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class CorouselCollectionViewCell : public kit::CollectionViewCell {
public:
    static constexpr const char* nibName = "CorouselCollectionViewCell";
    // A list this long or longer ends in the view-all tile.
    static constexpr size_t viewAllThreshold = 20;

    CorouselCollectionViewCell();
    static void registerNib();
    static std::shared_ptr<kit::View> loadNib();

    std::string cellId = "carouselViewCell";
    std::string cellViewAllId = "viewAllViewCell";
    std::weak_ptr<CarouselCellDelegate> delegate;
    std::optional<PlaylistItem> sectionItem;
    int currentIndex = 0;
    // The sounds shown, then the view-all entry when isShouldShowAll.
    std::vector<RadioItem> audioItems;
    bool isShouldShowAll = false;
    static RadioItem viewAllCell();

    const std::shared_ptr<kit::CollectionView>& carouselCollectionView() const;

    void awakeFromNib();
    void setAudioItems(const std::vector<RadioItem>& items, const PlaylistItem& section);
    void applyAudioItems(const std::vector<RadioItem>& items, const PlaylistItem& section);
    void playSoundItem(const RadioItem& item, int index);

    // The strip's data source and delegate (the strip holds them weakly).
    class Strip;

private:
    bool isViewAllRow(int row) const;
    std::shared_ptr<kit::CollectionViewCell> cellForRow(kit::CollectionView&, kit::IndexPath);
    void didSelectRow(int row);
    std::shared_ptr<Strip> m_strip;
};
