// The mini bar's more menu: play the next file, download or remove the
// current sound, open the full player, close the bar.
#include "Audio/AudioMiniPlayerView.h"

#include "Audio/AudioDownloads.h"
#include "Audio/AudioPlayer.h"
#include "Audio/AudioShell.h"
#include "Core/AnaEvent.h"
#include "Core/Utils.h"
#include "Views/DPArrowMenu.h"
#include "kit/base/WeakBind.h"

namespace {

bool hasDownload(const RadioItem& item) { return AudioDownloads::isDownloaded(item.channelID); }

// Whether the shared player holds an item of known length (a sound, not a stream).
bool currentItemHasDuration()
{
    // Each link is checked before the next is used, so a missing player or item reads as no
    // length, as does a duration of zero or NaN.
    const auto& player = AudioPlayer::shared().player;
    return player && player->currentItem() && player->currentItem()->asset()->duration().seconds() > 0;
}

} // namespace

// Row 0 is chosen once, from what the bar holds at the first call, and the rows are then kept;
// later only refreshMoreMenu rewrites row 0. The order matters, as handleMoreAction goes by
// position.
DPArrowMenuViewModels& AudioMiniPlayerView::moreRows()
{
    if (!moreActionModel) {
        DPArrowMenuViewModels rows;
        // The media file is tested first: playNext gives a file a channelItem too, and it would
        // otherwise be offered as a download.
        if (mediaItem)
            rows.push_back(std::make_shared<DPArrowMenuViewModel>("Play Next", "next", std::nullopt));
        else if (currentItemHasDuration() && channelItem && hasDownload(*channelItem))
            rows.push_back(std::make_shared<DPArrowMenuViewModel>("Remove Audio", "trash", std::nullopt));
        else if (currentItemHasDuration() && channelItem)
            rows.push_back(std::make_shared<DPArrowMenuViewModel>("Download Audio", "save", std::nullopt));
        else
            rows.push_back(std::make_shared<DPArrowMenuViewModel>("Live", "live", std::nullopt));
        rows.push_back(std::make_shared<DPArrowMenuViewModel>("Full", "up-arrow", std::nullopt));
        rows.push_back(std::make_shared<DPArrowMenuViewModel>("Close", "close", std::nullopt));
        moreActionModel = std::move(rows);
    }
    return *moreActionModel;
}

void AudioMiniPlayerView::showMoreMenu()
{
    auto& rows = moreRows();
    if (rows.empty())
        return;
    // The choice is bound weakly, so a tap that arrives after the bar is gone does nothing.
    DPArrowMenu::shared()->showArrowMenu(btnMore, std::nullopt, rows,
        kit::weakBind(*this, [](AudioMiniPlayerView& self, int index) { self.handleMoreAction(index); }),
        [] { AnaEvent::logEvent("mini-audio-more-cancel"); });
}

void AudioMiniPlayerView::handleMoreAction(int index)
{
    switch (index) {
    case 0:
        // The tests run in the order of moreRows but on the state at the tap: a row built as
        // "Live" downloads or removes if a sound of known length is loaded by now.
        if (mediaItem) {
            playNext();
        } else if (currentItemHasDuration()) {
            downloadOrRemoveSound();
            AnaEvent::logEvent("mini-audio-player-download");
        } else {
            openFullPlayer();
        }
        break;
    case 1:
        openFullPlayer();
        AnaEvent::logEvent("mini-audio-player-full");
        break;
    case 2:
        // The shell's hook is optional; while it is unset, Close does nothing.
        if (AudioShell::shared().hideMiniPlayer)
            AudioShell::shared().hideMiniPlayer();
        break;
    default:
        break;
    }
}

// The stored name decides between the two ways. A removal is finished when this returns, while a
// download ends later in didDownloadSound.
void AudioMiniPlayerView::downloadOrRemoveSound()
{
    if (!channelItem)
        return;
    // The sound tapped on, whatever the bar plays by the time an answer comes.
    RadioItem sound = *channelItem;
    if (AudioDownloads::isDownloaded(sound.channelID)) {
        if (!AudioDownloads::remove(sound)) {
            Utils::showToast("Removing the audio failed");
            return;
        }
        Utils::showToast("Removed successful");
        refreshMoreMenu();
        return;
    }
    AudioShell::shared().download(sound.channelUrl,
        kit::weakBind(*this, [sound](AudioMiniPlayerView& self, bool success, std::string fileName) {
            self.didDownloadSound(sound, success, fileName);
        }));
}

// A failed download changes nothing and shows no toast here. The record has to come before the
// refresh, which reads the stored name to pick the title.
void AudioMiniPlayerView::didDownloadSound(const RadioItem& sound, bool success, const std::string& fileName)
{
    if (!success)
        return;
    AudioDownloads::record(sound, fileName);
    Utils::showToast("Downloaded successful");
    refreshMoreMenu();
}

void AudioMiniPlayerView::refreshMoreMenu()
{
    auto& rows = moreRows();
    if (rows.empty() || !channelItem)
        return;
    bool downloaded = hasDownload(*channelItem);
    // The row models are shared pointers held by the kept rows, so the new title and image are
    // still there at the next opening.
    rows[0]->title = downloaded ? "Remove this sound" : "Download this sound";
    rows[0]->imageName = downloaded ? "trash" : "save";
}
