/*
 * Records sound into a take in the scratch folder and then completes it at the target url.
 * record() opens the take through prepareToRecord() and starts a repeating timer whose ticks call
 * capture(), which reads the frames that are due, meters them and writes them. While recording,
 * pause() and stop() capture once more, so the part since the last tick is kept. An opened take
 * ends in finish(), after a stop, a failure or destruction, and a later record() then opens a new
 * one.
 */
#include "kit/playback/AudioRecorder.h"

#include "kit/base/Clock.h"
#include "kit/base/ScratchFolder.h"
#include "kit/media/MediaAccess.h"
#include "kit/media/RecordingTake.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <string_view>

namespace kit {

namespace {
// Seconds between captures, about 4410 frames each at 44100 Hz.
constexpr double kCaptureInterval = 0.1;
// How much of a take a crash may lose, at most.
constexpr double kTakeFragmentSeconds = 0.5;
constexpr std::string_view kTakePrefix = "take-";
}

std::unique_ptr<AudioRecorder> AudioRecorder::make(std::string url, AudioRecorderSettings settings, MediaError* error,
    std::unique_ptr<AudioCaptureSource> source)
{
    KIT_ASSERT_MAIN_THREAD();
    if (settings.channels < 1 || settings.channels > 2 || settings.sampleRate < 8000 || settings.sampleRate > 192000) {
        if (error)
            *error = {MediaError::Code::InvalidArgument, "Recordings take 1 or 2 channels at 8 to 192 kHz", 0};
        return nullptr;
    }
    // Resolved here to fail early; prepareToRecord() resolves the url again for the path it uses.
    if (!MediaAccess::resolveOutput(url, error))
        return nullptr;
    return std::unique_ptr<AudioRecorder>(new AudioRecorder(std::move(url), settings, std::move(source)));
}

AudioRecorder::AudioRecorder(std::string url, AudioRecorderSettings settings, std::unique_ptr<AudioCaptureSource> source)
    : m_url(std::move(url)), m_settings(settings), m_source(std::move(source))
{
}

AudioRecorder::~AudioRecorder()
{
    // What was recorded stays a complete file, without calling back.
    onFinishRecording = nullptr;
    onEncodeError = nullptr;
    if (m_recording)
        capture();
    // capture() may have failed and finished the file itself, so the file is tested only after it.
    if (m_file)
        finish(true);
}

bool AudioRecorder::prepareToRecord(MediaError* error)
{
    KIT_ASSERT_MAIN_THREAD();
    // An open take is carried on, which is how record() resumes after pause().
    if (m_file)
        return true;
    AudioFileSettings fileSettings;
    fileSettings.codec = m_settings.format == AudioRecorderSettings::Format::ALAC ? AudioFileSettings::Codec::ALAC
                                                                                  : AudioFileSettings::Codec::AAC;
    fileSettings.sampleRate = m_settings.sampleRate;
    fileSettings.channels = m_settings.channels;
    fileSettings.bitRate = m_settings.bitRate;
    auto location = MediaAccess::resolveOutput(m_url, error);
    if (!location)
        return false;
    fileSettings.fragmentSeconds = kTakeFragmentSeconds;
    std::error_code ignored;
    // Clears the target of an earlier recording; a target that does not exist is no error.
    std::filesystem::remove(location->path, ignored);
    static std::atomic<unsigned> takes {0};
    // The counter keeps the names within one run apart, and the prefix is what interruptedTakes()
    // searches for.
    m_take = ScratchFolder::kept() / (std::string(kTakePrefix) + std::to_string(takes++) + ".m4a");
    m_file = AudioFile::openForWriting(m_take.string(), fileSettings, error);
    if (!m_file)
        return false;
    if (!m_source)
        m_source = AudioCaptureSource::makeDefault();
    // The source starts after the take is open, so a failure here has to close the take and then
    // delete it.
    if (!m_source->start(static_cast<int>(m_settings.sampleRate), m_settings.channels, error)) {
        m_file.reset();
        std::filesystem::remove(m_take, ignored);
        return false;
    }
    m_recordedBefore = 0;
    m_framesTaken = 0;
    m_meter.reset();
    m_reading.reset();
    return true;
}

bool AudioRecorder::record(MediaError* error)
{
    KIT_ASSERT_MAIN_THREAD();
    if (m_recording)
        return true;
    if (!prepareToRecord(error))
        return false;
    m_recording = true;
    m_runStart = clock().monotonicNow();
    m_source->setPaused(false);
    m_timer = Timer::scheduled(kCaptureInterval, true, [this](Timer&) { capture(); });
    return true;
}

void AudioRecorder::pause()
{
    KIT_ASSERT_MAIN_THREAD();
    if (!m_recording)
        return;
    // Must run while m_recording is still true, because capture() does nothing otherwise.
    capture();
    if (!m_recording)
        return; // the capture failed and finished the file
    // Adds this run to the earlier ones: 3 seconds before and a run of 2 make 5. record() sets a
    // new m_runStart, so the pause itself is not counted.
    m_recordedBefore += clock().monotonicNow() - m_runStart;
    m_recording = false;
    m_timer.reset();
    // Sound captured from now on belongs to no recording.
    m_source->setPaused(true);
}

bool AudioRecorder::stop(MediaError* error)
{
    KIT_ASSERT_MAIN_THREAD();
    if (!m_file)
        return true;
    if (m_recording)
        capture();
    if (!m_file)
        return true; // the capture failed and finished the file
    return finish(true, error);
}

double AudioRecorder::currentTime() const
{
    if (!m_file)
        return 0;
    return m_recordedBefore + (m_recording ? clock().monotonicNow() - m_runStart : 0);
}

void AudioRecorder::updateMeters()
{
    KIT_ASSERT_MAIN_THREAD();
    // Copies the levels of the last captured block; with metering off an empty meter takes their
    // place and reads as silence.
    m_reading = m_metering ? m_meter : AudioLevelMeter();
}

void AudioRecorder::capture()
{
    if (!m_recording || !m_file)
        return;
    // Derived from the total time, so late ticks and rounding do not add up. At 44100 Hz, 0.25
    // seconds in with 8820 frames taken, 11025 - 8820 = 2205 are due.
    int64_t due = std::llround(currentTime() * m_settings.sampleRate) - m_framesTaken;
    if (due <= 0 && !m_source->isDevice())
        return;
    m_block.clear();
    bool captured = m_source->read(static_cast<int>(std::max<int64_t>(due, 0)), m_block);
    // Counts the frames asked for, not those received, so a short or long read does not change the
    // next request.
    m_framesTaken += std::max<int64_t>(due, 0);
    int channels = m_settings.channels;
    // The division drops an incomplete last frame.
    int frames = static_cast<int>(m_block.size() / channels);
    if (frames > 0) {
        m_meter.measure(m_block.data(), frames, channels);
        AudioBuffer buffer(m_file->processingFormat(), frames);
        std::copy(m_block.begin(), m_block.begin() + static_cast<std::ptrdiff_t>(frames) * channels,
            buffer.samples.begin());
        buffer.frameLength = frames;
        MediaError error;
        if (!m_file->write(buffer, &error)) {
            m_recording = false;
            if (onEncodeError)
                onEncodeError(error);
            finish(false);
            return;
        }
    }
    // Checked after the write, so frames delivered along with a failed read are still kept.
    if (!captured) {
        MediaError error{MediaError::Code::Unknown, "The capture source stopped", 0};
        m_recording = false;
        if (onEncodeError)
            onEncodeError(error);
        finish(false);
    }
}

bool AudioRecorder::finish(bool successfully, MediaError* error)
{
    m_timer.reset();
    m_recording = false;
    if (m_source)
        m_source->stop();
    MediaError failure;
    bool closed = m_file ? m_file->close(&failure) : false;
    bool complete = false;
    if (m_file) {
        // Even after a failed write the take's whole fragments make a file; the
        // take stays only when that fails too, for a later recovery.
        MediaError completion;
        // The take is closed by now, but m_file has to live until its length has been read.
        complete = completeTake(m_take, m_url, m_file->length(), &completion);
        if (!complete)
            failure = completion;
    }
    m_file.reset();
    m_recordedBefore = 0;
    m_framesTaken = 0;
    if (!complete && error)
        *error = failure;
    // Called after the state is reset. It reports true only if the run, the close and the
    // completion all succeeded, while the return value tells only whether the file was completed.
    if (onFinishRecording)
        onFinishRecording(successfully && closed && complete);
    return complete;
}

std::vector<std::filesystem::path> AudioRecorder::interruptedTakes()
{
    std::vector<std::filesystem::path> takes;
    // Other kinds of kept files are passed over by their name.
    for (auto& file : ScratchFolder::abandonedKeptFiles())
        if (file.filename().string().starts_with(kTakePrefix))
            takes.push_back(std::move(file));
    return takes;
}

std::optional<std::filesystem::path> AudioRecorder::recoverTake(const std::filesystem::path& take,
    const std::string& url, MediaError* error)
{
    // Claiming comes first, so two runs do not work on the same take; from here on the claimed
    // path is used.
    auto claimed = ScratchFolder::claim(take);
    if (!claimed) {
        if (error)
            *error = {MediaError::Code::NotAllowed, "the take " + take.string() + " was recovered by another run", 0};
        return std::nullopt;
    }
    MediaError failure;
    // The writer's frame count is not available here, so -1 stands where completeTake() passes a
    // real length. The claimed file is left in place and its path returned, whereas completeTake()
    // deletes the take.
    if (completeRecording(claimed->string(), url, -1, &failure))
        return claimed;
    // After other failures the claimed file stays on disk.
    if (failure.code == MediaError::Code::CannotOpen) {
        std::error_code ignored;
        std::filesystem::remove(*claimed, ignored); // nothing in it could be read
    }
    if (error)
        *error = failure;
    return std::nullopt;
}

bool AudioRecorder::completeTake(const std::filesystem::path& take, const std::string& url, int64_t frames,
    MediaError* error)
{
    // The take is deleted only once the recording is complete, so a failure leaves the sound where
    // it was.
    if (!completeRecording(take.string(), url, frames, error))
        return false;
    std::error_code ignored;
    std::filesystem::remove(take, ignored);
    return true;
}

} // namespace kit
