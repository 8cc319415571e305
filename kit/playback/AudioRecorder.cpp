#include "kit/playback/AudioRecorder.h"

#include "kit/base/Clock.h"
#include "kit/base/TemporaryFiles.h"
#include "kit/media/MediaAccess.h"
#include "kit/media/RecordingTake.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include <unistd.h>
#include <filesystem>

namespace kit {

namespace {
constexpr double kCaptureInterval = 0.1;
// How much of a take a crash may lose, at most.
constexpr double kTakeFragmentSeconds = 0.5;
constexpr std::string_view kTakeMark = ".take-";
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
    if (m_file)
        finish(true);
}

bool AudioRecorder::prepareToRecord(MediaError* error)
{
    KIT_ASSERT_MAIN_THREAD();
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
    std::filesystem::remove(location->path, ignored);
    m_take = location->path;
    m_take += std::string(kTakeMark) + std::to_string(::getpid());
    m_file = AudioFile::openForWriting(m_take.string(), fileSettings, error);
    if (!m_file)
        return false;
    if (!m_source)
        m_source = AudioCaptureSource::makeDefault();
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
    capture();
    if (!m_recording)
        return; // the capture failed and finished the file
    m_recordedBefore += clock().monotonicNow() - m_runStart;
    m_recording = false;
    m_timer.reset();
    // Sound captured from now on belongs to no recording.
    m_source->setPaused(true);
}

void AudioRecorder::stop()
{
    KIT_ASSERT_MAIN_THREAD();
    if (!m_file)
        return;
    if (m_recording)
        capture();
    finish(true);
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
    m_reading = m_metering ? m_meter : AudioLevelMeter();
}

void AudioRecorder::capture()
{
    if (!m_recording || !m_file)
        return;
    int64_t due = std::llround(currentTime() * m_settings.sampleRate) - m_framesTaken;
    if (due <= 0 && !m_source->isDevice())
        return;
    m_block.clear();
    bool captured = m_source->read(static_cast<int>(std::max<int64_t>(due, 0)), m_block);
    m_framesTaken += std::max<int64_t>(due, 0);
    int channels = m_settings.channels;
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
    if (!captured) {
        MediaError error{MediaError::Code::Unknown, "The capture source stopped", 0};
        m_recording = false;
        if (onEncodeError)
            onEncodeError(error);
        finish(false);
    }
}

void AudioRecorder::finish(bool successfully)
{
    m_timer.reset();
    m_recording = false;
    if (m_source)
        m_source->stop();
    bool closed = m_file ? m_file->close() : false;
    if (m_file) {
        // Even after a failed write the take's whole fragments make a file; the
        // take stays only when that fails too, for a later recovery.
        MediaError ignored;
        closed = completeTake(m_take, m_url, m_file->length(), &ignored) && closed;
    }
    m_file.reset();
    m_recordedBefore = 0;
    m_framesTaken = 0;
    if (onFinishRecording)
        onFinishRecording(successfully && closed);
}

std::vector<std::filesystem::path> AudioRecorder::interruptedTakes(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> takes;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        const auto mark = name.rfind(kTakeMark);
        if (mark == std::string::npos || mark == 0 || !it->is_regular_file(error))
            continue;
        // Any name may come this way: a number too large for a process id is
        // no take's, and never an exception.
        const std::string_view pidText = std::string_view(name).substr(mark + kTakeMark.size());
        long pid = 0;
        const auto [last, failure] = std::from_chars(pidText.data(), pidText.data() + pidText.size(), pid);
        if (failure == std::errc() && last == pidText.data() + pidText.size() && pid > 0 && processIsGone(pid))
            takes.push_back(it->path());
    }
    std::sort(takes.begin(), takes.end());
    return takes;
}

std::filesystem::path AudioRecorder::takeTarget(const std::filesystem::path& take)
{
    const std::string path = take.string();
    const auto mark = path.rfind(kTakeMark);
    return mark == std::string::npos ? take : std::filesystem::path(path.substr(0, mark));
}

bool AudioRecorder::completeTake(const std::filesystem::path& take, const std::string& url, int64_t frames,
    MediaError* error)
{
    if (!completeRecording(take.string(), url, frames, error))
        return false;
    std::error_code ignored;
    std::filesystem::remove(take, ignored);
    return true;
}

} // namespace kit
