// AudioMixViewCell: one row of the mix list (nib "AudioMixViewCell", 70
// high) — thumbnail, the track's title, its 1-based position and duration,
// and up and down buttons that ask the delegate (held weakly) to move it.
//
// Thumbnail, first match wins: the item's picture saved under its mediaId;
// the bundle's "soundwave.png" when imageUrl is empty; else the Documents
// picture named by imageUrl (none when it cannot be read). Main thread only.
#pragma once

#include "Core/MediaItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

#include <memory>
#include <optional>
#include <string>

class AudioMixViewCellDelegate {
public:
    virtual ~AudioMixViewCellDelegate() = default;
    virtual void moveMediaItem(bool isUp, const std::optional<MediaItem>& item, std::optional<int> index) = 0;
};

class AudioMixViewCell : public kit::TableViewCell {
public:
    static constexpr const char* nibName = "AudioMixViewCell";
    static constexpr double rowHeight = 70;

    explicit AudioMixViewCell(std::string reuseIdentifier = nibName);
    static void registerNib();

    void awakeFromNib();
    void configure(const MediaItem& item, int index);
    void btnUp_Clicked();
    void btnDown_Clicked();

    std::string soundwavethumb = "soundwave.png";
    std::weak_ptr<AudioMixViewCellDelegate> delegate;
    const std::optional<MediaItem>& currentMediaItem() const { return m_currentMediaItem; }
    std::optional<int> currentIndex() const { return m_currentIndex; }

    std::weak_ptr<kit::View> vContainer;
    std::weak_ptr<kit::ImageView> imvThumbnail;
    std::weak_ptr<kit::Label> lblAudioName;
    std::weak_ptr<kit::Label> lblIndex;
    std::weak_ptr<kit::Label> lblDuration;

private:
    static std::shared_ptr<kit::View> loadNib();

    std::optional<MediaItem> m_currentMediaItem;
    std::optional<int> m_currentIndex;
};
