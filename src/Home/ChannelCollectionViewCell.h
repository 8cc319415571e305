// ChannelCollectionViewCell: the "channels" section of the home feed (nib
// "ChannelCollectionViewCell"): the section's title over a horizontal strip
// of round sound-category tiles (the sound boards' "ChannelItemCollectionViewCell"), one per item of the settings list
// "soundCategoryItems" (else the bundle's fallback list, else none),
// whatever the section. A tapped tile is reported with its category to the
// delegate (held weakly). Main thread only.
#pragma once

#include "Core/PlaylistItem.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/Label.h"

#include <memory>
#include <string>
#include <vector>

class ChannelCollectionViewCellDelegate {
public:
    virtual ~ChannelCollectionViewCellDelegate() = default;
    virtual void didSelectedChannelItemWithItem(const PlaylistItem& item) = 0;
};

class ChannelCollectionViewCell : public kit::CollectionViewCell {
public:
    static constexpr const char* nibName = "ChannelCollectionViewCell";

    ChannelCollectionViewCell();
    static void registerNib();
    static std::shared_ptr<kit::View> loadNib();

    std::weak_ptr<kit::Label> lblTitle;
    std::string cellId = "carouselViewCell";
    std::weak_ptr<ChannelCollectionViewCellDelegate> delegate;
    // Read once, at first use.
    const std::vector<PlaylistItem>& channelItems();
    const std::shared_ptr<kit::CollectionView>& carouselCollectionView() const;

    void awakeFromNib();
    void configure(const PlaylistItem& section);

    class Strip;

private:
    std::shared_ptr<Strip> m_strip;
    std::optional<std::vector<PlaylistItem>> m_channelItems;
};
