// RadioCollectionViewCell and RadioTableViewCell: one radio channel as a
// rounded grid tile and as a table row.
//
// Each is the root of the nib of its own name (registerRadioCellNibs) and
// styles itself from the theme when the nib wakes. configure rewrites the
// labels and loads the logo from the channel's image address through kit's
// image loader with "default.png" showing meanwhile. A tile without an
// address shows "default.png"; a row keeps whatever logo it showed, and a
// text that is no URL changes neither. Neither keeps the item or reacts to
// taps. Main thread only.
#pragma once

#include "Core/RadioItem.h"
#include "kit/net/RequestToken.h"
#include "kit/ui/Button.h"
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

#include <memory>

void registerRadioCellNibs();

class RadioCollectionViewCell : public kit::CollectionViewCell {
public:
    static constexpr const char* nibName = "RadioCollectionViewCell";

    RadioCollectionViewCell();
    static std::shared_ptr<kit::View> loadNib(kit::Responder* owner);

    std::shared_ptr<kit::ImageView> imvChannel;
    std::shared_ptr<kit::Label> lblChannelTitle;
    std::shared_ptr<kit::Label> lblChannelFrequency;
    std::shared_ptr<kit::View> channelContainerView;
    std::shared_ptr<kit::Button> btnLike;
    std::shared_ptr<kit::View> highlightView;

    void awakeFromNib();
    void configure(const RadioItem& item);
    // A tile narrower than the nib's row stacks the logo over the names.
    void layoutSubviews() override;

private:
    kit::RequestToken m_logo;
};

class RadioTableViewCell : public kit::TableViewCell {
public:
    static constexpr const char* nibName = "RadioTableViewCell";

    RadioTableViewCell();
    static std::shared_ptr<kit::View> loadNib(kit::Responder* owner);

    std::shared_ptr<kit::Label> lblChannelName;
    std::shared_ptr<kit::ImageView> imvChannel;
    std::shared_ptr<kit::Label> lblFrequency;

    void awakeFromNib();
    void configure(const RadioItem& item);

private:
    kit::RequestToken m_logo;
};
