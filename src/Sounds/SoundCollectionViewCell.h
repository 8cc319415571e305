// SoundCollectionViewCell: the sound tile of the home feed's sound sections
// and the sound board: play button, name, subtitle and a more button whose
// menu downloads the sound into Documents or removes the download.
//
// Two nibs: "SoundCollectionViewCell" and "SoundThumbCollectionViewCell",
// which adds the picture (imgThumb). The tile never plays: its play button
// hands the sound to the delegate (held weakly). The menu rows are made on
// the first opening from the sound shown then; afterwards only the first
// row is rewritten, after a download or a removal. A download records the
// file (SoundDownloads), draws the waveform picture "<channelID>.png",
// shows a toast, raises the reload flag and badges the "RecordListVC" tab;
// those effects happen even when the tile was reused or dropped meanwhile.
// A removal keeps the user's favourite and asks the delegate to reload.
// Main thread only.
#pragma once

#include "Core/RadioItem.h"
#include "Sounds/SoundCollectionViewCellDelegate.h"
#include "Views/DPArrowMenuViewModel.h"
#include "kit/net/RequestToken.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/Button.h"
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <memory>
#include <optional>
#include <string>

class SoundCollectionViewCell : public kit::CollectionViewCell {
public:
    static constexpr const char* nibName = "SoundCollectionViewCell";
    static constexpr const char* thumbNibName = "SoundThumbCollectionViewCell";

    SoundCollectionViewCell();

    // Builders of the two nibs.
    static std::shared_ptr<kit::View> loadNib(kit::Responder* owner);
    static std::shared_ptr<kit::View> loadThumbNib(kit::Responder* owner);

    void awakeFromNib();
    // Home feed: the subtitle is the frequency.
    void configure(const RadioItem& sound);
    // Sound board: the subtitle is "type, frequency" (typeAndFrequency).
    void configureCell(const RadioItem& sound);
    // "type, frequency", or the one of them that is not empty: never a
    // dangling comma.
    static std::string typeAndFrequency(const RadioItem& sound);

    void btnPlay_Clicked();
    void btnDownload_Clicked();
    void showMoreMenu(const std::shared_ptr<kit::View>& sender);
    void downloadOrRemove();
    void layoutSubviews() override;

    std::weak_ptr<kit::Button> btnPlay;
    std::weak_ptr<kit::Label> lblTitle;
    std::weak_ptr<kit::Label> lblSubtitle;
    std::weak_ptr<kit::Button> btnDownload;
    std::weak_ptr<kit::ActivityIndicatorView> loadingIndicator;
    // Only in the thumb nib.
    std::weak_ptr<kit::ImageView> imgThumb;

    std::optional<DPArrowMenuViewModels> moreActionModel;
    std::optional<RadioItem> currentChannel;
    std::weak_ptr<SoundCollectionViewCellDelegate> delegate;

private:
    static std::shared_ptr<SoundCollectionViewCell> build(bool withThumb);
    void show(const RadioItem& sound, const std::string& subtitle);
    // Stores a finished download, whether or not the cell is still shown.
    static void didDownloadSound(const RadioItem& sound, const std::string& fileName);
    // The cell's part of an answered download: its spinner and menu.
    void didAnswerDownload(bool downloaded);
    void didRemoveDownloadedSound(const RadioItem& sound);
    void refreshMoreMenu();

    kit::RequestToken m_thumbnailLoad;
};
