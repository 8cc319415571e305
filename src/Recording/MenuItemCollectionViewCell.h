// MenuItemCollectionViewCell: one square icon-and-title button of the record
// action menu (nib "MenuItemCollectionViewCell", 60 × 60). configure() shows
// the item's title and, when it names one, its bundle icon; an item without
// an icon leaves the image view as it was. Main thread only.
#pragma once

#include "Core/PlaylistItem.h"
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <memory>

class MenuItemCollectionViewCell : public kit::CollectionViewCell {
public:
    static constexpr const char* nibName = "MenuItemCollectionViewCell";
    static constexpr double side = 60;

    MenuItemCollectionViewCell();
    // Registers the nib (once; a test's stand-in is left alone).
    static void registerNib();

    void configure(const PlaylistItem& item);

    std::weak_ptr<kit::ImageView> imvIcon;
    std::weak_ptr<kit::Label> lblTitle;

private:
    static std::shared_ptr<kit::View> loadNib();
};
