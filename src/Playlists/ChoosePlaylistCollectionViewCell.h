// ChoosePlaylistCollectionViewCell: a playlist row of the chooser: the
// title and "ticked" or "circle" by whether the row holds the video (its
// subnote is set); or the row that creates a playlist: its title beside a
// plus glyph. Main thread only.
#pragma once

#include "Core/PlaylistItem.h"
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <memory>

class ChoosePlaylistCollectionViewCell : public kit::CollectionViewCell {
public:
    static constexpr const char* nibName = "ChoosePlaylistCollectionViewCell";

    ChoosePlaylistCollectionViewCell();
    static std::shared_ptr<kit::View> loadNib(kit::Responder* owner);
    void configure(const PlaylistItem& playlist);
    void configureAsNewPlaylist(const std::string& title);
    void layoutSubviews() override;

    // Whether the row shows the tick.
    bool isTicked() const { return m_ticked; }

    std::weak_ptr<kit::ImageView> imgStatus;
    std::weak_ptr<kit::Label> lblTitle;
    std::weak_ptr<kit::Label> lblGlyph;

private:
    bool m_ticked = false;
};
