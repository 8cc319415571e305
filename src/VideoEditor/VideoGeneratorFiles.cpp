/*
 * Prepares the places a run writes to. The output path is built only once the Documents folder is
 * known to exist, and problems come back as an empty optional or false instead of an exception.
 */
#include "VideoEditor/VideoGeneratorFiles.h"

#include "kit/base/AppPaths.h"
#include "kit/base/Log.h"
#include "kit/media/ExportSession.h"


namespace video_generator_detail {

std::optional<std::filesystem::path> documentsFolder()
{
    std::filesystem::path folder = kit::AppPaths::documents();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // The answer rests on this test, not on the creation result, so a folder that already exists
    // counts as success.
    if (!std::filesystem::is_directory(folder, error))
        return std::nullopt;
    return folder;
}

std::optional<std::filesystem::path> outputFile(const std::string& outputFileName)
{
    if (!documentsFolder())
        return std::nullopt;
    // The extension is appended, not replaced: "a.b" becomes "a.b.m4v".
    return kit::AppPaths::documentPath(outputFileName + ".m4v");
}

bool removeIfPresent(const std::filesystem::path& path)
{
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return true;
    if (std::filesystem::remove(path, error))
        return true;
    KIT_LOG_ERROR() << error.message();
    return false;
}

std::string presetFor(const VideoGeneratorSettings& settings)
{
    return settings.exportPreset.value_or(kit::ExportSession::presetHighestQuality);
}

} // namespace video_generator_detail
