// The search screen's result table by segment type, its taps, the keyboard
// leaving near the end of the list, and the remote controls.
#include "Core/AnaEvent.h"
#include "Audio/AudioPlayer.h"
#include "Audio/AudioShell.h"
#include "Core/Constant.h"
#include "Core/ShellOperations.h"
#include "Home/SearchSoundRows.h"
#include "Home/SearchViewController.h"
#include "Home/VideoViewCell.h"
#include "Radio/RadioChannelCells.h"
#include "Sounds/SoundViewCell.h"

namespace {

int rowCountOf(size_t size) { return static_cast<int>(size); }

} // namespace

// Worked numbers: a screen 900 high gives 100 on a notched device, and one 640 high without a
// notch gives 80.
double SearchViewController::radioRowHeight() { return screenBounds().height() / (isNotchDevice() ? 9 : 8); }

// The type is read afresh on each call, so the same table switches lists with the segment. No
// segment, or a type not named here, gives no rows. The lists and the table must change together:
// reload after replacing a list or switching segments, or the table works from an old count.
int SearchViewController::numberOfRows(kit::TableView&, int)
{
    const auto type = segmentType();
    if (type == "sound")
        return rowCountOf(soundItems.size());
    if (type == "radio")
        return rowCountOf(radioItems.size());
    if (type == "video")
        return rowCountOf(videosArray.size());
    return 0;
}

std::optional<double> SearchViewController::heightForRow(kit::TableView&, kit::IndexPath)
{
    const auto type = segmentType();
    if (type == "sound")
        return cellSoundHeight;
    if (type == "radio")
        return radioRowHeight();
    if (type == "video")
        return videoRowHeight();
    return std::nullopt;
}

std::shared_ptr<kit::TableViewCell> SearchViewController::cellForRow(kit::TableView& table, kit::IndexPath path)
{
    const auto type = segmentType();
    // A negative row becomes row 0 instead of wrapping to a huge size_t. The size checks below
    // guard the upper end, so a row past its list gets a cell that is not configured rather than
    // an out-of-range read.
    const auto row = static_cast<size_t>(std::max(0, path.row));
    std::shared_ptr<kit::TableViewCell> cell;
    if (type == "sound") {
        cell = table.dequeueReusableCell(cellSoundID, path);
        if (auto sound = std::dynamic_pointer_cast<SoundViewCell>(cell); sound && row < soundItems.size())
            configureSearchSoundRow(*sound, soundItems[row]);
    } else if (type == "radio") {
        cell = table.dequeueReusableCell(cellID, path);
        if (auto radio = std::dynamic_pointer_cast<RadioTableViewCell>(cell); radio && row < radioItems.size()) {
            radio->selectionStyle = kit::TableViewCell::SelectionStyle::None;
            radio->configure(radioItems[row]);
        }
    } else if (type == "video") {
        cell = table.dequeueReusableCell(videoCellID, path);
        if (auto video = std::dynamic_pointer_cast<VideoViewCell>(cell); video && row < videosArray.size()) {
            video->selectionStyle = kit::TableViewCell::SelectionStyle::None;
            video->configure(videosArray[row]);
        }
    }
    // The table gets a cell even when the type is unknown or the dequeue gave none: a blank one
    // stands in.
    return cell ? cell : std::make_shared<kit::TableViewCell>();
}

void SearchViewController::didSelectRow(kit::TableView&, kit::IndexPath path)
{
    const auto type = segmentType();
    // This comes before the cast, where -1 would turn into a very large index.
    if (path.row < 0)
        return;
    const auto row = static_cast<size_t>(path.row);
    if (type == "sound" && row < soundItems.size()) {
        // A copy, because a reference into soundItems would dangle if the list were replaced while
        // the sound is being started.
        const RadioItem item = soundItems[row];
        playSound(item, path.row);
        AnaEvent::logEvent("search-open-sound");
    } else if (type == "radio" && row < radioItems.size()) {
        AudioShell::shared().presentRadio(radioItems[row], radioItems, path.row);
        AnaEvent::logEvent("search-open-radio");
    } else if (type == "video" && row < videosArray.size()) {
        ShellOperations::shared().playInSystemPlayer(videosArray[row]);
        AnaEvent::logEvent("search-open-video");
    }
}

void SearchViewController::playSound(const RadioItem& item, int index)
{
    playSearchSound(item, soundItems, index);
    // Reloading after the start draws the sound rows again through configureSearchSoundRow, with
    // the state as it is once playing was asked for.
    reloadTable();
}

void SearchViewController::scrollViewDidScroll(kit::ScrollView& scrollView)
{
    // With content 1000 high in a frame of 600, the keyboard leaves from offset 300 on (1000 - 600
    // - 100). Content shorter than the frame makes the limit negative, so a scroll at offset 0
    // already passes it.
    if (scrollView.contentOffset().y >= scrollView.contentSize().height - scrollView.frame().height() - keyboardDistance)
        txtChannelName->resignFirstResponder();
}

void SearchViewController::remoteControlReceived(const kit::RemoteControlEvent& event)
{
    if (event.type != kit::RemoteControlEvent::RemoteControl)
        return;
    // Asked once per event, so an active video takes the command and the audio player gets play
    // and pause only without one.
    const bool video = ShellOperations::shared().videoPlayerActive();
    switch (event.subtype) {
    case kit::RemoteControlEvent::Play:
        if (video)
            ShellOperations::shared().resumeVideo();
        else
            AudioPlayer::shared().play();
        break;
    case kit::RemoteControlEvent::Pause:
        if (video)
            ShellOperations::shared().pauseVideo();
        else
            AudioPlayer::shared().pause();
        break;
    // Acts on a video only; with audio playing the event is dropped.
    case kit::RemoteControlEvent::NextTrack:
        if (video)
            ShellOperations::shared().playNextVideo();
        break;
    default:
        break;
    }
}
