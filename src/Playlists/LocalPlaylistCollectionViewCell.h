// LocalPlaylistCollectionViewCell: the tile of one playlist record (the
// user's own playlist, a bookmarked playlist or channel, or a bookmarked
// sound category) on the local playlists screen: thumbnail, title, a
// subtitle from the record's note ("<n> videos", "<n> sounds" or the note
// itself), a play button and a more menu ("Edit", "Delete").
//
// It acts on nothing itself: it tells its delegate (held weakly; the screen
// owns the grid) which action the user chose for its record. Nib
// "LocalPlaylistCollectionViewCell". Main thread only.
#pragma once

#include "Core/PlaylistItem.h"
#include "Views/DPArrowMenuViewModel.h"
#include "kit/net/RequestToken.h"
#include "kit/ui/Button.h"
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <memory>
#include <optional>

class LocalPlaylistCollectionViewCellDelegate {
public:
    virtual ~LocalPlaylistCollectionViewCellDelegate() = default;
    virtual void didSelectPlayPlaylist(const PlaylistItem& item) = 0;
    virtual void didSelectEditPlaylist(const PlaylistItem& item) = 0;
    virtual void didSelectRemovePlaylist(const PlaylistItem& item) = 0;
};

class LocalPlaylistCollectionViewCell : public kit::CollectionViewCell {
public:
    static constexpr const char* nibName = "LocalPlaylistCollectionViewCell";

    LocalPlaylistCollectionViewCell();
    static void registerNib();
    static std::shared_ptr<kit::View> loadNib(kit::Responder* owner);

    std::weak_ptr<kit::ImageView> imgThumbnail;
    std::weak_ptr<kit::Label> lblTitle;
    std::weak_ptr<kit::Label> lblSubtitle;
    std::weak_ptr<kit::Button> btnMore;
    std::weak_ptr<LocalPlaylistCollectionViewCellDelegate> delegate;
    std::optional<PlaylistItem> currentPlaylistItem;
    std::optional<DPArrowMenuViewModels> moreActionModel;

    // The subtitle of a record with a note.
    static std::string subtitle(const PlaylistItem& item);

    void configure(const PlaylistItem& item);
    void btnPlaylist_Clicked();
    void showMoreMenu();
    void didSelectMoreAction(int index);
    void didCancelMoreMenu();
    DPArrowMenuViewModels& moreRows();

private:
    kit::RequestToken m_thumbnailLoad;
};
