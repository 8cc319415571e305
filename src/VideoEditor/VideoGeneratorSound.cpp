/*
 * Measures the music files, lays them one after another in an audio track, and drives the export
 * that turns a composition into a sound file. The two free functions split the length limit among
 * the files and fill the track. The class then takes one composition from start() through its
 * export session to ended(), which releases the waiting callback. Calls to hurry(), cancel() and
 * whenDone() can arrive before, during or after the export, so the session and the flags they
 * share are guarded by m_mutex.
 */
#include "VideoEditor/VideoGeneratorSound.h"

#include "VideoEditor/VideoGeneratorFiles.h"

#include "kit/base/Queue.h"
#include "kit/media/Asset.h"
#include "kit/media/MediaTime.h"

#include <cmath>

namespace video_generator_detail {

namespace {

// Keeps a duration that is not a number out of the insert length and the cursor in
// addGeneratorAudioTrack.
kit::MediaTime numericOrZero(const kit::MediaTime& time) { return time.isNumeric() ? time : kit::MediaTime::zero(); }

// Seconds of an audio file, rounded to whole seconds; a file that cannot be
// read, or holds no sound, counts 0 and says why.
double roundedAudioSeconds(const std::filesystem::path& url, std::optional<kit::MediaError>& unreadable)
{
    auto asset = kit::Asset::make(url.string());
    double seconds = asset->duration().seconds();
    if (auto error = asset->loadError()) {
        // Each failure overwrites the one before, so after several bad files the caller sees the
        // reason of the last.
        unreadable = *error;
        return 0;
    }
    if (asset->tracks(kit::MediaType::Audio).empty()) {
        unreadable = kit::MediaError {kit::MediaError::Code::CannotOpen, "The music has no sound: " + url.string(), 0};
        return 0;
    }
    // A NaN or infinite length would otherwise spread through the running sum to every later file.
    if (!std::isfinite(seconds) || seconds < 0)
        return 0;
    return std::round(seconds);
}

} // namespace

std::vector<double> cappedAudioDurations(const std::vector<std::filesystem::path>& urls,
    std::optional<double> lengthLimit, std::optional<kit::MediaError>& unreadable, double* total)
{
    // Every file gets an entry; the limit caps the running total and leaves
    // 0 for the files after it.
    std::vector<double> durations;
    double sum = 0;
    for (const auto& url : urls) {
        const double seconds = roundedAudioSeconds(url, unreadable);
        // With a limit of 10 and files of 4, 8 and 5 seconds: 4 fits whole, 4 + 8 passes 10 so the
        // second gets 6, and the third gets 10 - 10 = 0.
        if (!lengthLimit || sum + seconds < *lengthLimit) {
            durations.push_back(seconds);
            sum += seconds;
        } else {
            durations.push_back(*lengthLimit - sum);
            sum = *lengthLimit;
        }
    }
    if (total)
        *total = sum;
    return durations;
}

bool addGeneratorAudioTrack(kit::Composition& composition, const std::vector<std::filesystem::path>& urls,
    const std::vector<double>& durations, bool limited, kit::MediaError& error)
{
    kit::MediaTime cursor = kit::MediaTime::zero();
    auto& audioTrack = composition.addMutableTrack(kit::MediaType::Audio);
    for (size_t i = 0; i < urls.size(); ++i) {
        // A file without an entry in the durations counts 0, so under a limit it is skipped.
        kit::MediaTime capped = kit::MediaTime::fromSeconds(i < durations.size() ? durations[i] : 0, 1);
        auto audio = kit::Asset::make(urls[i].string());
        kit::MediaTime own = numericOrZero(audio->duration());
        if (limited && capped <= kit::MediaTime::zero())
            continue;
        kit::MediaTime length = limited ? capped : own;
        auto sources = audio->tracks(kit::MediaType::Audio);
        if (!sources.empty() && length > kit::MediaTime::zero()
            && !audioTrack.insertTimeRange(kit::TimeRange(kit::MediaTime::zero(), length), sources.front(), cursor, &error))
            return false;
        // The cursor moves on even when the file had no audio track to insert, so the files after
        // it keep their place in time.
        cursor += limited ? capped : own;
    }
    if (audioTrack.track().segments.empty())
        composition.removeTrack(audioTrack.trackID());
    return true;
}

} // namespace video_generator_detail

VideoGeneratorSound::VideoGeneratorSound(std::string preset, std::filesystem::path url, bool ahead)
    : m_preset(std::move(preset))
    , m_url(std::move(url))
    , m_ahead(ahead)
{
}

std::shared_ptr<VideoGeneratorSound> VideoGeneratorSound::make(std::string preset, std::filesystem::path url, bool ahead)
{
    // The constructor is private, which std::make_shared cannot reach; every sound must be owned
    // by a shared_ptr because the workers call shared_from_this().
    return std::shared_ptr<VideoGeneratorSound>(new VideoGeneratorSound(std::move(preset), std::move(url), ahead));
}

void VideoGeneratorSound::startMaking(MakeComposition make)
{
    // Measuring the music opens FFmpeg, which may still be loading: never on the caller's thread.
    kit::globalQueue().async([self = shared_from_this(), make = std::move(make)] { self->start(make()); });
}

void VideoGeneratorSound::start(std::shared_ptr<kit::Composition> composition)
{
    std::shared_ptr<kit::ExportSession> session;
    {
        // Creating the session and publishing it under one lock leaves no gap: an earlier cancel()
        // is seen here as m_cancelled, and a later one finds m_session.
        std::lock_guard lock(m_mutex);
        if (!m_cancelled && composition && !composition->tracks().empty()
            && video_generator_detail::removeIfPresent(m_url))
            session = kit::ExportSession::make(std::move(composition), m_preset);
        if (session) {
            session->setUnhurried(m_ahead);
            // A hurry() that came before there was a session left only this flag, which is applied
            // now.
            if (m_hurried)
                session->hurry();
        }
        m_session = session;
    }
    // No session was made because of a cancel, a missing or empty composition, or an old file that
    // could not be removed; the sound still ends, so a waiting run is not left hanging. The lock
    // is already released, as ended() takes it again.
    if (!session)
        return ended();
    session->setOutputURL(m_url.string());
    session->setOutputFileType(kit::FileType::AppleM4A);
    // The session holds its completion until it runs, and with it this sound.
    session->exportAsynchronously([self = shared_from_this()] { self->ended(); });
}

void VideoGeneratorSound::ended()
{
    kit::OnceCallback<void()> done;
    {
        std::lock_guard lock(m_mutex);
        m_ended = true;
        done = std::move(m_done);
    }
    // Called without the lock, since the callback may well ask completed(), which locks the same
    // mutex and would deadlock.
    if (done)
        done();
}

void VideoGeneratorSound::whenDone(kit::OnceCallback<void()> done)
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_ended) {
            // One callback is kept: a second call before the end replaces the first.
            m_done = std::move(done);
            return;
        }
    }
    done();
}

bool VideoGeneratorSound::completed() const
{
    std::lock_guard lock(m_mutex);
    // Being ended is not enough: a failed or cancelled export ends too, and a sound that never got
    // a session has none to ask.
    return m_ended && m_session && m_session->status() == kit::ExportSession::Status::Completed;
}

void VideoGeneratorSound::hurry()
{
    std::shared_ptr<kit::ExportSession> session;
    {
        std::lock_guard lock(m_mutex);
        m_hurried = true;
        session = m_session;
    }
    if (session)
        session->hurry();
}

void VideoGeneratorSound::cancel()
{
    std::shared_ptr<kit::ExportSession> session;
    {
        std::lock_guard lock(m_mutex);
        // Set even when there is no session yet, so that a start() still to come makes none.
        m_cancelled = true;
        session = m_session;
    }
    if (!session)
        return;
    // An unfinished export removes its own file; a finished one's is scratch.
    session->cancelExport();
    if (session->status() == kit::ExportSession::Status::Completed)
        video_generator_detail::removeIfPresent(m_url);
}

