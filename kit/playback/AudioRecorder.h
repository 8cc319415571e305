// AudioRecorder: records sound from a capture source into an M4A file
// (ALAC or AAC, mono at 44.1 kHz by default).
//
// prepareToRecord() creates the file (overwriting one that is there) and
// opens the source; record() starts or resumes, pause() holds, stop()
// finishes the file and says whether the take is in it. Recording time is
// run-loop clock time, so a recording of a file or tone source made over
// ten ManualClock seconds is ten seconds long; captured sound is written every tenth of a second. A recording cut
// short — by stop(), by the recorder going away, or by a write failure such
// as a full disk — is closed as a valid file holding what was written; a
// write failure also calls onEncodeError and then onFinishRecording(false).
// Metering (when enabled) measures the latest captured block; updateMeters()
// takes a reading. Main-thread type.
//
// While it records, the take is written into the run's scratch folder (its
// kept part, ScratchFolder.h), in fragments of half a second that are each
// on disk once complete; the file is made from it when the recording ends,
// however long it is. Each take has a name of its own, so a take that
// cannot be made into the file (a full disk) stays there beside later
// ones, as does one whose run was killed: interruptedTakes() finds those at
// the next launch and recoverTake() makes a complete file of all its whole
// fragments hold.
#pragma once

#include "kit/playback/AudioCaptureSource.h"
#include "kit/media/AudioFile.h"
#include "kit/playback/AudioLevelMeter.h"

#include "kit/base/RunLoop.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {

struct AudioRecorderSettings {
    enum class Format { ALAC, AAC };
    Format format = Format::AAC;
    double sampleRate = 44100;
    int channels = 1;
    int64_t bitRate = 192000;
    // Encoder quality, 0 (min) to 127 (max); the encoders here take it as advice only.
    int quality = 127;
};

class AudioRecorder {
public:
    // The file must be in a folder media may write (MediaAccess); source
    // null: AudioCaptureSource::makeDefault() at prepare time.
    static std::unique_ptr<AudioRecorder> make(std::string url, AudioRecorderSettings settings,
        MediaError* error = nullptr, std::unique_ptr<AudioCaptureSource> source = nullptr);
    ~AudioRecorder();
    AudioRecorder(const AudioRecorder&) = delete;
    AudioRecorder& operator=(const AudioRecorder&) = delete;

    const std::string& url() const { return m_url; }
    const AudioRecorderSettings& settings() const { return m_settings; }

    bool prepareToRecord(MediaError* error = nullptr);
    bool record(MediaError* error = nullptr);
    void pause();
    // False (with the error) when the take could not be made into the file;
    // the take then stays for recovery.
    bool stop(MediaError* error = nullptr);
    bool isRecording() const { return m_recording; }
    // Seconds recorded so far (0 once stopped).
    double currentTime() const;

    bool isMeteringEnabled() const { return m_metering; }
    void setMeteringEnabled(bool enabled) { m_metering = enabled; }
    void updateMeters();
    float averagePower(int channel) const { return m_reading.averagePower(channel); }
    float peakPower(int channel) const { return m_reading.peakPower(channel); }

    // The takes of runs that are gone.
    static std::vector<std::filesystem::path> interruptedTakes();
    // Claims a take interruptedTakes() gave for this run and makes `url` a
    // complete file of it; the take's path now, which the caller removes
    // once the file is safely its own (a take left there is found again at
    // a later launch). A take that holds nothing readable is removed and
    // fails with CannotOpen; one another run claimed first fails with
    // NotAllowed; one that cannot be completed now (a full disk) stays.
    static std::optional<std::filesystem::path> recoverTake(const std::filesystem::path& take, const std::string& url,
        MediaError* error = nullptr);

    std::function<void(bool successfully)> onFinishRecording;
    std::function<void(const MediaError&)> onEncodeError;

private:
    AudioRecorder(std::string url, AudioRecorderSettings settings, std::unique_ptr<AudioCaptureSource> source);
    // Writes what the clock says has been captured since the last call.
    void capture();
    bool finish(bool successfully, MediaError* error = nullptr);
    // `frames`: the take's length when known (-1: up to its last whole fragment).
    static bool completeTake(const std::filesystem::path& take, const std::string& url, int64_t frames, MediaError* error);

    std::string m_url;
    AudioRecorderSettings m_settings;
    std::unique_ptr<AudioCaptureSource> m_source;
    std::unique_ptr<AudioFile> m_file;
    std::filesystem::path m_take;
    std::unique_ptr<Timer> m_timer;
    bool m_recording = false;
    bool m_metering = false;
    double m_recordedBefore = 0; // seconds recorded before the current run
    double m_runStart = 0;       // clock time the current run started
    int64_t m_framesTaken = 0;
    std::vector<float> m_block;
    AudioLevelMeter m_meter;
    AudioLevelMeter m_reading;
};

} // namespace kit
