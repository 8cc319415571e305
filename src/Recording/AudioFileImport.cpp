/*
 * Takes one picked audio file through copying, storing and announcing. importFile makes the id and
 * starts the copy, whose answer moves to the main queue; there storeImportedFile reads the copy's
 * length, fills a MediaItem, saves it with its waveform and tells the shell, all before the
 * caller's callback runs. A failed copy skips the storing and goes straight to the callback. The
 * id made at the start ties the copy, the stored item and the waveform together.
 */
#include "Recording/AudioFileImport.h"

#include "Core/MediaPlaylistKey.h"
#include "Core/PlaylistItem.h"
#include "Core/QelCoreDataModel.h"
#include "Core/ShellOperations.h"
#include "Core/Utils.h"
#include "VorOrovur/MediaHelper/MediaHelper.h"
#include "VorOrovur/MediaHelper/WaveformPicture.h"
#include "kit/base/Checks.h"
#include "kit/base/Log.h"
#include "kit/base/Queue.h"
#include "kit/media/Asset.h"

#include <cmath>
#include <filesystem>

namespace AudioFileImport {

namespace {

// The stored item of a copy that worked.
MediaItem storeImportedFile(const std::filesystem::path& url, const std::string& mediaId, const std::string& name,
    const std::filesystem::path& picked)
{
    const double seconds = kit::Asset::make(url.string())->duration().seconds();
    PlaylistItem playlist;
    playlist.title = "Imported Audio";
    playlist.type = "imported";
    MediaItem item;
    item.mediaId = mediaId;
    item.fileName = url.filename().string();
    item.title = name;
    item.type = "imported";
    item.playlistId = mediaPlaylistKey(importedDefaultsKey, playlist);
    // An unknown length can come back as NaN or infinity, and converting that to an integer is
    // undefined, so it is stored as 0; 61.9 seconds is stored as 61.
    item.duration = std::isfinite(seconds) ? static_cast<long long>(seconds) : 0;
    // The size is read from the picked file, the length from the copy, so the picked file must
    // still be there when the copy answers.
    const auto bytes = sharedMediaHelper().fileSize(picked);
    item.fileSize = bytes;
    item.fileSizeText = MediaHelper::fileSizeText(bytes);
    QelCoreDataModel::shared().addMediaItem(item);
    saveWaveformPicture(url, mediaId);
    ShellOperations::shared().importDone();
    Utils::showToast("Import audio file successful!");
    return item;
}

} // namespace

const std::vector<std::string>& documentTypes()
{
    // Built once and returned by reference, so the list stays valid as long as the program runs.
    static const std::vector<std::string> types = { "public.audio", "public.mp3", "public.mpeg-4-audio",
        "com.apple.protected-mpeg-4-audio", "public.aifc-audio", "com.apple.coreaudio-format", "public.aiff-audio" };
    return types;
}

std::shared_ptr<kit::DocumentPickerViewController> makePicker(std::weak_ptr<kit::DocumentPickerDelegate> delegate)
{
    auto picker = std::make_shared<kit::DocumentPickerViewController>(documentTypes(),
        kit::DocumentPickerViewController::Mode::Import);
    picker->setDelegate(std::move(delegate));
    picker->modalPresentationStyle = kit::ModalPresentationStyle::FormSheet;
    return picker;
}

void importFile(const std::vector<std::string>& paths, kit::OnceCallback<void(bool, std::optional<MediaItem>)> done)
{
    KIT_ASSERT_MAIN_THREAD();
    if (paths.empty())
        return;
    const std::filesystem::path picked = paths.front();
    KIT_LOG_INFO() << "import result : " << picked.string();
    const std::string mediaId = Utils::randomString(5);
    const std::string name = picked.filename().string();
    // The copy may answer on another queue: storing and telling happen on the main queue.
    auto shared = std::make_shared<kit::OnceCallback<void(bool, std::optional<MediaItem>)>>(std::move(done));
    sharedMediaHelper().saveAudioFile(picked, name, mediaId,
        [shared, mediaId, name, picked](bool success, std::optional<std::filesystem::path> url) {
            // The shared holder lets both nested lambdas be copied, while the one callback inside
            // is called once, on one of the two paths below.
            kit::mainQueue().async([shared, success, url, mediaId, name, picked] {
                if (!success || !url) {
                    (*shared)(success, std::nullopt);
                    return;
                }
                (*shared)(true, storeImportedFile(*url, mediaId, name, picked));
            });
        });
}

} // namespace AudioFileImport
