// SoundViewCell: the table row of the sound search results: play button,
// name and "type, frequency", both always (", Dog" for a sound without a
// type; the board's tile leaves out an empty part). Its play button hands the sound to the
// delegate (held weakly); its download button does nothing and the picture
// is never set. Main thread only.
#pragma once

#include "Core/RadioItem.h"
#include "Sounds/SoundCollectionViewCellDelegate.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

#include <memory>
#include <optional>

class SoundViewCell : public kit::TableViewCell {
public:
    static constexpr const char* nibName = "SoundViewCell";

    SoundViewCell();
    static std::shared_ptr<kit::View> loadNib(kit::Responder* owner);

    void configure(const RadioItem& sound);
    void btnPlay_Clicked();
    void layoutSubviews() override;

    std::weak_ptr<kit::Button> btnPlay;
    std::weak_ptr<kit::Label> lblTitle;
    std::weak_ptr<kit::Label> lblSubtitle;
    std::weak_ptr<kit::Button> btnDownload;
    std::weak_ptr<kit::ImageView> imgThumb;
    std::optional<RadioItem> currentChannel;
    std::weak_ptr<SoundCollectionViewCellDelegate> delegate;
};
