/*
 * Carries out the download and share taps of the player screen and reports results back through
 * its delegate. A download tap ends in a rating request, a removal or a new download; the answer
 * to a download returns through didDownloadSound or didDownloadFail. A share tap looks for the
 * stored file and, when it finds none, offers a download and sets a flag that didDownloadSound
 * reads to resume the share. That flag is the one piece of state kept between calls; the shown
 * item is read afresh from the screen when it is needed.
 */
#include "Audio/AudioPlayerFileActions.h"

#include "Audio/AudioDownloads.h"
#include "Audio/AudioPlayer.h"
#include "Audio/AudioShell.h"
#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/IdMarks.h"
#include "Core/ShellOperations.h"
#include "Core/StoreContainer.h"
#include "Core/Utils.h"
#include "VorOrovur/MediaHelper/MediaHelper.h"
#include "kit/base/Checks.h"
#include "kit/base/Log.h"
#include "kit/base/WeakBind.h"
#include "kit/net/Url.h"
#include "kit/services/StoreReview.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationBar.h"

namespace {

// Whether the shared player holds an item of known length (a sound, not a stream).
bool fileItemHasDuration()
{
    // The chain stops at the first gap: no player, then no current item. A duration of zero, or
    // one that is not a number, fails the last test as well.
    const auto& player = AudioPlayer::shared().player;
    return player && player->currentItem() && player->currentItem()->asset()->duration().seconds() > 0;
}

// The event is logged right after the request, without an answer to say whether a prompt appeared.
void requestReview(const std::string& action)
{
    kit::StoreReview::requestReview();
    AnaEvent::logEvent(action);
}

// Identity is the channelID alone, so two copies that differ in name or address still match. With
// nothing shown the answer is false.
bool isShownItem(const std::optional<RadioItem>& shown, const RadioItem& item)
{
    return shown && shown->channelID == item.channelID;
}

} // namespace

AudioPlayerFileActions::AudioPlayerFileActions() { KIT_ASSERT_MAIN_THREAD(); }

// Returns a copy, so the result stays usable after the temporary lock on the screen is released.
std::optional<RadioItem> AudioPlayerFileActions::shownItem() const
{
    auto screen = delegate.lock();
    return screen ? screen->fileActionsItem() : std::nullopt;
}

// The screen may have gone while a download ran; the call then does nothing.
void AudioPlayerFileActions::showDownloading(bool busy)
{
    if (auto screen = delegate.lock())
        screen->fileActionsShowDownloading(busy);
}

void AudioPlayerFileActions::showDownloaded(bool stored)
{
    if (auto screen = delegate.lock())
        screen->fileActionsShowDownloaded(stored);
}

// The order of the tests matters: a file from the app's list also has a duration, so it must be
// caught first or it would fall through to the download branch. The last branch takes what has no
// known length, and sounds while downloads are switched off.
void AudioPlayerFileActions::didSelectedOnDownload()
{
    auto screen = delegate.lock();
    if (screen && screen->fileActionsPlaysMediaFile())
        requestReview("request-media-rating");
    else if (fileItemHasDuration() && CMSConfig::settings().isEnableDownloadAudio)
        toggleDownload();
    else
        requestReview("request-review-rate-star");
}

void AudioPlayerFileActions::toggleDownload()
{
    const auto shown = shownItem();
    if (!shown)
        return;
    // The item tapped on, whatever the screen shows by the time an answer comes.
    RadioItem item = *shown;
    // The stored state is looked up by channelID at the moment of the tap, not remembered here, so
    // the same button downloads or removes according to what is on record.
    if (AudioDownloads::isDownloaded(item.channelID)) {
        didRemoveSound(item);
    } else {
        // Set before the request goes out, because the answer handlers are what clear it, on
        // success as on failure.
        showDownloading(true);
        // The lambda owns its copy of the item, so the answer can be matched against whatever is
        // shown later. The weak binding means an answer does not keep this object alive.
        AudioShell::shared().download(item.channelUrl,
            kit::weakBind(*this, [item](AudioPlayerFileActions& self, bool success, std::string fileName) {
                if (success)
                    self.didDownloadSound(item, fileName);
                else
                    self.didDownloadFail(item);
            }));
    }
    // Set for both branches without waiting for the download; didDownloadSound sets it again once
    // the new record exists.
    ReloadFlags::shared().isShouldReload = true;
}

void AudioPlayerFileActions::didDownloadSound(const RadioItem& item, const std::string& fileName)
{
    // The record and the waveform picture both use the file name the download reported, not one
    // derived from the item.
    AudioDownloads::record(item, fileName);
    AudioDownloads::saveWaveformPicture(item, fileName);
    Utils::showToast("Downloaded audio successful");
    // The user may have moved on during the download: if A was requested and B is on screen now,
    // B's button must not be marked as stored.
    if (isShownItem(shownItem(), item))
        showDownloaded(true);
    showDownloading(false);
    // The flag is cleared before sharing, so one OK in the alert leads to one share and a later
    // download does not open the sheet by itself.
    if (m_isShouldShowShare) {
        m_isShouldShowShare = false;
        didSelectedOnShare();
    }
    ReloadFlags::shared().isShouldReload = true;
    if (CMSConfig::settings().isEnableShowTabbar)
        ShellOperations::shared().tabBadge("1", "RecordListVC");
    AnaEvent::logEvent("audio-player-file-downloaded");
}

void AudioPlayerFileActions::didDownloadFail(const RadioItem&)
{
    // A waiting share has nothing to share now.
    m_isShouldShowShare = false;
    showDownloading(false);
    Utils::showToast("Downloading the audio failed");
}

void AudioPlayerFileActions::didRemoveSound(const RadioItem& item)
{
    // Removal comes first and can fail; the early return then leaves the picture and the button's
    // mark in place, matching the file that is still stored.
    if (!AudioDownloads::remove(item)) {
        Utils::showToast("Removing the audio failed");
        return;
    }
    sharedMediaHelper().removeImage(item.channelID);
    if (isShownItem(shownItem(), item))
        showDownloaded(false);
    Utils::showToast("Removed");
    AnaEvent::logEvent("audio-player-file-removed");
}

void AudioPlayerFileActions::didSelectedOnShare()
{
    // The screen shares its own item, not the one the controls name.
    const auto shown = shownItem();
    if (!shown)
        return;
    // With downloads off there is no file to offer, so the item's address is shared. An address
    // that does not parse becomes nullopt, and shareAudio then falls back to the configured store
    // text.
    if (!CMSConfig::settings().isEnableDownloadAudio) {
        auto url = kit::Url::fromString(shown->channelUrl);
        shareAudio(url ? std::optional<std::string>(url->string()) : std::nullopt);
        return;
    }
    KIT_LOG_INFO() << "audioItem.channelID = " << shown->channelID;
    // Two lookups must succeed: the ID has to yield a text, and that text has to lead to a local
    // file. If either comes back empty, control reaches the alert below.
    if (auto stored = IdMarks::text(shown->channelID))
        if (auto file = sharedMediaHelper().localAudioFileURL(*stored)) {
            shareAudio(file->string());
            return;
        }
    showDownloadFirstAlert();
}

void AudioPlayerFileActions::showDownloadFirstAlert()
{
    // Without a controller to present on, nothing is asked and the waiting flag stays as it was.
    auto top = kit::topViewController();
    if (!top)
        return;
    auto alert = kit::AlertController::make(
        "Share this sound", "Please download this sound first then you can share to anywhere");
    alert->addAction(kit::AlertAction::make("Cancel", kit::AlertAction::Style::Default));
    alert->addAction(kit::AlertAction::make("OK", kit::AlertAction::Style::Default,
        kit::weakBind(*this, [](AudioPlayerFileActions& self, kit::AlertAction&) {
            // Must be set before toggleDownload, since the download's answer reads it to decide
            // whether to go on to the share sheet.
            self.m_isShouldShowShare = true;
            self.toggleDownload();
        })));
    top->present(alert, true);
}

void AudioPlayerFileActions::shareAudio(const std::optional<std::string>& url)
{
    std::vector<kit::ActivityItem> items;
    // A string containing "://" is shared as an address, while a plain path such as
    // "Documents/a.mp3" becomes a file item. Without a string the store text is used if it is
    // configured; otherwise the list stays empty.
    if (url)
        items.push_back(url->find("://") == std::string::npos ? kit::ActivityItem::makeFile(*url)
                                                              : kit::ActivityItem::makeURL(*url));
    else if (!CMSConfig::settings().itunesURL.empty())
        items.push_back(kit::ActivityItem::makeText(CMSConfig::settings().itunesURL));
    auto sheet = std::make_shared<kit::ActivityViewController>(std::move(items));
    if (const auto shown = shownItem())
        sheet->subject = shown->channelName;
    auto& shell = ShellOperations::shared();
    // The banner is hidden and the navigation bar allowed for as long as the sheet is up. The
    // completion below undoes both, so a change to one side needs the same change on the other.
    shell.bannerHidden(true);
    kit::NavigationBarAppearance::global().hidden = false;
    // A tap outside the sheet cancels it, which ends here as well.
    sheet->setCompletion([](std::optional<std::string> activityType, bool completed, std::optional<std::string> error) {
        kit::NavigationBarAppearance::global().hidden = true;
        // An error outranks completion, and a cancelled sheet logs no event. A completed share
        // with activity type "mail" logs "shared-audio-mail"; without a type it logs
        // "shared-audio".
        if (error)
            AnaEvent::logEvent("share-audio-error");
        else if (completed)
            AnaEvent::logEvent(activityType ? "shared-audio-" + *activityType : std::string("shared-audio"));
        ShellOperations::shared().bannerHidden(false);
    });
    if (auto screen = delegate.lock())
        screen->fileActionsPresentShareSheet(sheet);
    // Counts the share being offered; how it ended is logged separately by the completion.
    AnaEvent::logEvent("audio-share");
}
