// AudioMiniPlayerMoreMenu: the mini bar's more menu and the download of the
// sound it stands for.
//
// Three rows, built at the first opening and kept for the bar's life: a
// first row by what the bar holds then ("Play Next" for a local file,
// "Remove Audio" or "Download Audio" for a sound of known length, else
// "Live"), "Full" and "Close". A tap decides by the state at that moment,
// whatever the row shows. A download stores the sound tapped on (record,
// user default, file), whatever the bar plays by the time it answers; a
// removal goes by the stored file name and is reported when it fails. After
// either only the first row is retitled. The bar owns its menu and is its
// delegate, held weakly: the menu reads what the bar holds and asks it to
// play on or open the full player through it. Main thread only.
#pragma once

#include "Core/RadioItem.h"
#include "Views/DPArrowMenuViewModel.h"
#include "kit/ui/View.h"

#include <memory>
#include <optional>
#include <string>

class AudioMiniPlayerMoreMenuDelegate {
public:
    virtual ~AudioMiniPlayerMoreMenuDelegate() = default;
    // The sound the bar stands for, and whether it plays a file of the app's list.
    virtual const std::optional<RadioItem>& moreMenuSound() const = 0;
    virtual bool moreMenuPlaysMediaFile() const = 0;
    virtual void moreMenuPlayNext() = 0;
    virtual void moreMenuOpenFullPlayer() = 0;
};

class AudioMiniPlayerMoreMenu : public std::enable_shared_from_this<AudioMiniPlayerMoreMenu> {
public:
    std::weak_ptr<AudioMiniPlayerMoreMenuDelegate> delegate;

    // The rows, built on first use.
    DPArrowMenuViewModels& moreRows();
    // Shows the rows anchored at `anchor`; a cancel is logged.
    void showMoreMenu(const std::shared_ptr<kit::View>& anchor);
    void handleMoreAction(int index);
    // Downloads the bar's sound, or removes its download.
    void downloadOrRemoveSound();
    // Row 0 after a download or a removal.
    void refreshMoreMenu();

private:
    void didDownloadSound(const RadioItem& sound, bool success, const std::string& fileName);
    // The bar's sound (none once the bar is gone) and whether it plays a media file.
    std::optional<RadioItem> sound() const;
    bool playsMediaFile() const;

    std::optional<DPArrowMenuViewModels> m_moreActionModel;
};
