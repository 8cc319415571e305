/*
 * Turns each interrupted take into a stored media item, one by one, so that a failure leaves the
 * others unaffected. The take is written to a new file in Documents, measured and stored, and its
 * scratch data is deleted after that, because until then it is the copy a later launch can recover
 * from.
 */
#include "Recording/TakeRecovery.h"

#include "Core/QelUtils.h"
#include "Core/StoreContainer.h"
#include "Core/Utils.h"
#include "Recording/RecordViewController.h"
#include "VorOrovur/MediaHelper/WaveformPicture.h"
#include "kit/base/AppPaths.h"
#include "kit/base/Checks.h"
#include "kit/base/Log.h"
#include "kit/media/Asset.h"
#include "kit/playback/AudioRecorder.h"

#include <cmath>

namespace TakeRecovery {

std::vector<std::shared_ptr<MediaItem>> recoverInterruptedTakes()
{
    KIT_ASSERT_MAIN_THREAD();
    std::vector<std::shared_ptr<MediaItem>> recovered;
    for (const auto& take : kit::AudioRecorder::interruptedTakes()) {
        const std::string name = QelUtils::currentDateString();
        const std::string mediaId = Utils::randomString(5);
        // The random id keeps two file names apart even when two takes get the same date string.
        const std::string fileName = Utils::sanitizeFileName(name) + "-" + mediaId + ".m4a";
        const auto target = kit::AppPaths::documentPath(fileName);
        kit::MediaError error;
        const auto claimed = target ? kit::AudioRecorder::recoverTake(take, target->string(), &error) : std::nullopt;
        if (!claimed) {
            KIT_LOG_ERROR() << "An interrupted take could not be recovered: " << error.message;
            continue;
        }
        std::error_code ignored;
        const double seconds = kit::Asset::make(target->string())->duration().seconds();
        // Written as a negation so that a NaN length is dropped too. Both files go, or the short
        // take would come back at the next launch.
        if (!(seconds >= 1)) {
            std::filesystem::remove(*target, ignored);
            std::filesystem::remove(*claimed, ignored);
            continue;
        }
        // No count of the take's seconds survives it: its length is the file's,
        // in whole seconds as every file's length is shown.
        auto item = RecordViewController::storeRecordMediaItem(mediaId, name, fileName,
            static_cast<long long>(std::trunc(seconds)), *target);
        if (!item) {
            // The take stays, to be recovered at a later launch.
            KIT_LOG_ERROR() << "A recovered take could not be stored; it is kept for the next launch";
            // Just the new file goes; the next attempt writes one under a new name.
            std::filesystem::remove(*target, ignored);
            continue;
        }
        std::filesystem::remove(*claimed, ignored);
        saveWaveformPicture(*target, mediaId);
        recovered.push_back(std::move(item));
    }
    if (!recovered.empty())
        ReloadFlags::shared().isShouldReload = true;
    return recovered;
}

} // namespace TakeRecovery
