// CarouselItemCollectionViewCell: the small sound tile of the home feed's
// sound carousels: an icon-font play glyph, the name and a more button.
//
// Its menu has two rows: download or remove the sound, and "Play", which
// hands the sound to the delegate (held weakly; the field keeps the name
// the carousel knows it by). The play button has no action of its own: the
// carousel's selection plays. A download records the file, shows a toast
// and raises the reload flag; a removal deletes the download and keeps the
// user's favourite. No waveform picture, no tab badge. Main thread only.
#pragma once

#include "Core/RadioItem.h"
#include "Views/DPArrowMenuViewModel.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/Button.h"
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/Label.h"

#include <memory>
#include <optional>
#include <string>

class CarouselItemCollectionViewCellDelegate {
public:
    virtual ~CarouselItemCollectionViewCellDelegate() = default;
    virtual void didSelectedPlaySoundItem(const RadioItem& sound) = 0;
};

class CarouselItemCollectionViewCell : public kit::CollectionViewCell {
public:
    static constexpr const char* nibName = "CarouselItemCollectionViewCell";

    CarouselItemCollectionViewCell();
    static std::shared_ptr<kit::View> loadNib(kit::Responder* owner);

    void awakeFromNib();
    void configure(const RadioItem& sound);

    void btnMore_Clicked();
    void showMoreMenu(const std::shared_ptr<kit::View>& sender);
    void downloadOrRemove();
    void layoutSubviews() override;

    // The play glyph of an idle sound; the carousel sets the playing one.
    static std::string idleGlyph();
    static std::string playingGlyph();

    std::weak_ptr<kit::Button> btnPlay;
    std::weak_ptr<kit::Button> btnMore;
    std::weak_ptr<kit::Label> lblTitle;
    std::weak_ptr<kit::ActivityIndicatorView> loadingIndicator;
    std::optional<RadioItem> currentChannel;
    std::weak_ptr<CarouselItemCollectionViewCellDelegate> delegage;
    std::optional<DPArrowMenuViewModels> moreActionModel;

private:
    // Stores a finished download, whether or not the cell is still shown.
    static void didDownloadSound(const RadioItem& sound, const std::string& fileName);
    // The cell's part of an answered download: its spinner and menu.
    void didAnswerDownload(bool downloaded);
    void didRemoveDownloadedSound();
    void refreshMoreMenu();
};
