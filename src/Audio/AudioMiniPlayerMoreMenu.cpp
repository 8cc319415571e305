/*
 * Shows the mini bar's three-row menu and carries out the choice. showMoreMenu passes the kept
 * rows to DPArrowMenu, and the chosen index comes back to handleMoreAction. Playing on and opening
 * the full player are asked of the bar through the weak delegate, while downloads and removals go
 * through AudioShell and AudioDownloads. A successful download or removal ends in refreshMoreMenu,
 * which rewrites row 0 in place.
 */
#include "Audio/AudioMiniPlayerMoreMenu.h"

#include "Audio/AudioDownloads.h"
#include "Audio/AudioPlayer.h"
#include "Audio/AudioShell.h"
#include "Core/AnaEvent.h"
#include "Core/Utils.h"
#include "Views/DPArrowMenu.h"
#include "kit/base/Checks.h"
#include "kit/base/WeakBind.h"

namespace {

// Whether the shared player holds an item of known length (a sound, not a stream).
bool miniMenuItemHasDuration()
{
    // Without a player or a current item the chain stops early and the answer is no; a duration of
    // zero or NaN also fails the comparison.
    const auto& player = AudioPlayer::shared().player;
    return player && player->currentItem() && player->currentItem()->asset()->duration().seconds() > 0;
}

std::shared_ptr<DPArrowMenuViewModel> miniMenuRow(const char* title, const char* image)
{
    return std::make_shared<DPArrowMenuViewModel>(title, image, std::nullopt);
}

} // namespace

// Copies the sound while the lock keeps the bar alive, so the result stays valid whatever the bar
// does next.
std::optional<RadioItem> AudioMiniPlayerMoreMenu::sound() const
{
    auto bar = delegate.lock();
    return bar ? bar->moreMenuSound() : std::nullopt;
}

// A bar that is gone counts as playing no media file.
bool AudioMiniPlayerMoreMenu::playsMediaFile() const
{
    auto bar = delegate.lock();
    return bar && bar->moreMenuPlaysMediaFile();
}

DPArrowMenuViewModels& AudioMiniPlayerMoreMenu::moreRows()
{
    if (!m_moreActionModel) {
        // One copy serves all the tests below. A known length without a sound still ends as
        // "Live", since there would be nothing to download.
        const auto channel = sound();
        DPArrowMenuViewModels rows;
        if (playsMediaFile())
            rows.push_back(miniMenuRow("Play Next", "next"));
        else if (miniMenuItemHasDuration() && channel && AudioDownloads::isDownloaded(channel->channelID))
            rows.push_back(miniMenuRow("Remove Audio", "trash"));
        else if (miniMenuItemHasDuration() && channel)
            rows.push_back(miniMenuRow("Download Audio", "save"));
        else
            rows.push_back(miniMenuRow("Live", "live"));
        rows.push_back(miniMenuRow("Full", "up-arrow"));
        rows.push_back(miniMenuRow("Close", "close"));
        m_moreActionModel = std::move(rows);
    }
    return *m_moreActionModel;
}

void AudioMiniPlayerMoreMenu::showMoreMenu(const std::shared_ptr<kit::View>& anchor)
{
    KIT_ASSERT_MAIN_THREAD();
    auto& rows = moreRows();
    if (rows.empty())
        return;
    DPArrowMenu::shared()->showArrowMenu(anchor, std::nullopt, rows,
        kit::weakBind(*this, [](AudioMiniPlayerMoreMenu& self, int index) { self.handleMoreAction(index); }),
        [] { AnaEvent::logEvent("mini-audio-more-cancel"); });
}

void AudioMiniPlayerMoreMenu::handleMoreAction(int index)
{
    auto bar = delegate.lock();
    switch (index) {
    case 0:
        // A true answer here means the bar is alive, so it is used without a test of its own; the
        // last branch has no such assurance and checks it.
        if (playsMediaFile()) {
            bar->moreMenuPlayNext();
        } else if (miniMenuItemHasDuration()) {
            downloadOrRemoveSound();
            AnaEvent::logEvent("mini-audio-player-download");
        } else if (bar) {
            bar->moreMenuOpenFullPlayer();
        }
        break;
    case 1:
        if (bar)
            bar->moreMenuOpenFullPlayer();
        AnaEvent::logEvent("mini-audio-player-full");
        break;
    case 2:
        AudioShell::shared().hideMiniPlayer();
        break;
    default:
        break;
    }
}

void AudioMiniPlayerMoreMenu::downloadOrRemoveSound()
{
    const auto shown = this->sound();
    if (!shown)
        return;
    // The sound tapped on, whatever the bar plays by the time an answer comes.
    RadioItem sound = *shown;
    // A stored name means removal, which is settled at once; without one the download starts and
    // its answer arrives later.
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
        kit::weakBind(*this, [sound](AudioMiniPlayerMoreMenu& self, bool success, std::string fileName) {
            self.didDownloadSound(sound, success, fileName);
        }));
}

// The sound comes from the copy taken at the tap. It is recorded before the refresh, which looks
// up the stored name.
void AudioMiniPlayerMoreMenu::didDownloadSound(const RadioItem& sound, bool success, const std::string& fileName)
{
    if (!success)
        return;
    AudioDownloads::record(sound, fileName);
    Utils::showToast("Downloaded successful");
    refreshMoreMenu();
}

void AudioMiniPlayerMoreMenu::refreshMoreMenu()
{
    auto& rows = moreRows();
    // The title goes by the sound the bar holds now: if it moved from A to B while A was
    // downloading, row 0 speaks of B.
    const auto channel = sound();
    if (rows.empty() || !channel)
        return;
    bool downloaded = AudioDownloads::isDownloaded(channel->channelID);
    rows[0]->title = downloaded ? "Remove this sound" : "Download this sound";
    rows[0]->imageName = downloaded ? "trash" : "save";
}
