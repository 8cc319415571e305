// VideoGeneratorSound: a generator video's sound made on its own, as an
// M4A beside the picture, for the runs whose final export would only copy
// the picture (the sound made alone is then exactly what that export would
// make). A run makes one as its frames are encoded; a screen that knows its
// music before its slides are drawn has one made ahead
// (VideoGenerator::makeSoundAhead), which a run over the same music takes.
//
// The composition is made and exported on workers; whenDone's callback runs
// once, on a worker, when the export has ended whichever way (at once when
// it has already). cancel() stops an unfinished export, which then leaves
// no file, and removes a finished one's. Any thread.
#pragma once

#include "kit/base/OnceCallback.h"
#include "kit/media/Composition.h"
#include "kit/media/ExportSession.h"
#include "kit/media/MediaError.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace video_generator_detail {

// Each audio file's seconds, rounded to whole seconds, and with a length
// limit capped so they add up to it at most (0 for the files past it);
// `unreadable` says why a file that counts 0 cannot be read. `total` is
// their sum (the limit itself once it is reached).
std::vector<double> cappedAudioDurations(const std::vector<std::filesystem::path>& urls,
    std::optional<double> lengthLimit, std::optional<kit::MediaError>& unreadable, double* total = nullptr);

// The audio files one after the other, each for its measured length (all of
// it without a length limit). A track with nothing in it would only make the
// export fail, so it is left out.
bool addGeneratorAudioTrack(kit::Composition&, const std::vector<std::filesystem::path>& urls,
    const std::vector<double>& durations, bool limited, kit::MediaError& error);

} // namespace video_generator_detail

class VideoGeneratorSound : public std::enable_shared_from_this<VideoGeneratorSound> {
public:
    // Made on a worker; nullptr there gives a sound that ends without a file.
    using MakeComposition = std::function<std::shared_ptr<kit::Composition>()>;

    // A sound to be exported with `preset` into `url`; one of the two below
    // starts it. One made ahead is encoded in one pass on one core (the
    // least work, while the screen has the others) until a run waits for it.
    static std::shared_ptr<VideoGeneratorSound> make(std::string preset, std::filesystem::path url, bool ahead = false);
    void start(std::shared_ptr<kit::Composition> composition);
    // Makes the composition on a worker, then exports it.
    void startMaking(MakeComposition make);

    void whenDone(kit::OnceCallback<void()> done);
    // The export finished and its file is whole.
    bool completed() const;
    void cancel();
    // A run waits for this sound: what is left of it is split over the cores.
    void hurry();
    const std::filesystem::path& url() const { return m_url; }

private:
    VideoGeneratorSound(std::string preset, std::filesystem::path url, bool ahead);
    void ended();

    const std::string m_preset;
    const std::filesystem::path m_url;
    const bool m_ahead;
    mutable std::mutex m_mutex;
    std::shared_ptr<kit::ExportSession> m_session;
    bool m_ended = false;
    bool m_cancelled = false;
    bool m_hurried = false;
    kit::OnceCallback<void()> m_done;
};
