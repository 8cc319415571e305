// SoundMenuEditorView: the strip of square icon-and-title buttons under the
// audio of the record screen and the audio importer (nib
// "SoundMenuEditorView", screen-wide, 120 high). Each button is one
// configuration item; a tap hands the item to the delegate (held weakly),
// which switches on its type.
//
// The items are shared objects: both owners show recordMenuItems(), one list
// made on first use from the settings' "recordMenuItems", else the bundled list, so the change
// updateSaveItem makes to the item keyed "update" (Save ↔ Remove) is seen by
// every menu, also one made later. The collection view is centred and
// count × 60 + 24 points wide. Main thread only.
#pragma once

#include "Core/PlaylistItem.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/View.h"

#include <memory>
#include <string>
#include <vector>

using SharedPlaylistItems = std::vector<std::shared_ptr<PlaylistItem>>;

class SoundMenuEditorViewDelegate {
public:
    virtual ~SoundMenuEditorViewDelegate() = default;
    virtual void didSelectedMenuItem(const std::shared_ptr<PlaylistItem>& item) = 0;
};

class SoundMenuEditorView : public kit::View {
public:
    static constexpr const char* nibName = "SoundMenuEditorView";
    static constexpr double height = 120;
    static constexpr double itemSide = 60;

    SoundMenuEditorView();
    explicit SoundMenuEditorView(const kit::Rect& frame);
    ~SoundMenuEditorView() override;

    // Registers this nib and the cell's (once).
    static void registerNibs();
    // The process's one list of record menu items (see above).
    static const SharedPlaylistItems& recordMenuItems();
    // Forgets that list, so the next call reads the settings again (tests).
    static void resetRecordMenuItems();

    void setMenuItems(SharedPlaylistItems items);
    const SharedPlaylistItems& dataItems() const { return m_dataItems; }
    // The first item keyed "update" becomes "Save" (true) or "Remove".
    void updateSaveItem(bool isSave);

    const std::string dataCollectionViewCell = "dataCollectionViewCell";
    std::weak_ptr<SoundMenuEditorViewDelegate> delegate;
    std::weak_ptr<kit::CollectionView> dataCollectionView;
    std::shared_ptr<kit::LayoutConstraint> menuWithContrait;

private:
    class Source;
    static std::shared_ptr<kit::View> loadNib(kit::Responder* owner);
    void setupView();
    void setupCollectionView();

    SharedPlaylistItems m_dataItems;
    std::shared_ptr<Source> m_source;
};
