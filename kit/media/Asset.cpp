/*
 * Opens a piece of media once, keeps the facts from its header and answers later questions from
 * that copy. loadAssetFacts gathers everything into a local AssetFacts without touching the
 * object, and ensureLoaded then publishes it under m_mutex, so the accessors wait for a load and
 * then read a finished set. loadValuesAsynchronously runs the same load on a worker queue, settles
 * the status of each key and reports on the main queue. The atomic m_cancelled links cancelLoading
 * to an open in progress, because the open polls it without taking the lock.
 */
#include "kit/media/Asset.h"

#include "kit/base/Processors.h"
#include "kit/base/Queue.h"
#include "kit/media/detail/FFmpeg.h"

#include <cmath>

namespace kit {

using namespace media_detail;

namespace {

// What opening the media tells; read with no lock held, as the open may
// wait on the network.
struct AssetFacts {
    std::optional<MediaError> error;
    MediaTime duration;
    std::vector<AssetTrack> tracks;
    bool playable = false;
    bool isProtected = false;
    bool legible = false;
};

int interruptAssetLoad(void* opaque)
{
    // FFmpeg calls this during blocking input; a nonzero answer makes it give up the wait.
    return static_cast<const std::atomic<bool>*>(opaque)->load() ? 1 : 0;
}

AssetFacts loadAssetFacts(const std::string& url, std::atomic<bool>& cancelled)
{
    AssetFacts facts;
    MediaError error;
    AVIOInterruptCB interrupt{interruptAssetLoad, &cancelled};
    // The facts are the header's: no picture needs decoding.
    InputFormatPtr format = openInput(url, error, &interrupt, VideoProbe::HeaderOnly);
    if (!format) {
        // An interrupted open also comes back null, so the flag decides whether the error tells of
        // a cancel or of the media itself.
        facts.error = cancelled ? makeError(MediaError::Code::CannotOpen, "loading " + url + " was cancelled") : error;
        return facts;
    }
    AVFormatContext* context = format.get();
    bool live = isOpenEnded(context);
    // The container counts its duration in AV_TIME_BASE units, a million to the second: 2500000 is
    // 2.5 seconds. Without a usable value, open-ended media is indefinite and other media counts
    // as zero.
    if (context->duration != AV_NOPTS_VALUE && context->duration >= 0)
        facts.duration = MediaTime(context->duration, AV_TIME_BASE); // fine enough to count samples by
    else
        facts.duration = live ? MediaTime::indefinite() : MediaTime::zero();
    bool decodable = false;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        AVStream* stream = context->streams[i];
        AVCodecParameters* parameters = stream->codecpar;
        AssetTrack track;
        // The ID follows the stream's index in the file, not its place in the list. With sound,
        // cover art and a picture at indexes 0, 1 and 2, the cover is skipped and the IDs are 1
        // and 3.
        track.trackID = static_cast<int>(i) + 1;
        switch (parameters->codec_type) {
        case AVMEDIA_TYPE_VIDEO:
            if (stream->disposition & AV_DISPOSITION_ATTACHED_PIC)
                continue; // cover art is not a video track
            track.mediaType = MediaType::Video;
            break;
        case AVMEDIA_TYPE_AUDIO:
            track.mediaType = MediaType::Audio;
            break;
        case AVMEDIA_TYPE_SUBTITLE:
            track.mediaType = MediaType::Subtitle;
            facts.legible = true;
            break;
        default:
            track.mediaType = MediaType::Other;
        }
        double start = 0;
        // A stream may begin before zero; its start is then moved up to zero, so that no track
        // range starts at a negative time.
        if (stream->start_time != AV_NOPTS_VALUE)
            start = std::max(0.0, streamSeconds(context, stream, stream->start_time));
        // A stream without its own length is taken to run to the end of the file: in a 10 second
        // file, one that starts at 0.5 gets 9.5 seconds.
        double length = stream->duration != AV_NOPTS_VALUE && stream->duration > 0
            ? stream->duration * av_q2d(stream->time_base)
            : (facts.duration.isNumeric() ? facts.duration.seconds() - start : 0);
        // A sound's length stays in its own ticks (samples, as a rule), so
        // reading or joining it loses no sample to rounding.
        const bool exactLength = track.mediaType == MediaType::Audio && stream->duration != AV_NOPTS_VALUE
            && stream->duration > 0 && stream->time_base.num == 1;
        // Sound of 44101 ticks at 1/44100 keeps all of them, where 600ths of a second would leave
        // exactly one second. The exact form needs a time base with numerator 1, since MediaTime
        // takes just a count and a units-per-second scale.
        if (facts.duration.isIndefinite())
            track.timeRange = TimeRange(MediaTime::zero(), MediaTime::indefinite());
        else
            track.timeRange = TimeRange(MediaTime::fromSeconds(start, 600),
                exactLength ? MediaTime(stream->duration, stream->time_base.den) : MediaTime::fromSeconds(length, 600));
        track.naturalSize = Size{static_cast<double>(parameters->width), static_cast<double>(parameters->height)};
        // The transform is worked out from naturalSize, so the size has to be set first.
        if (track.mediaType == MediaType::Video)
            track.preferredTransform = transformForRotation(streamRotation(stream), track.naturalSize);
        track.estimatedDataRate = static_cast<float>(parameters->bit_rate);
        AVRational rate = stream->avg_frame_rate;
        // An unknown rate may come as 0/0, so both parts are checked before dividing. 30000/1001
        // gives about 29.97.
        track.nominalFrameRate = rate.num > 0 && rate.den > 0 ? static_cast<float>(av_q2d(rate)) : 0;
        track.sampleRate = parameters->sample_rate;
        track.channels = parameters->ch_layout.nb_channels;
        // The two ranges are equal, so the track plays its stream unshifted and at its own speed.
        // AssetReader depends on finding exactly one segment here.
        track.segments.push_back(TrackSegment{url, static_cast<int>(i), track.timeRange, track.timeRange});
        if ((track.mediaType == MediaType::Video || track.mediaType == MediaType::Audio)
            && avcodec_find_decoder(parameters->codec_id))
            decodable = true;
        facts.tracks.push_back(std::move(track));
    }
    // Media with no extent (a duration that rounds to nothing) cannot play.
    facts.playable = decodable;
    // Either sign is enough: an "encryption" entry in the container's metadata, or encryption
    // setup data attached to one of the streams.
    AVDictionaryEntry* encryption = av_dict_get(context->metadata, "encryption", nullptr, 0);
    facts.isProtected = encryption != nullptr;
    for (unsigned i = 0; i < context->nb_streams && !facts.isProtected; ++i)
        if (av_stream_get_side_data(context->streams[i], AV_PKT_DATA_ENCRYPTION_INIT_INFO, nullptr))
            facts.isProtected = true;
    // The tracks stay beside this error: a file with subtitles alone still lists them, and
    // duration() still gives its length.
    if (!decodable && !facts.error)
        facts.error = makeError(MediaError::Code::CannotOpen, "no playable track in " + url);
    return facts;
}

} // namespace

std::shared_ptr<Asset> Asset::make(std::string url)
{
    // The constructor is protected, which rules out make_shared. The asset must be owned by a
    // shared_ptr, since the asynchronous load calls shared_from_this.
    return std::shared_ptr<Asset>(new Asset(std::move(url)));
}

void Asset::ensureLoaded()
{
    {
        std::unique_lock lock(m_mutex);
        // One load at a time; a second caller waits for its outcome (a cancel ends it at once).
        m_loadFinished.wait(lock, [this] { return !m_loading; });
        // A failed load also sets m_loaded, so its error is kept and the file is not opened again.
        // After a cancelled one the flag is still false, and a caller that waited goes on to load
        // by itself.
        if (m_loaded)
            return;
        m_loading = true;
    }
    AssetFacts facts = loadAssetFacts(m_url, m_cancelled);
    {
        std::lock_guard lock(m_mutex);
        // This is cleared after a cancel too, or those waiting above would never wake. The error
        // is replaced on each load, so one left by a cancel goes away when a later load succeeds.
        m_loading = false;
        m_error = std::move(facts.error);
        // A cancelled load leaves the facts unknown; the next one tries again.
        if (!m_cancelled) {
            m_loaded = true;
            m_duration = facts.duration;
            m_tracks = std::move(facts.tracks);
            m_playable = facts.playable;
            m_protected = facts.isProtected;
            m_legible = facts.legible;
        }
    }
    m_loadFinished.notify_all();
}

MediaTime Asset::duration()
{
    ensureLoaded();
    std::lock_guard lock(m_mutex);
    // An error alone does not make the duration invalid; it must also have left no tracks.
    return m_error && m_tracks.empty() ? MediaTime::invalid() : m_duration;
}

std::vector<AssetTrack> Asset::tracks()
{
    ensureLoaded();
    std::lock_guard lock(m_mutex);
    // The list is copied while the lock is held, so the caller can go through it freely
    // afterwards.
    return m_tracks;
}

std::vector<AssetTrack> Asset::tracks(MediaType type)
{
    std::vector<AssetTrack> result;
    // This goes through the virtual tracks(), so a subclass that supplies its own list is filtered
    // the same way.
    for (auto& track : tracks())
        if (track.mediaType == type)
            result.push_back(track);
    return result;
}

std::optional<AssetTrack> Asset::track(int trackID)
{
    for (auto& track : tracks())
        if (track.trackID == trackID)
            return track;
    return std::nullopt;
}

bool Asset::isPlayable()
{
    ensureLoaded();
    std::lock_guard lock(m_mutex);
    return m_playable;
}

bool Asset::hasProtectedContent()
{
    ensureLoaded();
    std::lock_guard lock(m_mutex);
    return m_protected;
}

bool Asset::hasLegibleGroup()
{
    ensureLoaded();
    std::lock_guard lock(m_mutex);
    return m_legible;
}

std::optional<MediaError> Asset::loadError()
{
    ensureLoaded();
    std::lock_guard lock(m_mutex);
    return m_error;
}

void Asset::loadValuesAsynchronously(std::vector<std::string> keys, OnceCallback<void()> completion)
{
    KIT_ASSERT_MAIN_THREAD();
    completion.requireRun("Asset::loadValuesAsynchronously");
    {
        std::lock_guard lock(m_mutex);
        // A cancel left from before would interrupt the new load at once. Keys that are already
        // Loaded keep that status while the load runs; a key not seen before starts as Unknown and
        // becomes Loading.
        m_cancelled = false;
        for (auto& key : keys)
            if (m_keyStatus[key] != KeyStatus::Loaded)
                m_keyStatus[key] = KeyStatus::Loading;
    }
    // The queued work holds this reference until the completion has run, so the asset outlives a
    // caller that lets go of it.
    auto self = shared_from_this();
    // Opening the file and reading its streams takes tens of milliseconds
    // of processor, asked for by the main thread as it starts to bring the
    // player in: it runs where that thread does not.
    const int asker = currentProcessor();
    globalQueue().async([self, keys = std::move(keys), completion = std::move(completion), asker]() mutable {
        {
            const KeptOffProcessor offTheAsker(asker);
            self->ensureLoaded();
        }
        {
            std::lock_guard lock(self->m_mutex);
            for (auto& key : keys) {
                bool known = key == "playable" || key == "hasProtectedContent" || key == "duration" || key == "tracks";
                KeyStatus& status = self->m_keyStatus[key];
                // The order matters: a cancelled open leaves an error too, and must show as
                // Cancelled rather than Failed. On a good file, the keys "duration" and "foo" end
                // as Loaded and Failed; with m_error set, both fail.
                if (self->m_cancelled)
                    status = KeyStatus::Cancelled;
                else if (!known || self->m_error)
                    status = KeyStatus::Failed;
                else
                    status = KeyStatus::Loaded;
            }
        }
        // Queued after the statuses are settled, so the completion can ask statusOfValue for the
        // outcome.
        mainQueue().async([self, completion = std::move(completion)]() mutable {
            if (completion)
                completion();
        });
    });
}

// Reports without starting or awaiting a load. The error is written just for a Failed key: the
// load's own error if there is one, else that the key is unknown. Looking up with find keeps a
// query from adding the key to the map.
Asset::KeyStatus Asset::statusOfValue(const std::string& key, MediaError* error)
{
    std::lock_guard lock(m_mutex);
    auto found = m_keyStatus.find(key);
    KeyStatus status = found == m_keyStatus.end() ? KeyStatus::Unknown : found->second;
    if (status == KeyStatus::Failed && error) {
        if (m_error)
            *error = *m_error;
        else
            *error = MediaError{MediaError::Code::InvalidArgument, "unknown key " + key, 0};
    }
    return status;
}

void Asset::cancelLoading()
{
    std::lock_guard lock(m_mutex);
    // The flag ends the open from within its next poll. Waiting keys are marked here, so that a
    // caller sees Cancelled without waiting for the worker to notice.
    m_cancelled = true;
    for (auto& [key, status] : m_keyStatus)
        if (status == KeyStatus::Loading)
            status = KeyStatus::Cancelled;
}

} // namespace kit
