// Hostile file names: the input, as one file name of any bytes, through the
// places a user's name reaches. An audio file picked under that name is
// imported into Documents; a launch then recovers the takes of a run that is
// gone and sweeps its scratch, with files of that name in the gone run's
// folders; the name goes into the settings store as a key and a value, is
// saved and read back. Nothing may crash, and the imported file must survive
// the launch: only scratch files are ever recovered or swept.
#include "FuzzMediaFile.h"

#include "VorOrovur/MediaHelper/MediaHelper.h"
#include "kit/base/AppPaths.h"
#include "kit/base/Json.h"
#include "kit/base/RunLoop.h"
#include "kit/base/ScratchFolder.h"
#include "kit/base/UserDefaults.h"
#include "kit/media/AudioFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace fs = std::filesystem;

namespace {

// A short sound to import under each name (made once).
const fs::path& toneFile()
{
    static const fs::path path = [] {
        const fs::path file = fuzz::mediaFolder() / "tone.wav";
        kit::AudioFileSettings settings;
        settings.codec = kit::AudioFileSettings::Codec::PCM16;
        settings.channels = 1;
        auto writer = kit::AudioFile::openForWriting(file.string(), settings);
        kit::AudioBuffer buffer(writer->processingFormat(), 4410);
        buffer.frameLength = buffer.frameCapacity;
        for (size_t i = 0; i < buffer.samples.size(); ++i)
            buffer.samples[i] = static_cast<float>(i % 100) / 200.0f;
        writer->write(buffer);
        writer->close();
        kit::mainRunLoop().adoptCurrentThread();
        return file;
    }();
    return path;
}

// One file name: the bytes as they are, but for the two a name cannot hold.
std::string nameOf(const uint8_t* data, size_t size)
{
    std::string name(reinterpret_cast<const char*>(data), std::min<size_t>(size, 255));
    for (char& c : name)
        if (c == '/' || c == '\0')
            c = '_';
    return name;
}

void put(const fs::path& file, const fs::path& from)
{
    std::error_code ignored;
    fs::create_directories(file.parent_path(), ignored);
    fs::copy_file(from, file, fs::copy_options::overwrite_existing, ignored);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fs::path& tone = toneFile();
    const std::string name = nameOf(data, size);
    if (name.empty() || name == "." || name == "..")
        return 0;

    // Import: picked under the name, copied into Documents.
    const fs::path picked = fuzz::mediaFolder() / "picked" / name;
    put(picked, tone);
    std::optional<fs::path> imported;
    sharedMediaHelper().saveAudioFile(picked, name, "fuzz",
        [&imported](bool success, std::optional<fs::path> url) {
            if (success)
                imported = url;
        });

    // A launch after a run that is gone and left files of that name.
    const fs::path gone = kit::AppPaths::home() / "tmp" / "run-fuzzgone";
    put(gone / name, tone);
    put(gone / "kept" / name, tone);
    for (const auto& abandoned : kit::ScratchFolder::abandonedKeptFiles()) {
        if (auto claimed = kit::ScratchFolder::claim(abandoned)) {
            std::error_code ignored;
            fs::remove(*claimed, ignored);
        }
    }
    kit::ScratchFolder::sweepAbandoned();
    std::error_code error;
    if (imported && !fs::exists(*imported, error))
        std::abort(); // a user's file taken for scratch

    // The settings store: the name as a key and as a value, saved and read back.
    auto& defaults = kit::UserDefaults::standard();
    defaults.setString(name, name);
    defaults.setObject("names", kit::Json::array({ name }));
    defaults.synchronize();
    kit::UserDefaults::resetStandard();
    (void)kit::UserDefaults::standard().stringForKey(name);
    (void)kit::UserDefaults::standard().object("names");
    kit::UserDefaults::standard().removeObject(name);
    kit::UserDefaults::standard().synchronize();

    if (imported)
        fs::remove(*imported, error);
    fs::remove(picked, error);
    return 0;
}
