/*
 * Copies a file into Documents under a given name and reports the outcome through a completion
 * called on each path.
 */
#include "VorOrovur/MediaHelper/AudioManager.h"

#include "Core/QelUtils.h"
#include "kit/base/AppPaths.h"
#include "kit/base/Log.h"
#include "kit/base/TemporaryFiles.h"

namespace fs = std::filesystem;

void AudioManager::saveAudio(const fs::path& source, const std::string& fileName,
    kit::OnceCallback<void(bool, std::optional<fs::path>)> completion)
{
    std::error_code ec;
    if (!QelUtils::documentDirectoryURL() || !fs::exists(source, ec)) {
        completion(false, std::nullopt);
        return;
    }
    auto target = kit::AppPaths::documentPath(fileName);
    if (!target || !kit::copyFileWhole(source, *target, ec)) {
        // An empty error code here means the name was refused before a copy was tried, so the log
        // names it instead.
        KIT_LOG_INFO() << "saveAudio error = " << (ec ? ec.message() : std::string("not a file name: " + fileName));
        completion(false, std::nullopt);
        return;
    }
    completion(true, *target);
}
