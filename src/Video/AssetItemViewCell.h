// AssetItemViewCell: a photo-library row of the player's detail table (nib
// "AssetItemViewCell"): thumbnail, a video's duration, the creation date
// ("My photo" without one) and the pixel size; highlightView marks the
// playing asset (the table shows and hides it). A thumbnail that arrives
// after the row was given another asset is dropped. Main thread only.
#pragma once

#include "kit/services/PhotoAsset.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

#include <memory>
#include <optional>
#include <string>

class AssetItemViewCell : public kit::TableViewCell {
public:
    static constexpr const char* nibName = "AssetItemViewCell";

    AssetItemViewCell();

    static void registerNib();
    static std::shared_ptr<kit::View> loadNib();

    // Portrait assets get 75 × 100 points, the others (square included) 100 × 75.
    static kit::Size thumbnailSize(const kit::PhotoAsset& asset);
    static std::string creationText(const kit::PhotoAsset& asset);

    void setupViews();
    void setAsset(const kit::PhotoAsset& asset);

    std::weak_ptr<kit::View> containerView;
    std::weak_ptr<kit::ImageView> imgPhoto;
    std::weak_ptr<kit::Label> lblDuration;
    std::weak_ptr<kit::Button> btnPlay;
    std::weak_ptr<kit::Label> lblVideoTitle;
    std::weak_ptr<kit::Label> lblViews;
    std::weak_ptr<kit::Label> lblPublishDate;
    std::weak_ptr<kit::View> highlightView;

private:
    std::optional<std::string> m_assetId;
};
